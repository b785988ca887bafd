// The parameter contract: buffer-filling reads, conversions between types, the input of a
// method and its consumption, and the error state after failures and successes.
#include "driver_fixture.h"

using namespace fixture;
namespace emu = tillo10::emulator;

// Lets these types serve as test data columns; the wide-text rows store std::wstring.
Q_DECLARE_METATYPE(std::vector<unsigned char>)
Q_DECLARE_METATYPE(std::wstring)

class TestParameters : public QObject {
    Q_OBJECT

private slots:
    // The journal records what setters pass on to the emulator; tests that read it clear it first.
    void initTestCase() { emu::enableJournal(); }
    // Drops the overrides and journal entries of one row, so the next row starts without them.
    void cleanup() {
        emu::clearOverrides();
        emu::clearJournal();
    }

    void textBufferReturnsNeededLength_data();
    void textBufferReturnsNeededLength();
    void byteBufferReturnsNeededLength_data();
    void byteBufferReturnsNeededLength();
    void longTextsAreReadWholeByGrowing_data();
    void longTextsAreReadWholeByGrowing();

    void conversions_data();
    void conversions();
    void unsetResultReadsAsEmpty();

    void inputIsConsumedByAnyMethod();
    void lastValueOfRepeatedIdCounts();
    void resultsAreThoseOfTheLastMethod();
    void wideTextsKeepOnlyCharacters_data();
    void wideTextsKeepOnlyCharacters();
    void inputBeyondItsBoundIsRefused();
    void singleSettingWithoutNameSetsItsError();

    void errorStateAfterFailure_data();
    void errorStateAfterFailure();
};

// --- Buffers ----------------------------------------------------------------------------------

void TestParameters::textBufferReturnsNeededLength_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("copied");

    // "Смена" has 5 characters, so a 16-character buffer holds it and its zero.
    QTest::newRow("fits with room") << QStringLiteral("Смена") << 16 << QStringLiteral("Смена");
    QTest::newRow("fits exactly with the zero")
        << QStringLiteral("abcd") << 5 << QStringLiteral("abcd");
    // A buffer of size 5 holds four characters and the zero, yet the call still returns 6, what
    // the whole text needs.
    QTest::newRow("one character too long")
        << QStringLiteral("abcde") << 5 << QStringLiteral("abcd");
    // "Заводской номер" has 15 characters; a buffer of size 4 takes three of them and the zero,
    // and the call returns 16.
    QTest::newRow("much too long")
        << QStringLiteral("Заводской номер") << 4 << QStringLiteral("Зав");
    // A buffer of size 1 has room only for the zero, so nothing of the text is copied.
    QTest::newRow("size one gets only the zero") << QStringLiteral("abc") << 1 << QString();
    QTest::newRow("empty text") << QString() << 8 << QString();
}

void TestParameters::textBufferReturnsNeededLength() {
    QFETCH(QString, text);
    QFETCH(int, size);
    QFETCH(QString, copied);
    Driver driver;
    // The override makes id 65603 read as the row's text without any device call, so the driver is
    // never opened.
    emu::overrideResult(65603, text.toStdWString());

    // Two extra '#' slots past `size` show whether anything is written beyond the buffer.
    std::vector<wchar_t> buffer(static_cast<size_t>(size) + 2, L'#');
    const int needed = libtillo_get_param_str(driver.handle, 65603, buffer.data(), size);

    // The return counts the terminating zero and does not depend on the buffer size.
    QCOMPARE(needed, text.size() + 1);
    QCOMPARE(QString::fromWCharArray(buffer.data()), copied);
    QCOMPARE(buffer[static_cast<size_t>(size)], L'#'); // nothing written past the buffer
    // With no buffer and size 0, the call only reports the length needed.
    QCOMPARE(libtillo_get_param_str(driver.handle, 65603, nullptr, 0), text.size() + 1);
}

void TestParameters::byteBufferReturnsNeededLength_data() {
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("size");

    // "too long" returns 300 and copies the first 256 bytes; "empty" returns 0 and copies nothing.
    QTest::newRow("fits") << 3 << 8;
    QTest::newRow("exact") << 8 << 8;
    QTest::newRow("too long") << 300 << 256;
    QTest::newRow("empty") << 0 << 4;
}

void TestParameters::byteBufferReturnsNeededLength() {
    QFETCH(int, length);
    QFETCH(int, size);
    Driver driver;
    std::vector<unsigned char> bytes(static_cast<size_t>(length));
    // The values i*7 are cut to a byte, so neighbouring bytes differ and a shifted copy would not
    // match.
    for (int i = 0; i < length; ++i)
        bytes[static_cast<size_t>(i)] = static_cast<unsigned char>(i * 7);
    emu::overrideResult(65704, bytes);

    // One spare byte past `size` keeps 0xEE, to show nothing is written beyond the buffer.
    std::vector<unsigned char> buffer(static_cast<size_t>(size) + 1, 0xEE);
    QCOMPARE(libtillo_get_param_bytearray(driver.handle, 65704, buffer.data(), size), length);
    const int copied = std::min(length, size);
    QVERIFY(std::equal(bytes.begin(), bytes.begin() + copied, buffer.begin()));
    QCOMPARE(buffer[static_cast<size_t>(size)], 0xEE);
    // paramBytes reads the whole value, whatever the size of the buffer in the call before.
    QCOMPARE(paramBytes(driver.handle, 65704),
             QByteArray(reinterpret_cast<const char*>(bytes.data()), length));
}

void TestParameters::longTextsAreReadWholeByGrowing_data() {
    QTest::addColumn<QString>("reader");
    QTest::newRow("string result") << QStringLiteral("param");
    QTest::newRow("error description") << QStringLiteral("error");
    QTest::newRow("settings") << QStringLiteral("settings");
}

void TestParameters::longTextsAreReadWholeByGrowing() {
    QFETCH(QString, reader);
    Driver driver;
    // 23 characters repeated 20 times, 460 in all; each reader must return every one of them.
    const QString longText = QStringLiteral("Очень длинное значение ").repeated(20);
    QString read;
    if (reader == QLatin1String("param")) {
        emu::overrideResult(65558, longText.toStdWString());
        read = paramString(driver.handle, 65558);
    } else if (reader == QLatin1String("error")) {
        // The next beep is made to fail with code 77 and the long text as its description.
        emu::failNextCall("beep", 77, longText.toStdWString());
        QCOMPARE(libtillo_beep(driver.handle), -1);
        read = errorDescription(driver.handle);
    } else {
        // The long text goes into the settings JSON as LibraryPath and is read back from the
        // settings.
        QJsonObject settings = settingsObject(driver.handle);
        settings.insert(QStringLiteral("LibraryPath"), longText);
        QCOMPARE(setSettings(driver.handle, settings), 0);
        read = settingsObject(driver.handle).value(QStringLiteral("LibraryPath")).toString();
    }
    QCOMPARE(read, longText);
}

// --- Conversions ------------------------------------------------------------------------------

void TestParameters::conversions_data() {
    QTest::addColumn<int>("type"); // emulator::ValueType of the stored value
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("asInt");
    QTest::addColumn<double>("asDouble");
    QTest::addColumn<bool>("asBool");
    QTest::addColumn<QString>("asString");
    QTest::addColumn<QString>("asBytesHex");
    QTest::addColumn<QString>("asDateTime");

    using T = emu::ValueType;
    // Each row starts with the stored type and value, and the six expected readings follow.
    const auto row = [](const char* name, T type, const QVariant& stored) -> QTestData& {
        return QTest::newRow(name) << static_cast<int>(type) << stored;
    };
    // An int reads as its four little-endian bytes and, as a date-time, as Unix seconds: 42
    // becomes 00:00:42 on the epoch day.
    row("int", T::Int, 42) << 42 << 42.0 << true << "42"
                           << "2A 00 00 00"
                           << "1970-01-01 00:00:42";
    // -5 is FB FF FF FF in two's complement, and five seconds before the epoch.
    row("negative int", T::Int, -5) << -5 << -5.0 << true << "-5"
                                    << "FB FF FF FF"
                                    << "1969-12-31 23:59:55";
    row("zero", T::Int, 0) << 0 << 0.0 << false << "0"
                           << "00 00 00 00"
                           << "1970-01-01 00:00:00";
    // A double rounds to the nearest int with halves going up (2.345 gives 2, 12.5 gives 13), and
    // that int gives the bytes and the seconds.
    row("double", T::Double, 2.345) << 2 << 2.345 << true << "2.345"
                                    << "02 00 00 00"
                                    << "1970-01-01 00:00:02";
    row("double rounds half up", T::Double, 12.5) << 13 << 12.5 << true << "12.5"
                                                  << "0D 00 00 00"
                                                  << "1970-01-01 00:00:13";
    // 1000000 is 0x0F4240, stored as 40 42 0F 00; as seconds it is 11 days and 13:46:40 after the
    // epoch.
    row("large double", T::Double, 1000000.0) << 1000000 << 1000000.0 << true << "1000000"
                                              << "40 42 0F 00"
                                              << "1970-01-12 13:46:40";
    // A bool reads as one byte and, as a date-time, as the epoch, even when true reads as 1.
    row("bool true", T::Bool, true) << 1 << 1.0 << true << "true"
                                    << "01"
                                    << "1970-01-01 00:00:00";
    row("bool false", T::Bool, false) << 0 << 0.0 << false << "false"
                                      << "00"
                                      << "1970-01-01 00:00:00";
    // A string's bytes are its UTF-8, and numbers are parsed from it with a comma accepted as the
    // decimal sign: "12,75" gives 12.75, which rounds to 13.
    row("numeric string", T::String, "123") << 123 << 123.0 << true << "123"
                                            << "31 32 33"
                                            << "1970-01-01 00:00:00";
    row("decimal string with comma", T::String, "12,75") << 13 << 12.75 << true << "12,75"
                                                         << "31 32 2C 37 35"
                                                         << "1970-01-01 00:00:00";
    // Text that is no number reads as 0 and false; the text "true" reads as the number 0, yet as a
    // bool it reads true.
    row("word string", T::String, "ККТ") << 0 << 0.0 << false << "ККТ"
                                         << "D0 9A D0 9A D0 A2"
                                         << "1970-01-01 00:00:00";
    row("string true", T::String, "true") << 0 << 0.0 << true << "true"
                                          << "74 72 75 65"
                                          << "1970-01-01 00:00:00";
    // Date-time text is parsed only for the date-time reading; as a number it is 0.
    row("date-time string", T::String, "2024-03-05 07:08:09")
        << 0 << 0.0 << false << "2024-03-05 07:08:09"
        << "32 30 32 34 2D 30 33 2D 30 35 20 30 37 3A 30 38 3A 30 39"
        << "2024-03-05 07:08:09";
    // A date-time reads as Unix seconds, 1709622489 here, and as those seconds' four little-endian
    // bytes.
    row("date-time", T::DateTime, QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9), Qt::UTC))
        << 1709622489 << 1709622489.0 << true << "2024-03-05 07:08:09"
        << "D9 C4 E6 65"
        << "2024-03-05 07:08:09";
    row("epoch date-time", T::DateTime, QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC))
        << 0 << 0.0 << false << "1970-01-01 00:00:00"
        << "00 00 00 00"
        << "1970-01-01 00:00:00";
    // Bytes read as a little-endian number, so 0A FF gives 0xFF0A, which is 65290; as text they
    // read as uppercase hexadecimal.
    row("bytes", T::ByteArray, QByteArray("\x0A\xFF", 2)) << 0xFF0A << 65290.0 << true << "0A FF"
                                                          << "0A FF"
                                                          << "1970-01-01 00:00:00";
    row("zero bytes", T::ByteArray, QByteArray("\x00\x00", 2)) << 0 << 0.0 << false << "00 00"
                                                               << "00 00"
                                                               << "1970-01-01 00:00:00";
    // Four bytes that read as the number 1709622489 also read as that moment, the same as in the
    // date-time row.
    row("four bytes as Unix time", T::ByteArray, QByteArray("\xD9\xC4\xE6\x65", 4))
        << 1709622489 << 1709622489.0 << true << "D9 C4 E6 65"
        << "D9 C4 E6 65"
        << "2024-03-05 07:08:09";
    // With no bytes, every reading is zero or empty, and the date-time is the epoch.
    row("no bytes", T::ByteArray, QByteArray()) << 0 << 0.0 << false << ""
                                                << ""
                                                << "1970-01-01 00:00:00";
}

void TestParameters::conversions() {
    QFETCH(int, type);
    QFETCH(QVariant, stored);
    QFETCH(int, asInt);
    QFETCH(double, asDouble);
    QFETCH(bool, asBool);
    QFETCH(QString, asString);
    QFETCH(QString, asBytesHex);
    QFETCH(QString, asDateTime);
    Driver driver;
    // An id that only the override gives a value; no method fills it.
    constexpr int id = 70000;
    // Stores the row's value through the override of its type, so the value keeps that type for
    // the six reads below.
    switch (static_cast<emu::ValueType>(type)) {
    case emu::ValueType::Int:
        emu::overrideResult(id, stored.toInt());
        break;
    case emu::ValueType::Double:
        emu::overrideResult(id, stored.toDouble());
        break;
    case emu::ValueType::Bool:
        emu::overrideResultBool(id, stored.toBool());
        break;
    case emu::ValueType::String:
        emu::overrideResult(id, stored.toString().toStdWString());
        break;
    case emu::ValueType::DateTime: {
        const QDateTime dt = stored.toDateTime();
        emu::overrideResultDateTime(id, dt.date().year(), dt.date().month(), dt.date().day(),
                                    dt.time().hour(), dt.time().minute(), dt.time().second());
        break;
    }
    case emu::ValueType::ByteArray: {
        const QByteArray b = stored.toByteArray();
        emu::overrideResult(id, std::vector<unsigned char>(b.begin(), b.end()));
        break;
    }
    }

    QCOMPARE(libtillo_get_param_int(driver.handle, id), asInt);
    QCOMPARE(libtillo_get_param_double(driver.handle, id), asDouble);
    QCOMPARE(libtillo_get_param_bool(driver.handle, id) != 0, asBool);
    QCOMPARE(paramString(driver.handle, id), asString);
    QCOMPARE(QString::fromLatin1(paramBytes(driver.handle, id).toHex(' ').toUpper()), asBytesHex);
    // Each output starts at -1, so a field the call left unwritten would show in the formatted
    // text.
    int y = -1, mo = -1, d = -1, h = -1, mi = -1, s = -1;
    libtillo_get_param_datetime(driver.handle, id, &y, &mo, &d, &h, &mi, &s);
    QCOMPARE(QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", y, mo, d, h, mi, s), asDateTime);
}

void TestParameters::unsetResultReadsAsEmpty() {
    Driver driver;
    driver.open();
    driver.queryStatus(13); // fills the clock only
    // Ids that query 13 did not fill read as zero or empty, not as an error.
    QCOMPARE(libtillo_get_param_int(driver.handle, 65603), 0);
    QCOMPARE(libtillo_get_param_double(driver.handle, 65600), 0.0);
    QCOMPARE(paramString(driver.handle, 65559), QString());
    QCOMPARE(paramBytes(driver.handle, 65704), QByteArray());
    // The starting values differ from the expected ones, so the check shows that each field was
    // written with the epoch.
    int y = 0, mo = 0, d = 0, h = 1, mi = 1, s = 1;
    libtillo_get_param_datetime(driver.handle, 65720, &y, &mo, &d, &h, &mi, &s);
    QCOMPARE(QList<int>({y, mo, d, h, mi, s}), QList<int>({1970, 1, 1, 0, 0, 0}));
    libtillo_get_param_datetime(driver.handle, 65720, nullptr, nullptr, nullptr, nullptr, nullptr,
                                nullptr); // null outputs are skipped
}

// --- Input and results ------------------------------------------------------------------------

void TestParameters::inputIsConsumedByAnyMethod() {
    Driver driver;
    driver.open();
    // The query type is set first, then the beep fails for frequency 0 yet still consumes 65587,
    // so the query finds that id missing and fails with error 6.
    libtillo_set_param_int(driver.handle, 65587, 0);
    libtillo_set_param_int(driver.handle, 65550, 0); // a beep of no frequency
    QCOMPARE(libtillo_beep(driver.handle), -1);      // fails, and still takes the input
    QCOMPARE(libtillo_query_data(driver.handle), -1);
    QCOMPARE(libtillo_error_code(driver.handle), 6);
    QCOMPARE(errorDescription(driver.handle),
             QStringLiteral("Не задан обязательный параметр: 65587"));
}

void TestParameters::lastValueOfRepeatedIdCounts() {
    Driver driver;
    driver.open();
    // The journal is cleared after the open, so it holds only the calls below.
    emu::clearJournal();
    libtillo_set_param_int(driver.handle, 65587, 99);
    // The second value for the same id replaces the first for the method, so the query runs as
    // type 16.
    libtillo_set_param_int(driver.handle, 65587, 16);
    QCOMPARE(libtillo_query_data(driver.handle), 0);
    QCOMPARE(paramString(driver.handle, 65559), QStringLiteral("0010650000001"));

    const auto journal = emu::journal();
    QCOMPARE(journal.size(), size_t(3)); // both values were passed, in order
    QCOMPARE(journal[0].value, std::wstring(L"99"));
    QCOMPARE(journal[1].value, std::wstring(L"16"));
}

void TestParameters::resultsAreThoseOfTheLastMethod() {
    Driver driver;
    driver.open();
    // Query 17 fills id 65603; query 16 leaves it empty instead of keeping query 17's text, and
    // the failed beep leaves no results either.
    driver.queryStatus(17);
    QCOMPARE(paramString(driver.handle, 65603), QStringLiteral("Тилло 10Ф"));
    driver.queryStatus(16);
    QCOMPARE(paramString(driver.handle, 65603), QString());
    libtillo_set_param_int(driver.handle, 65550, 0); // a beep of no frequency
    QCOMPARE(libtillo_beep(driver.handle), -1);
    QCOMPARE(paramString(driver.handle, 65559), QString());
}

// What a text setter keeps of wide characters: those that are no character become U+FFFD.
void TestParameters::wideTextsKeepOnlyCharacters_data() {
    QTest::addColumn<std::wstring>("given");
    QTest::addColumn<QString>("kept");
    // Builds a wide string from raw code units with no check, so invalid units reach the setter
    // exactly as given.
    const auto units = [](std::initializer_list<unsigned> list) {
        std::wstring text;
        for (const unsigned unit : list)
            text += static_cast<wchar_t>(unit);
        return text;
    };
    QTest::newRow("plain") << units({'a', 0x416, 'b'}) << QStringLiteral("aЖb");
    QTest::newRow("lone high surrogate") << units({'a', 0xD800, 'b'}) << QStringLiteral("a\uFFFDb");
    QTest::newRow("lone low surrogate") << units({0xDC00, 'b'}) << QStringLiteral("\uFFFDb");
    QTest::newRow("two high surrogates")
        << units({0xD800, 0xD800}) << QStringLiteral("\uFFFD\uFFFD");
    // With a 4-byte wchar_t, each unit is a code point, so surrogate values are invalid even in
    // pairs; with a 2-byte wchar_t, the units are UTF-16 and a valid pair joins into one
    // character.
    if (sizeof(wchar_t) == 4) {
        QTest::newRow("above U+10FFFF") << units({'a', 0x110000}) << QStringLiteral("a\uFFFD");
        // 0xFFFFFFFF becomes a negative wchar_t where wchar_t is signed, and either way it is no
        // character.
        QTest::newRow("negative") << units({0xFFFFFFFFu}) << QStringLiteral("\uFFFD");
        QTest::newRow("surrogate pair as two code points")
            << units({0xD83D, 0xDE00}) << QStringLiteral("\uFFFD\uFFFD");
        QTest::newRow("emoji") << units({0x1F600}) << QString::fromUcs4(U"\U0001F600");
    } else {
        QTest::newRow("surrogate pair")
            << units({0xD83D, 0xDE00}) << QString::fromUcs4(U"\U0001F600");
    }
}

void TestParameters::wideTextsKeepOnlyCharacters() {
    QFETCH(std::wstring, given);
    QFETCH(QString, kept);
    Driver driver;
    emu::clearJournal();
    // The setter runs on an unopened handle; the journal's single entry shows the text as it was
    // passed on.
    libtillo_set_param_str(driver.handle, 65631, given.c_str());
    const auto journal = emu::journal();
    QCOMPARE(journal.size(), size_t(1));
    QCOMPARE(QString::fromStdWString(journal[0].value), kept);
}

// Setters without a method call are kept up to a bound; past it the next method is refused (and
// takes them all), so a caller that forgets to call never makes the handle grow without end.
void TestParameters::inputBeyondItsBoundIsRefused() {
    constexpr int bound = 65536;
    Driver driver;
    driver.open();
    // The journal is off while 65536 or more setters run, and it is turned back on at the end.
    emu::disableJournal();
    // Exactly 65536 setters before one method are still accepted.
    for (int i = 0; i < bound; ++i)
        libtillo_set_param_int(driver.handle, 65587, 13);
    QCOMPARE(libtillo_query_data(driver.handle), 0); // exactly the bound is still taken

    // One setter over the bound, 65537 in all, makes the next method fail with error 7.
    for (int i = 0; i <= bound; ++i)
        libtillo_set_param_int(driver.handle, 65587, 13);
    QCOMPARE(libtillo_query_data(driver.handle), -1);
    QCOMPARE(failure(driver.handle),
             QStringLiteral("[7] Некорректное значение параметра: задано больше 65536 параметров "
                            "без вызова метода; задайте их снова"));
    driver.queryStatus(13); // the next method starts afresh
    emu::enableJournal();
}

void TestParameters::singleSettingWithoutNameSetsItsError() {
    Driver driver;
    // The driver is not opened, so the query fails with error 1 first, and the setting call below
    // must replace that with its own error.
    libtillo_set_param_int(driver.handle, 65587, 0);
    QCOMPARE(libtillo_query_data(driver.handle), -1); // [1]: the connection is closed
    QCOMPARE(libtillo_set_single_setting(driver.handle, nullptr, L"x"), -1);
    // Code 8, with its description ending in the missing-name text, replaces the earlier error 1.
    QCOMPARE(libtillo_error_code(driver.handle), 8);
    QVERIFY2(errorDescription(driver.handle).endsWith(QStringLiteral(": имя настройки не задано")),
             qPrintable(errorDescription(driver.handle)));
    QCOMPARE(libtillo_set_single_setting(nullptr, nullptr, L"x"), -1); // no handle: no error to set
}

// --- Errors -----------------------------------------------------------------------------------

void TestParameters::errorStateAfterFailure_data() {
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("description");

    // Each row's first value names how errorStateAfterFailure makes the call; "closed query" is
    // the only row run without opening.
    QTest::newRow("device method while closed")
        << "closed query" << 1 << "Соединение с ККТ не установлено";
    QTest::newRow("query without its type")
        << "no type" << 6 << "Не задан обязательный параметр: 65587";
    QTest::newRow("query type not offered")
        << "type 4" << 5 << "Не поддерживается в данной версии эмулятора ККТ: тип запроса 4";
    QTest::newRow("JSON task not offered")
        << "unknown task" << 5
        << "Не поддерживается в данной версии эмулятора ККТ: задание JSON «launchRocket»";
    // 30 February does not exist, so the date is refused as an invalid value (7), not as a missing
    // one (6).
    QTest::newRow("impossible date")
        << "bad date" << 7
        << "Некорректное значение параметра: 65590 (дата и время 2024-02-30 10:00:00: нужна "
           "настоящая дата от 2000-01-01 00:00:00 до 2099-12-31 23:59:59)";
    QTest::newRow("clock without a date")
        << "no date" << 6 << "Не задан обязательный параметр: 65590";
}

void TestParameters::errorStateAfterFailure() {
    QFETCH(QString, call);
    QFETCH(int, code);
    QFETCH(QString, description);
    Driver driver;
    // A new handle starts with no error.
    QCOMPARE(libtillo_error_code(driver.handle), 0);
    if (call != QLatin1String("closed query"))
        driver.open();
    int result = 0;
    // Type 0 on a closed handle fails because the connection is closed, while type 4 on an open
    // handle fails as unsupported.
    if (call == QLatin1String("closed query") || call == QLatin1String("type 4")) {
        libtillo_set_param_int(driver.handle, 65587, call == QLatin1String("type 4") ? 4 : 0);
        result = libtillo_query_data(driver.handle);
    } else if (call == QLatin1String("no type")) {
        result = libtillo_query_data(driver.handle);
    } else if (call == QLatin1String("unknown task")) {
        libtillo_set_param_str(driver.handle, 65645, L"{\"type\": \"launchRocket\"}");
        result = libtillo_process_json(driver.handle);
    } else {
        // The "no date" row calls the clock writer with no 65590 at all and gets error 6.
        if (call == QLatin1String("bad date"))
            libtillo_set_param_datetime(driver.handle, 65590, 2024, 2, 30, 10, 0, 0);
        result = libtillo_write_date_time(driver.handle);
    }
    QVERIFY(result < 0);
    QCOMPARE(libtillo_error_code(driver.handle), code);
    QCOMPARE(errorDescription(driver.handle), description);

    // The next success clears it.
    if (call == QLatin1String("closed query"))
        driver.open();
    else
        driver.queryStatus(0);
    // After a success, the code is 0 and the description is the fixed no-error text.
    QCOMPARE(libtillo_error_code(driver.handle), 0);
    QCOMPARE(errorDescription(driver.handle), QStringLiteral("Ошибок нет"));
}

// Builds the test executable's main around TestParameters without a GUI application.
QTEST_GUILESS_MAIN(TestParameters)
#include "tst_tillo10_parameters.moc"
