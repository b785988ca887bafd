// The value texts and the answer layouts of the device and FN queries, read from a fake result
// reader: exact texts, argument order, FFD-dependent lines.
#include "expected_texts.h"
#include "fake_result_reader.h"
#include "hexbytes.h"
#include "query_layouts.h"
#include "value_texts.h"

#include <QtTest>

using Values = QHash<int, QVariant>;
// Registers the hash type with the meta-type system so QTest data columns can store it in a
// QVariant; `addColumn<Values>` and `QFETCH(Values, ...)` both depend on this declaration.
Q_DECLARE_METATYPE(Values)

namespace {

// Builds the date-time with an explicit Qt::UTC spec from six fields, so each row's value carries
// a fixed spec rather than the machine's local time.
QDateTime utc(int year, int month, int day, int hour, int minute, int second) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC);
}

// Wraps the id-to-value map in a FakeResultReader, runs the query's layout through
// buildResultLines with the given FFD version, and joins the lines with '\n'. A layout giving no
// lines yields "", and an empty line in the list shows up as two newlines in a row or as a
// trailing one. The query must not be null, since it is dereferenced before any check. Device rows
// pass no version and get 0.
QString answer(const QueryDefinition* query, const Values& values, int ffdVersion = 0) {
    FakeResultReader reader(values);
    return buildResultLines(query->layout, reader, ffdVersion).join('\n');
}

// Renders each argument as "id:source", with the source enum cast to int, and joins them with
// single spaces in the order the query lists them. No arguments gives an empty string. The query
// must not be null.
QString argumentsText(const QueryDefinition* query) {
    QStringList parts;
    for (const QueryArgument& argument : query->arguments)
        parts << QStringLiteral("%1:%2").arg(argument.id).arg(static_cast<int>(argument.source));
    return parts.join(' ');
}

} // namespace

// A QtTest test class: each private slot is a test function, and a slot named X_data supplies a
// table of rows that QtTest feeds to X one row at a time.
class QueryTextsTest : public QObject {
    Q_OBJECT

private slots:
    void dateTimeText_data();
    void dateTimeText();
    void numberTexts_data();
    void numberTexts();
    void flagListLines_data();
    void flagListLines();
    void parseHexBytes_data();
    void parseHexBytes();

    void everyListedQueryTypeHasALayout();
    void deviceQueryArguments_data();
    void deviceQueryArguments();
    void deviceQueryText_data();
    void deviceQueryText();
    void fnQueryArguments();
    void fnQueryText_data();
    void fnQueryText();
};

// The Unix epoch is the one value that gets the placeholder text. Other valid values are formatted
// as yyyy.MM.dd HH:mm:ss with zero-padded fields, and invalid values give an empty string.
void QueryTextsTest::dateTimeText_data() {
    QTest::addColumn<QDateTime>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("epoch means no date") << utc(1970, 1, 1, 0, 0, 0) << "<не определено>";
    QTest::newRow("one second after the epoch")
        << utc(1970, 1, 1, 0, 0, 1) << "1970.01.01 00:00:01";
    QTest::newRow("afternoon, padded fields") << utc(2026, 3, 7, 14, 5, 9) << "2026.03.07 14:05:09";
    // QDate has no year 0, so this QDateTime is invalid; the expected text is empty rather than
    // the epoch placeholder.
    QTest::newRow("year 0 from the driver")
        << QDateTime(QDate(0, 1, 1), QTime(0, 0), Qt::UTC) << "";
    // QDate rejects February 31, so this value is also invalid and must produce an empty string.
    QTest::newRow("day 31 of February")
        << QDateTime(QDate(2026, 2, 31), QTime(1, 0), Qt::UTC) << "";
}

void QueryTextsTest::dateTimeText() {
    QFETCH(QDateTime, value);
    QFETCH(QString, expected);
    // The leading `::` is needed because the test slot of the same name hides the free function
    // inside the class scope.
    QCOMPARE(::dateTimeText(value), expected);
}

// The actual texts are computed while the table is built, so an exception or crash in a formatter
// shows up in this data function rather than in numberTexts.
void QueryTextsTest::numberTexts_data() {
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");
    // Amounts always have two decimals, are rounded, and have no thousands grouping. For example,
    // -3.456 rounds to "-3.46" and 1234567.891 becomes "1234567.89".
    QTest::newRow("amount zero") << amountText(0) << "0.00";
    QTest::newRow("amount one decimal") << amountText(12.5) << "12.50";
    QTest::newRow("amount without grouping") << amountText(1234567.891) << "1234567.89";
    QTest::newRow("amount negative") << amountText(-3.456) << "-3.46";
    QTest::newRow("yes") << yesNoText(true) << "Да";
    QTest::newRow("no") << yesNoText(false) << "Нет";
    QTest::newRow("mark set") << markText(true) << "✓";
    QTest::newRow("mark clear") << markText(false) << "×";
    // Only 100, 105 and 110 have version labels; any other value is shown with its raw number in
    // brackets, as 120 is here.
    QTest::newRow("ffd 1.0") << ffdVersionText(100) << "1.0";
    QTest::newRow("ffd 1.05") << ffdVersionText(105) << "1.05";
    QTest::newRow("ffd 1.1") << ffdVersionText(110) << "1.1";
    QTest::newRow("ffd unknown") << ffdVersionText(120) << "неизвестная версия [120]";
    // State codes 0, 1, 3, 7 and 15 have labels, so code 2, which falls between them, must give
    // the bracketed unknown text.
    QTest::newRow("fn setup") << fnStateText(0) << "Настройка ФН";
    QTest::newRow("fn ready") << fnStateText(1) << "Готовность к активации";
    QTest::newRow("fn fiscal") << fnStateText(3) << "Фискальный режим";
    QTest::newRow("fn post-fiscal") << fnStateText(7) << "Постфискальный режим";
    QTest::newRow("fn archive") << fnStateText(15) << "Доступ к архиву ФН";
    QTest::newRow("fn state unknown") << fnStateText(2) << "Неизвестное состояние [2]";
    QTest::newRow("fn debug") << fnTypeText(0) << "отладочная версия";
    QTest::newRow("fn production") << fnTypeText(1) << "боевая версия";
    QTest::newRow("fn type unknown") << fnTypeText(-1) << "неизвестная версия [-1]";
    // Hex codes are upper case with at least two digits: 10 gives "0A" and 0 gives "00". Longer
    // values keep all their digits, so 4660 (0x1234) gives "1234".
    QTest::newRow("hex 10") << hexCodeText(10) << "0A";
    QTest::newRow("hex 255") << hexCodeText(255) << "FF";
    QTest::newRow("hex 4660") << hexCodeText(4660) << "1234";
    QTest::newRow("hex zero") << hexCodeText(0) << "00";
    // A negative int is shown as its unsigned 32-bit pattern, so -1 becomes eight F digits rather
    // than a minus sign.
    QTest::newRow("hex negative shows 32 bits") << hexCodeText(-1) << "FFFFFFFF";
    // The lower-case variant also pads to two digits, so 5 gives "05".
    QTest::newRow("lower hex") << lowerHexCodeText(0xAB) << "ab";
    QTest::newRow("lower hex padded") << lowerHexCodeText(5) << "05";
}

void QueryTextsTest::numberTexts() {
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
}

// Each set bit gives one line, "  - " followed by that bit's label, going from the lowest bit
// upward. A bit with no label in the table still gives a line, with nothing after the dash.
void QueryTextsTest::flagListLines_data() {
    QTest::addColumn<int>("bits");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("none") << 0 << QStringList();
    QTest::newRow("ascending bit order")
        << (32 | 4) << QStringList{"  - Упрощенная Доход минус Расход", "  - Патентная"};
    QTest::newRow("bit without a label") << (1 | 64) << QStringList{"  - Общая", "  - "};
    // Bit 31 makes the int negative; the row checks that the sign bit is still treated as an
    // ordinary flag with one unlabelled line.
    QTest::newRow("top bit") << int(0x80000000u) << QStringList{"  - "};
}

void QueryTextsTest::flagListLines() {
    QFETCH(int, bits);
    QFETCH(QStringList, expected);
    QCOMPARE(::flagListLines(bits, taxationTypeLabels), expected);
}

// Each row gives the input text, the bytes expected back, and whether the parse should report
// success.
void QueryTextsTest::parseHexBytes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("ok");
    QTest::newRow("empty text") << "" << QByteArray() << true;
    // Leading, trailing and repeated blanks are skipped, case is ignored, and a single digit is
    // accepted, so "7" gives byte 0x07.
    QTest::newRow("runs of blanks, either case")
        << " 0a  FF 7 " << QByteArray("\x0a\xff\x07", 3) << true;
    // One bad token spoils the whole result: the valid "0a" before it is not returned, the array
    // comes back empty, and the flag is false.
    QTest::newRow("no hexadecimal number") << "0a zz" << QByteArray() << false;
    QTest::newRow("above 255") << "100" << QByteArray() << false;
    QTest::newRow("negative") << "-1" << QByteArray() << false;
}

void QueryTextsTest::parseHexBytes() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, ok);
    // The flag starts out as the opposite of the expected value, so the next comparison shows that
    // the function actually wrote it.
    bool parsed = !ok;
    QCOMPARE(::parseHexBytes(text, &parsed), bytes);
    QCOMPARE(parsed, ok);
    // A second call without the flag pointer must return the same bytes, so the pointer is
    // optional.
    QCOMPARE(::parseHexBytes(text), bytes);
}

// Every type value in both label tables must map to a non-null query; these tables are the lists
// offered to the user.
void QueryTextsTest::everyListedQueryTypeHasALayout() {
    for (const LabelPair& pair : deviceQueryTypeLabels)
        QVERIFY2(deviceQuery(pair.value), qPrintable(pair.label));
    for (const LabelPair& pair : fnQueryTypeLabels)
        QVERIFY2(fnQuery(pair.value), qPrintable(pair.label));
    // Types outside the tables must return null rather than some default query.
    QVERIFY(!deviceQuery(4));
    QVERIFY(!deviceQuery(44));
    QVERIFY(!fnQuery(14));
}

void QueryTextsTest::deviceQueryArguments_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("expected"); // "id:source" in setting order
    // Uses the same "id:source" format as argumentsText, so the expected strings compare character
    // for character.
    const auto arg = [](int id, ArgumentSource source) {
        return QStringLiteral("%1:%2").arg(id).arg(static_cast<int>(source));
    };
    // Shared by every type that takes only the query receipt type, and used as the first argument
    // of the two-argument rows.
    const QString queryReceipt = arg(65545, ArgumentSource::QueryReceiptType);
    QTest::newRow("0 general status takes none") << 0 << "";
    QTest::newRow("2 module") << 2 << arg(65609, ArgumentSource::ModuleType);
    QTest::newRow("3 picture") << 3 << arg(65586, ArgumentSource::PictureNumber);
    // addRow formats the row name with printf-style `%d`, giving one distinct row per type in the
    // list.
    for (int type : {5, 6, 25, 26, 28, 31, 38})
        QTest::addRow("%d query receipt type", type) << type << queryReceipt;
    // The receipt-type argument must come before the payment-type argument. A swapped order gives
    // a different string and fails the test.
    QTest::newRow("7 receipt before payment")
        << 7 << queryReceipt + ' ' + arg(65564, ArgumentSource::QueryPaymentType);
    QTest::newRow("32 receipt before payment")
        << 32 << queryReceipt + ' ' + arg(65564, ArgumentSource::QueryPaymentType);
    QTest::newRow("19 counter") << 19 << arg(65615, ArgumentSource::CounterType);
    QTest::newRow("20 counter before step counter")
        << 20
        << arg(65615, ArgumentSource::CounterType) + ' ' +
               arg(65616, ArgumentSource::StepCounterType);
    QTest::newRow("21 counter") << 21 << arg(65615, ArgumentSource::CounterType);
    // The same id 65545 appears here with a different source than in queryReceipt, so the source
    // has to be checked as well as the id.
    QTest::newRow("23 receipt section's type before tax")
        << 23
        << arg(65545, ArgumentSource::ReceiptType) + ' ' + arg(65569, ArgumentSource::QueryTaxType);
    QTest::newRow("24 tax") << 24 << arg(65569, ArgumentSource::QueryTaxType);
    QTest::newRow("30 power source") << 30 << arg(65655, ArgumentSource::PowerSourceType);
    // These types have a query but set no arguments, so the expected text is empty.
    QTest::newRow("22 none") << 22 << "";
    QTest::newRow("43 none") << 43 << "";
}

void QueryTextsTest::deviceQueryArguments() {
    QFETCH(int, type);
    QFETCH(QString, expected);
    // Every type in the table has a query, so argumentsText never receives null here.
    QCOMPARE(argumentsText(deviceQuery(type)), expected);
}

// Each row gives a device query type, the values the fake reader returns by id, and the full
// answer text joined with newlines.
void QueryTextsTest::deviceQueryText_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<Values>("values");
    QTest::addColumn<QString>("expected");

    // Provides a value for every id the general status layout reads. The booleans and small
    // integers pick between alternative phrases in the expected text below.
    const Values status{{65588, 3},
                        {65589, 7},
                        {65590, utc(2026, 12, 13, 10, 20, 30)},
                        {65591, false},
                        {65707, true},
                        {65662, false},
                        {65559, "00106708012345"},
                        {65544, 57},
                        {65603, "Тилло-10Ф"},
                        {65604, "5.8.100"},
                        {65547, 1},
                        {65596, 0},
                        {65592, 1},
                        {65599, 12},
                        {65597, 4},
                        {65598, 25},
                        {65545, 1},
                        {65600, 150.5},
                        {65595, false},
                        {65593, true},
                        {65594, true},
                        {65601, 48},
                        {65602, 576},
                        {65605, 0},
                        {65606, 0},
                        {65607, 2},
                        {65608, 0},
                        {65708, false}};
    // Expected answer for the status map. Some lines are fixed phrases chosen by a boolean or
    // state value instead of "label: value" pairs, and the printer lines use lower-case да/нет,
    // unlike the Да/Нет produced by yesNoText.
    const QString statusText = "Номер кассира: 3\n"
                               "Номер ККТ: 7\n"
                               "Дата и время в ККТ: 2026.12.13 10:20:30\n"
                               "ККТ не фискализирована\n"
                               "ФН найден\n"
                               "ФН не фискализирован\n"
                               "Заводской номер: 00106708012345\n"
                               "Код модели: 57\n"
                               "Название ККТ: Тилло-10Ф\n"
                               "Версия прошивки: 5.8.100\n"
                               "Режим ККТ: 1\n"
                               "Подрежим ККТ: 0\n"
                               "Смена открыта\n"
                               "Номер смены: 12\n"
                               "Значение внутреннего счетчика чеков: 4\n"
                               "Значение внутреннего счетчика документов: 25\n"
                               "Чек прихода\n"
                               "Сумма чека: 150.50\n"
                               "Крышка закрыта\n"
                               "Денежный ящик открыт\n"
                               "Чековая лента присутствует\n"
                               "Ширина чековой ленты: 48/576\n"
                               "Соединение с принтером: да\n"
                               "Невосстановимая ошибка принтера: нет\n"
                               "Ошибка отрезчика: да\n"
                               "Перегрев ТПГ: нет\n"
                               "Блокировка ККТ: нет";
    QTest::newRow("0 general status") << 0 << status << statusText;

    // Copies the full status map and changes five values; the expected text is built by swapping
    // only the matching lines, so every other line must stay the same.
    Values lost = status;
    lost[65605] = 1;
    lost[65591] = true;
    lost[65592] = 3; // no label: the line ends after the blank
    lost[65545] = 3; // no label: an empty line
    lost[65708] = true;
    QString lostText = statusText;
    // Each `replace` returns a reference to the same string, which allows chaining. The targets
    // don't overlap, so their order does not matter. Replacing "Чек прихода\n" with "\n" keeps the
    // line count, leaving an empty line in its place.
    lostText.replace("Соединение с принтером: да", "Соединение с принтером: нет")
        .replace("ККТ не фискализирована", "ККТ фискализирована")
        .replace("Смена открыта", "Смена ")
        .replace("Чек прихода\n", "\n")
        .replace("Блокировка ККТ: нет", "Блокировка ККТ: да");
    QTest::newRow("0 printer lost, unlabelled states") << 0 << lost << lostText;

    // With an empty map, the sum line still appears and prints as "0.00", so a missing value must
    // read as zero.
    QTest::newRow("1 zero sum") << 1 << Values{} << "Сумма: 0.00";
    QTest::newRow("5 sum") << 5 << Values{{65613, 12.5}} << "Сумма: 12.50";
    // The same two values feed rows 6 and 9, so each row shows which of the two ids its layout
    // reads.
    QTest::newRow("6 count A") << 6 << Values{{65614, 8}, {65625, 9}} << "Количество: 8";
    QTest::newRow("9 count B") << 9 << Values{{65614, 8}, {65625, 9}} << "Количество: 9";
    QTest::newRow("2 module version") << 2 << Values{{65604, "5.8.100"}, {65737, "7421"}}
                                      << "Версия: 5.8.100\nНомер релиза: 7421";
    QTest::newRow("3 picture size")
        << 3 << Values{{65583, 384}, {65584, 120}} << "Размер картинки: 384x120";
    // With an empty map the clock line shows the epoch placeholder, not the empty text that
    // dateTimeText gives for an invalid value.
    QTest::newRow("13 clock unset") << 13 << Values{} << "Дата и время в ККТ: <не определено>";
    QTest::newRow("14 shift")
        << 14 << Values{{65592, 2}, {65590, utc(2026, 1, 2, 3, 4, 5)}, {65599, 41}}
        << "Смена истекла\nДата и время окончания смены: 2026.01.02 03:04:05\n"
           "Номер смены: 41";
    QTest::newRow("15 receipt")
        << 15
        << Values{{65545, 0}, {65597, 1}, {65598, 2}, {65600, 10}, {65566, 2.5}, {65567, 0.25}}
        << "Чек закрыт\nЗначение внутреннего счетчика чеков: 1\n"
           "Значение внутреннего счетчика документов: 2\nСумма чека: 10.00\n"
           "Неоплаченный остаток: 2.50\nСдача: 0.25";
    // Type 22 has a query whose layout yields no lines, so a value it never reads still produces
    // an empty answer.
    QTest::newRow("22 runs but shows nothing") << 22 << Values{{65613, 5.0}} << "";
    // The voltage is not shown with the fixed two decimals used for amounts: 3.7777777 appears as
    // "3.77778", six significant digits.
    QTest::newRow("30 power source")
        << 30
        << Values{{65658, true}, {65659, false}, {65660, true}, {65657, 3.7777777}, {65656, 85}}
        << "Работа от аккумуляторов: Да\nАккумулятор заряжается: Нет\nМожет печатать: Да\n"
           "Напряжение: 3.77778 В\nЗаряд аккумулятора: 85%";
    QTest::newRow("33 temperature") << 33 << Values{{65667, 41}} << "Температура: 41 ℃";
    // selfTestText comes from the expected-texts helper. With no list argument it gives the
    // no-failure text; the next row passes the list of entries expected to report failure.
    QTest::newRow("34 no failures") << 34 << Values{{65683, true}} << selfTestText();
    QTest::newRow("34 memory failure")
        << 34 << Values{{65681, true}, {65684, true}} << selfTestText({11, 13});
    QTest::newRow("36 uptime") << 36 << Values{{65694, "3600"}} << "Uptime: 3600 c";
    QTest::newRow("38 discounts") << 38 << Values{{65710, 1.5}, {65711, 2.0}}
                                  << "Сумма скидок:   1.50\nСумма надбавок: 2.00";
    // Reuses the full status map to show that this layout reads only three of its values.
    QTest::newRow("41 short status: lines 19 to 21")
        << 41 << status << "Крышка закрыта\nДенежный ящик открыт\nЧековая лента присутствует";
    // Static network settings. The port is printed as a plain integer, and the false DHCP value
    // adds the "статичный" suffix to the DNS line.
    QTest::newRow("43 ethernet static") << 43
                                        << Values{{65728, false},
                                                  {65729, "192.168.1.10"},
                                                  {65730, "255.255.255.0"},
                                                  {65731, "192.168.1.1"},
                                                  {65732, 5555},
                                                  {65733, "8.8.8.8"},
                                                  {65734, true},
                                                  {65727, 12}}
                                        << "DHCP:                       Нет\n"
                                           "IP-адрес:                   192.168.1.10\n"
                                           "Маска сети:                 255.255.255.0\n"
                                           "Шлюз:                       192.168.1.1\n"
                                           "Порт:                       5555\n"
                                           "DNS:                        8.8.8.8, статичный\n"
                                           "Время получения настроек :  12";
    // The DNS text "%2" must come out unchanged, which shows that value texts are not passed
    // through a second QString::arg. Missing strings print empty and missing numbers print 0.
    QTest::newRow("43 ethernet from DHCP, text with a placeholder kept")
        << 43 << Values{{65728, true}, {65733, "%2"}}
        << "DHCP:                       Да\n"
           "IP-адрес:                   \n"
           "Маска сети:                 \n"
           "Шлюз:                       \n"
           "Порт:                       0\n"
           "DNS:                        %2, получен по DHCP\n"
           "Время получения настроек :  0";
}

void QueryTextsTest::deviceQueryText() {
    QFETCH(int, type);
    QFETCH(Values, values);
    QFETCH(QString, expected);
    // No FFD version is passed, so answer uses its default of 0.
    QCOMPARE(answer(deviceQuery(type), values), expected);
}

// Not data-driven: QCOMPARE returns from the slot at the first mismatch, so the loop stops at the
// first failing type.
void QueryTextsTest::fnQueryArguments() {
    QCOMPARE(argumentsText(fnQuery(0)),
             QStringLiteral("65623:%1").arg(static_cast<int>(ArgumentSource::AttributeNumber)));
    const QString document =
        QStringLiteral("65598:%1").arg(static_cast<int>(ArgumentSource::FnDocumentNumber));
    QCOMPARE(argumentsText(fnQuery(12)), document);
    QCOMPARE(argumentsText(fnQuery(13)), document);
    // FN types 1 to 11 take no arguments; each must render as an empty string.
    for (int type = 1; type <= 11; ++type)
        QCOMPARE(argumentsText(fnQuery(type)), QString());
}

// Like the device table, with an extra column for the FFD version given to the layout builder.
void QueryTextsTest::fnQueryText_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("ffdVersion");
    QTest::addColumn<Values>("values");
    QTest::addColumn<QString>("expected");

    // One string value "7" shown in every form: as a boolean it is 1, as a date it is the
    // placeholder, and as bytes it is the hex code of the character '7', which is 37.
    QTest::newRow("0 every form of one value")
        << 0 << 110 << Values{{65624, "7"}}
        << "Строка:        7\nЦелое:         7\nДробное:       7\nЛогическое:    1\n"
           "Дата и время:  <не определено>\nМассив байтов: [37]";
    // 0b100101 sets bits 0, 2 and 5, so the first, third and sixth flag lines read Да and the
    // other three read Нет. A separate boolean follows after the empty line.
    QTest::newRow("1 exchange status")
        << 1 << 110
        << Values{{65640, 0b100101},
                  {65691, true},
                  {65625, 3},
                  {65598, 17},
                  {65590, utc(2026, 5, 6, 7, 8, 9)}}
        << "Статус информационного обмена с ОФД:\n"
           "Транспортное соединение установлено:                Да\n"
           "Eсть сообщение для передачи в ОФД:                  Нет\n"
           "Ожидание ответного сообщения (квитанции) от ОФД:    Да\n"
           "Eсть команда от ОФД:                                Нет\n"
           "Изменились настройки соединения с ОФД:              Нет\n"
           "Ожидание ответа на команду от ОФД:                  Да\n"
           "\n"
           "Производится чтение сообщения для ОФД:              Да\n"
           "Непереданных документов:                            3\n"
           "Номер первого непереданного документа:              17\n"
           "Дата и время первого непереданного документа:       2026.05.06 07:08:09";
    // The header shows the flag word as two upper-case hex digits with an h suffix, so 10 appears
    // as "0Ah".
    QTest::newRow("2 fn info, warning flags 10")
        << 2 << 110
        << Values{{65559, "9999078900012345"},
                  {65636, "fn debug v 2.13"},
                  {65635, 0},
                  {65648, 1},
                  {65720, 10},
                  {65687, true}}
        << "Серийный номер:                         9999078900012345\n"
           "Версия:                                 fn debug v 2.13\n"
           "Тип ФН:                                 отладочная версия\n"
           "Состояние ФН:                           Готовность к активации\n"
           "\n"
           "Флаги предупреждений (0Ah):\n"
           "Требуется срочная замена ФН:            Нет\n"
           "Исчерпан ресурс ФН:                     Да\n"
           "Память ФН переполнена:                  Нет\n"
           "Превышено время ожидания ответа от ОФД: Нет\n"
           "Критическая ошибка ФН :                 Нет";
    // Shared by rows 4 and 5. Row 5 prints only the first three lines of the same data.
    const Values lastReceipt{{65590, utc(2026, 2, 3, 4, 5, 6)},
                             {65598, 31},
                             {65626, "1234567890"},
                             {65600, 99.9},
                             {65545, 2}};
    QTest::newRow("4 last receipt") << 4 << 110 << lastReceipt
                                    << "Дата и время:    2026.02.03 04:05:06\n"
                                       "Номер документа: 31\n"
                                       "ФПД:             1234567890\n"
                                       "Сумма:           99.90\n"
                                       "Чек возврата прихода";
    // Receipt type 0 has no label, so the last line is empty, and joining the lines leaves a
    // trailing newline after the sum.
    Values unlabelledReceipt = lastReceipt;
    unlabelledReceipt[65545] = 0;
    QTest::newRow("4 receipt type without label ends with an empty line")
        << 4 << 110 << unlabelledReceipt
        << "Дата и время:    2026.02.03 04:05:06\nНомер документа: 31\nФПД:             "
           "1234567890\n"
           "Сумма:           99.90\n";
    QTest::newRow("5 last document") << 5 << 110 << lastReceipt
                                     << "Дата и время:    2026.02.03 04:05:06\n"
                                        "Номер документа: 31\n"
                                        "ФПД:             1234567890";
    // 111 has no version label, so the last line falls back to the bracketed unknown text.
    QTest::newRow("7 versions, one unknown")
        << 7 << 110 << Values{{65627, 105}, {65628, 110}, {65629, 105}, {65692, 100}, {65693, 111}}
        << "Версия ФФД ККТ:  1.05\nВерсия ФФД ФН:   1.1\nВерсия ФФД:      1.05\n"
           "Минимальная версия ФФД ККТ:  1.0\nМаксимальная версия ФФД ККТ:  неизвестная версия "
           "[111]";

    // FN rows also read values under the small ids used here. 1|4 sets bits 0 and 2, which gives
    // the two taxation labels in ascending bit order, and 0 for the agent flags gives a single
    // "Нет" line.
    const Values registration{{1037, "0000000001012345"},
                              {1018, "7701234567"},
                              {1048, "ООО Ромашка"},
                              {1117, "shop@example.ru"},
                              {1062, 1 | 4},
                              {1057, 0},
                              {1009, "Москва, ул. Ленина, 1"},
                              {1187, "Магазин"},
                              {1060, "www.nalog.gov.ru"},
                              {1036, ""},
                              {1002, false},
                              {1221, true},
                              {1056, true},
                              {1046, "ОФД-Я"},
                              {1017, "7704358518"},
                              {1209, 110}};
    const QString registrationText =
        "Регистрационный номер ККТ:                  0000000001012345\n"
        "ИНН организации:                            7701234567\n"
        "Наименование организации:                   ООО Ромашка\n"
        "E-mail:                                     shop@example.ru\n"
        "Системы налогообложения:\n"
        "  - Общая\n"
        "  - Упрощенная Доход минус Расход\n"
        "Агент:\n"
        "  - Нет\n"
        "Адрес расчетов:                             Москва, ул. Ленина, 1\n"
        "Место расчетов:                             Магазин\n"
        "Адрес сайта ФНС:                            www.nalog.gov.ru\n"
        "Номер автомата:                             \n"
        "Признак автономного режима:                 Нет\n"
        "Признак установки принтера в автомате:      Да\n"
        "Признак АС БСО:                             Нет\n"
        "Признак шифрования:                         Да\n"
        "Признак автоматического режима:             Нет\n"
        "Признак ККТ для расчетов только в Интернет: Нет\n"
        "Продажа подакцизного товара:                Нет\n"
        "Признак расчетов за услуги:                 Нет\n"
        "Признак проведения азартных игр:            Нет\n"
        "Признак проведения лотереи:                 Нет\n"
        "ОФД:                                        ОФД-Я (7704358518)\n"
        "Версия ФФД:                                 1.1";
    QTest::newRow("9 registration, no agent") << 9 << 110 << registration << registrationText;
    Values agents = registration;
    // 32|4 sets bits 2 and 5, so two agent lines replace the single "Нет", listed lowest bit
    // first.
    agents[1057] = 32 | 4;
    QString agentsText = registrationText;
    agentsText.replace("Агент:\n  - Нет\n", "Агент:\n  - Пл. агент\n  - Комиссионер\n");
    QTest::newRow("9 registration, agents 4 and 32") << 9 << 110 << agents << agentsText;

    // Codes print as upper-case hex with an h suffix, at least two digits, followed by the
    // description in parentheses. 0x1234 keeps four digits, and an empty description leaves "()".
    QTest::newRow("11 errors") << 11 << 110 << Values{{65663, 0},      {65698, "нет ошибок"},
                                                      {65664, 255},    {65700, "Ошибка ОФД"},
                                                      {65665, 0x1234}, {65699, ""},
                                                      {65598, 9},      {65666, 0x3a}}
                               << "Ошибка сети:     00h (нет ошибок)\n"
                                  "Ошибка ОФД:      FFh (Ошибка ОФД)\n"
                                  "Ошибка ФН:       1234h ()\n"
                                  "Номер ФД:        9\n"
                                  "Код команды ФН:  3Ah";
    // The explicit length 3 is needed because the data starts with a zero byte. The bytes print as
    // space-separated upper-case pairs, so zero and high bytes both appear as "00" and "80".
    QTest::newRow("12 OFD receipt") << 12 << 110
                                    << Values{{65590, utc(2026, 1, 1, 0, 0, 0)},
                                              {65669, QByteArray("\x00\x7f\x80", 3)},
                                              {65598, 4}}
                                    << "Дата и время ОФД:       2026.01.01 00:00:00\n"
                                       "Фискальный признак ОФД: 00 7F 80\n"
                                       "Номер ФД:               4";

    // Fields common to every document in query 13. The document type under 65697 is set per row by
    // the lambda below.
    const Values documentHead{{65670, false},
                              {65590, utc(2026, 4, 5, 6, 7, 8)},
                              {65598, 1},
                              {65626, "2541253698"},
                              {1018, "7701234567"},
                              {1037, "0000000001012345"},
                              {1062, 2},
                              {1109, true},
                              {1017, "7704358518"},
                              {1101, 2},
                              {1205, 0x2b}};
    // Starts with '\n' so it follows the title line, and ends with '\n' so the type-specific lines
    // can follow. Rows whose document type adds nothing use it with that last newline chopped.
    const QString head = "\n"
                         "Квитанция ОФД:                              Нет\n"
                         "Дата и время:                               2026.04.05 06:07:08\n"
                         "Номер ФД:                                   1\n"
                         "Фискальный признак:                         2541253698\n";
    // 1062 = 2 sets only bit 1, giving the single taxation line. These lines are printed for FFD
    // 1.05 as well as for newer versions.
    const QString reportFirstLines =
        "ИНН организации:                            7701234567\n"
        "Регистрационный номер ККТ:                  0000000001012345\n"
        "Системы налогообложения:\n"
        "  - Упрощенная Доход\n"
        "Признак автономного режима:                 Нет\n"
        "Признак ККТ для расчетов только в Интернет: Нет\n"
        "Признак АС БСО:                             Нет\n"
        "Признак шифрования:                         Нет\n"
        "Признак автоматического режима:             Нет\n"
        "Признак расчетов за услуги:                 Да";
    // Starts with '\n' because reportFirstLines has no trailing newline. These lines appear only
    // for FFD 1.1 and, as the later row shows, for a negative version.
    const QString reportNewLines = "\nПризнак установки принтера в автомате:      Нет\n"
                                   "Продажа подакцизного товара:                Нет\n"
                                   "Признак проведения азартных игр:            Нет\n"
                                   "Признак проведения лотереи:                 Нет\n"
                                   "ИНН ОФД:                                    7704358518";
    // Copies the shared head and sets the document type, so each row differs from the head only in
    // that type and whatever it adds afterwards.
    const auto document = [&](int type) {
        Values values = documentHead;
        values[65697] = type;
        return values;
    };
    QTest::newRow("13 registration report, FFD 1.1")
        << 13 << 110 << document(1)
        << "Отчет о регистрации" + head + reportFirstLines + reportNewLines;
    // With version 105 the layout stops after the first block, with no printer, excise, gambling,
    // lottery or OFD lines.
    QTest::newRow("13 registration report, FFD 1.05: six flags, no OFD number")
        << 13 << 105 << document(1) << "Отчет о регистрации" + head + reportFirstLines;
    // A version of -1 gets the same lines as 1.1, so a negative version is treated as new rather
    // than old.
    QTest::newRow("13 registration report, version read negative counts as new")
        << 13 << -1 << document(1)
        << "Отчет о регистрации" + head + reportFirstLines + reportNewLines;
    // For FFD 1.1 the reason is the raw bit value in lower-case hex with an h suffix: 0x2b prints
    // as "2bh".
    QTest::newRow("13 changed parameters, FFD 1.1: reason bits in lower-case hex")
        << 13 << 110 << document(11)
        << "Отчет об изменении параметров регистрации" + head + reportFirstLines + reportNewLines +
               "\nПричина перерегистрации:                    2bh";
    // For FFD 1.05 the reason value 2 is printed as its label instead of the hex bits.
    QTest::newRow("13 changed parameters, FFD 1.05: reason label")
        << 13 << 105 << document(11)
        << "Отчет об изменении параметров регистрации" + head + reportFirstLines +
               "\nПричина перерегистрации:                    Смена параметров (перерегистрация)";
    Values unknownReason = document(11);
    unknownReason[1101] = 9;
    // Version 100 also takes the label path, and reason 9 has no label, so the line ends right
    // after the padded label.
    QTest::newRow("13 changed parameters, FFD 1.05: reason without label")
        << 13 << 100 << unknownReason
        << "Отчет об изменении параметров регистрации" + head + reportFirstLines +
               "\nПричина перерегистрации:                    ";
    // Document type 5 adds only the shift number after the shared head.
    Values shift = document(5);
    shift[65599] = 14;
    QTest::newRow("13 shift closing")
        << 13 << 110 << shift
        << "Отчет о закрытии смены" + head + "Номер смены:                                14";
    // The receipt type and sum are read from their own ids, and the sum prints with two decimals.
    Values receipt = document(31);
    receipt[65545] = 7;
    receipt[1020] = 1500.25;
    QTest::newRow("13 correction receipt")
        << 13 << 110 << receipt
        << "Кассовый чек коррекции" + head +
               "Тип чека (БСО):                              "
               "Чек коррекции прихода\n"
               "Сумма чека (БСО):                            1500.25";
    QTest::newRow("13 fn closing") << 13 << 110 << document(6)
                                   << "Отчет о закрытии фискального накопителя" + head +
                                          "ИНН организации:                            7701234567\n"
                                          "Регистрационный номер ККТ:                  "
                                          "0000000001012345";
    // The document count and the date of the first document are both read from small ids and added
    // after the head.
    Values settlements = document(21);
    settlements[1097] = 2;
    settlements[1098] = utc(2026, 4, 1, 0, 0, 0);
    QTest::newRow("13 settlements report")
        << 13 << 110 << settlements
        << "Отчет о текущем состоянии расчетов" + head +
               "Непереданных документов:                            2\n"
               "Дата и время первого непереданного документа:       2026.04.01 00:00:00";
    // Document type 7 adds no lines, so the answer ends with the fiscal sign line and no trailing
    // newline.
    QTest::newRow("13 operator confirmation adds nothing")
        << 13 << 110 << document(7) << "Подтверждение оператора" + head.chopped(1);
    // An unlabelled document type leaves the title line empty, so the answer begins with the
    // newline that starts head.
    QTest::newRow("13 type without label: empty first line")
        << 13 << 110 << document(99) << head.chopped(1);
}

void QueryTextsTest::fnQueryText() {
    QFETCH(int, type);
    QFETCH(int, ffdVersion);
    QFETCH(Values, values);
    QFETCH(QString, expected);
    // Unlike the device rows, the FFD version from the row is passed through, because some FN
    // layouts print different lines depending on it.
    QCOMPARE(answer(fnQuery(type), values, ffdVersion), expected);
}

// QTEST_GUILESS_MAIN creates a QCoreApplication-based main. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(QueryTextsTest)
#include "tst_query_texts.moc"
