// The test extensions: the call journal, fault injection, result overrides and the reset.
#include "driver_fixture.h"

#include <QFile>

using namespace fixture;
namespace emu = tillo10::emulator;

Q_DECLARE_METATYPE(emu::ValueType)

class TestJournal : public QObject {
    Q_OBJECT

private slots:
    // Resets the emulated register first and then turns the journal on and empties it, so every
    // test starts from the factory state with an empty journal that records calls.
    void init() {
        emu::resetRegister();
        emu::enableJournal();
        emu::clearJournal();
    }

    void journalIsOffUntilTurnedOn();
    void journalKeepsTheLastRecordsUpToItsLimit();
    void settersAreJournaledWithTypeAndText_data();
    void settersAreJournaledWithTypeAndText();
    void methodsAreJournaledInOrderWithResult();

    void injectedFaultFailsTheNextCallOnly();
    void injectedFaultConsumesInputAndRunsNothing();
    void injectedFaultWaitsForItsMethod();

    void overridesHoldAcrossMethodsAndHandles();
    void resetRegisterRestoresFactoryState();
};

// With the journal off, the open and the first status query leave no records. After it is turned
// on, the one queryStatus call alone gives the two records expected, a parameter setter and its
// method, as the next test shows for setters and methods.
void TestJournal::journalIsOffUntilTurnedOn() {
    emu::disableJournal();
    Driver driver;
    driver.open();
    driver.queryStatus(0);
    QVERIFY(emu::journal().empty());
    emu::enableJournal();
    driver.queryStatus(0);
    QCOMPARE(emu::journal().size(), size_t(2));
}

// With a limit of 3, the five setters for ids 1001 to 1005 leave only 1003, 1004 and 1005.
// Lowering the limit to 2 then keeps 1004 and 1005.
void TestJournal::journalKeepsTheLastRecordsUpToItsLimit() {
    emu::enableJournal(3);
    Driver driver;
    for (int i = 1; i <= 5; ++i)
        libtillo_set_param_int(driver.handle, 1000 + i, i);
    const auto journal = emu::journal();
    QCOMPARE(journal.size(), size_t(3));
    QCOMPARE(journal.front().id, 1003);
    QCOMPARE(journal.back().id, 1005);
    emu::enableJournal(2); // a lower limit drops the oldest at once
    QCOMPARE(emu::journal().front().id, 1004);
}

void TestJournal::settersAreJournaledWithTypeAndText_data() {
    QTest::addColumn<int>("setter");
    QTest::addColumn<emu::ValueType>("type");
    QTest::addColumn<QString>("value");
    QTest::newRow("int") << 0 << emu::ValueType::Int << "-17";
    QTest::newRow("double") << 1 << emu::ValueType::Double << "2.345";
    QTest::newRow("bool") << 2 << emu::ValueType::Bool << "true";
    QTest::newRow("string as passed") << 3 << emu::ValueType::String << "  Иванов И.И. ";
    QTest::newRow("date-time") << 4 << emu::ValueType::DateTime << "2024-03-05 07:08:09";
    QTest::newRow("byte array") << 5 << emu::ValueType::ByteArray << "0A FF 00";
}

// Each row calls one typed setter on id 1021. The journal keeps the value as text: the bool setter
// gets 5 and records "true", the string keeps its blanks, and the bytes 0x0A 0xFF 0x00 become "0A
// FF 00".
void TestJournal::settersAreJournaledWithTypeAndText() {
    QFETCH(int, setter);
    QFETCH(emu::ValueType, type);
    QFETCH(QString, value);
    Driver driver;
    const unsigned char bytes[] = {0x0A, 0xFF, 0x00};
    switch (setter) {
    case 0:
        libtillo_set_param_int(driver.handle, 1021, -17);
        break;
    case 1:
        libtillo_set_param_double(driver.handle, 1021, 2.345);
        break;
    case 2:
        libtillo_set_param_bool(driver.handle, 1021, 5);
        break;
    case 3:
        libtillo_set_param_str(driver.handle, 1021, L"  Иванов И.И. ");
        break;
    case 4:
        libtillo_set_param_datetime(driver.handle, 1021, 2024, 3, 5, 7, 8, 9);
        break;
    case 5:
        libtillo_set_param_bytearray(driver.handle, 1021, bytes, 3);
        break;
    }
    const auto journal = emu::journal();
    QCOMPARE(journal.size(), size_t(1));
    // Setter records carry an empty method name; only method calls are named.
    QCOMPARE(journal[0].method, std::string());
    QCOMPARE(journal[0].id, 1021);
    QCOMPARE(journal[0].type, type);
    QCOMPARE(QString::fromStdWString(journal[0].value), value);
}

// The journal keeps every call in call order, the failing ones too, with each method's return
// value. Method records have id 0, and the one setter record keeps its parameter id.
void TestJournal::methodsAreJournaledInOrderWithResult() {
    Driver driver;
    QCOMPARE(libtillo_open(driver.handle), 0);
    libtillo_set_param_int(driver.handle, 65587, 0);
    QCOMPARE(libtillo_query_data(driver.handle), 0);
    QCOMPARE(libtillo_end_nonfiscal_document(driver.handle), -1); // none is open

    const auto journal = emu::journal();
    QCOMPARE(journal.size(), size_t(4));
    QCOMPARE(journal[0].method, std::string("open"));
    QCOMPARE(journal[0].result, 0);
    QCOMPARE(journal[1].id, 65587);
    QCOMPARE(journal[2].method, std::string("query_data"));
    QCOMPARE(journal[2].id, 0);
    QCOMPARE(journal[3].method, std::string("end_nonfiscal_document"));
    QCOMPARE(journal[3].result, -1);
    emu::clearJournal();
    QVERIFY(emu::journal().empty());
}

// A fault armed for query_data makes the next query_data return -1 with the injected code and
// text, and the failed call is journaled with -1. The fault is then spent, so the status query
// after it runs normally with error code 0.
void TestJournal::injectedFaultFailsTheNextCallOnly() {
    Driver driver;
    driver.open();
    emu::failNextCall("query_data", 123, L"Бумага закончилась");
    libtillo_set_param_int(driver.handle, 65587, 0);
    QCOMPARE(libtillo_query_data(driver.handle), -1);
    QCOMPARE(libtillo_error_code(driver.handle), 123);
    QCOMPARE(errorDescription(driver.handle), QStringLiteral("Бумага закончилась"));
    QCOMPARE(emu::journal().back().result, -1);

    driver.queryStatus(0); // runs normally again
    QCOMPARE(libtillo_error_code(driver.handle), 0);
}

// A faulted open never runs, so no state file is written. A faulted write_date_time still consumes
// the date set before it: the second call has no date and fails with code 6, not the injected 9.
void TestJournal::injectedFaultConsumesInputAndRunsNothing() {
    Driver driver;
    emu::failNextCall("open", 2, L"Порт занят");
    QCOMPARE(libtillo_open(driver.handle), -1);
    QCOMPARE(libtillo_is_opened(driver.handle), 0);
    QVERIFY(!QFile::exists(driver.stateFile)); // the open did not run

    driver.open();
    emu::failNextCall("write_date_time", 9, L"Сбой часов");
    libtillo_set_param_datetime(driver.handle, 65590, 2035, 1, 1, 0, 0, 0);
    QCOMPARE(libtillo_write_date_time(driver.handle), -1);
    QCOMPARE(libtillo_write_date_time(driver.handle), -1); // the date went with the failed call
    QCOMPARE(libtillo_error_code(driver.handle), 6);
}

// The fault armed for beep is not spent by the status query or the close. It fires on the first
// beep even with the connection closed, so the reported code is the injected 50.
void TestJournal::injectedFaultWaitsForItsMethod() {
    Driver driver;
    driver.open();
    emu::failNextCall("beep", 50, L"Звук неисправен");
    driver.queryStatus(0);
    QCOMPARE(libtillo_close(driver.handle), 0);
    QCOMPARE(libtillo_beep(driver.handle), -1);
    QCOMPARE(libtillo_error_code(driver.handle), 50);
}

// Overrides are global, so both handles read the overridden values after each query_data, while
// unoverridden ids such as 65601 keep the emulator's own 32. A beep refused for a zero frequency
// leaves the override readable. clearOverrides brings back the emulator's values, 0 and "Тилло
// 10Ф".
void TestJournal::overridesHoldAcrossMethodsAndHandles() {
    Driver first;
    Driver second;
    first.open();
    second.open();
    emu::overrideResult(65592, 2); // shift expired
    emu::overrideResult(65603, std::wstring(L"Касса №1"));
    emu::overrideResultBool(65594, false); // no paper
    emu::overrideResult(65600, 1234.5);

    for (libtillo_handle h : {first.handle, second.handle}) {
        libtillo_set_param_int(h, 65587, 0);
        QCOMPARE(libtillo_query_data(h), 0);
        QCOMPARE(libtillo_get_param_int(h, 65592), 2);
        QCOMPARE(paramString(h, 65603), QStringLiteral("Касса №1"));
        QCOMPARE(libtillo_get_param_bool(h, 65594), 0);
        QCOMPARE(libtillo_get_param_double(h, 65600), 1234.5);
        QCOMPARE(libtillo_get_param_int(h, 65601), 32); // not overridden
    }
    libtillo_set_param_int(first.handle, 65550, 0); // a beep of no frequency
    QCOMPARE(libtillo_beep(first.handle), -1);      // even after a failed method
    QCOMPARE(libtillo_get_param_int(first.handle, 65592), 2);

    emu::clearOverrides();
    first.queryStatus(0);
    QCOMPARE(libtillo_get_param_int(first.handle, 65592), 0);
    QCOMPARE(paramString(first.handle, 65603), QStringLiteral("Тилло 10Ф"));
}

// The first driver writes a 2040 clock into the state file of the shared folder. resetRegister
// must then discard that file's state, the pending open fault and the override. The clock read
// through status 13 is checked to be earlier than 2040-01-01 UTC.
void TestJournal::resetRegisterRestoresFactoryState() {
    QTemporaryDir folder;
    {
        Driver driver(folder.path());
        driver.open();
        libtillo_set_param_datetime(driver.handle, 65590, 2040, 6, 1, 12, 0, 0);
        QCOMPARE(libtillo_write_date_time(driver.handle), 0);
    }
    Driver driver(folder.path()); // closed; its state file holds the year 2040
    emu::overrideResult(65592, 1);
    emu::failNextCall("open", 1, L"x");
    emu::clearJournal();
    emu::resetRegister();

    QVERIFY(emu::journal().empty());
    driver.open(); // the pending fault is gone
    driver.queryStatus(13);
    QVERIFY(libtillo_get_param_int(driver.handle, 65590) <
            QDateTime(QDate(2040, 1, 1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch());
    driver.queryStatus(0);
    QCOMPARE(libtillo_get_param_int(driver.handle, 65592), 0); // the override is gone
}

QTEST_GUILESS_MAIN(TestJournal)
#include "tst_tillo10_journal.moc"
