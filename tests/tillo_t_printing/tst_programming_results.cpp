// What the programming and service operations show after the register answered: a setting or a
// field read back into its line edit, the register's clock into the date-time field, the
// computer's clock into both date-time fields; and a failed read that leaves the field as it was.
// The program runs ten hours east of UTC, so that a clock shifted by a time-zone conversion shows.
#include "easterntime.h"
#include "receiptdesk.h"

#include <QDateTimeEdit>

namespace {

// A fixed moment far from every reading the tests expect. Putting it into a date-time field first
// lets a step that leaves the field alone be told apart from one that writes to it.
const QDateTime earlierTime(QDate(2001, 2, 3), QTime(4, 5, 6));

// Looks the field up by object name through the desk. The desk's own get decides what happens when
// the name is missing.
QDateTimeEdit* dateTimeEdit(const ReceiptDesk& desk, const char* name) {
    return desk.get<QDateTimeEdit>(name);
}

// Within a few seconds of `expected`: the register's clock keeps running between two calls.
bool closeTo(const QDateTime& shown, const QDateTime& expected) {
    // secsTo gives a signed difference, so qAbs makes the window symmetric. For example, shown
    // 10:20:33 against expected 10:20:30 gives 3 and passes, while 10:20:37 gives 7 and fails.
    return qAbs(shown.secsTo(expected)) <= 5;
}

} // namespace

// Each test gets a freshly reset emulated register and a new desk, built in init and destroyed in
// cleanup, so no field value or status text carries over from one test to the next.
class ProgrammingResultsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup() { desk.reset(); }

    void valueReadBack_data();
    void valueReadBack();
    void failedReadKeepsValue_data();
    void failedReadKeepsValue();

    void deviceClockShownAsReported_data();
    void deviceClockShownAsReported();
    void failedClockReadKeepsField();
    void clockSetIsReadBack();
    void hostClockFillsBothFields();

private:
    std::unique_ptr<ReceiptDesk> desk;
};

void ProgrammingResultsTest::initTestCase() {
    // The time-zone shift is applied once, before any desk exists, so every desk built in init
    // reads and shows local time ten hours east of UTC.
    QVERIFY(runTenHoursEastOfUtc());
}

void ProgrammingResultsTest::init() {
    // The previous desk is destroyed before the register is reset, so no window is still attached
    // while the emulated state is cleared.
    desk.reset();
    resetEmulatedRegister();
    desk = std::make_unique<ReceiptDesk>();
    QVERIFY(desk->ready());
}

void ProgrammingResultsTest::valueReadBack_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");

    // The value has leading and trailing blanks and typographic quotes. The field must show the
    // string exactly as the driver returned it, with nothing trimmed.
    QTest::newRow("setting by number") << "pbtnReadParameter" << 65651 << "leParamValue"
                                       << " ООО «Ромашка», 2 ";
    // An empty answer must still replace the earlier text rather than be taken as nothing read.
    QTest::newRow("setting by number, empty")
        << "pbtnReadParameter" << 65651 << "leParamValue" << QString();
    QTest::newRow("field by table, row and field") << "pbtnReadField" << 65621 << "leFieldValue"
                                                   << "0010";
}

void ProgrammingResultsTest::valueReadBack() {
    QFETCH(QString, button);
    QFETCH(int, result);
    QFETCH(QString, field);
    QFETCH(QString, value);

    desk->click("pbtnSectionProgramming");
    // Setting 1 and field 1 of row 1 of table 1 are there in a fresh register.
    desk->set({{"spinParamNumber", 1}, {field, "прежнее значение"}});
    // Overrides what the emulator returns for the result id of this row, so whatever the button
    // reads back is exactly `value`.
    tillo10::emulator::overrideResult(result, value.toStdWString());
    desk->click(qPrintable(button));
    REQUIRE_STEP_SUCCEEDED(*desk);
    QCOMPARE(desk->text(qPrintable(field)), value);
}

void ProgrammingResultsTest::failedReadKeepsValue_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("method");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("field");

    QTest::newRow("setting by number") << "pbtnReadParameter"
                                       << "read_device_setting" << 65651 << "leParamValue";
    QTest::newRow("field by table, row and field")
        << "pbtnReadField"
        << "read_device_setting_raw" << 65621 << "leFieldValue";
}

void ProgrammingResultsTest::failedReadKeepsValue() {
    QFETCH(QString, button);
    QFETCH(QString, method);
    QFETCH(int, result);
    QFETCH(QString, field);

    desk->click("pbtnSectionProgramming");
    desk->set({{field, "прежнее значение"}});
    // The overridden answer is a marker that must never reach the field. The failing call below
    // stops the read before its result is used.
    tillo10::emulator::overrideResult(result, std::wstring(L"не показывать"));
    failNext(qPrintable(method));
    desk->click(qPrintable(button));
    QCOMPARE(desk->status(), injectedError());
    // A failure both shows the injected error and turns the status label to the error colour.
    QCOMPARE(desk->get<QLabel>("errorLabel")->styleSheet(),
             QStringLiteral("color: rgb(255, 0, 51);"));
    QCOMPARE(desk->text(qPrintable(field)), QStringLiteral("прежнее значение"));
}

void ProgrammingResultsTest::deviceClockShownAsReported_data() {
    QTest::addColumn<QDateTime>("reported");

    QTest::newRow("afternoon") << QDateTime(QDate(2026, 3, 5), QTime(14, 30, 15));
    // A reading one second into a new year. A conversion between local time and UTC moves it by
    // ten hours, here into the previous day and year, so any such shift shows in the date as well
    // as the time.
    QTest::newRow("just after midnight on New Year's Day")
        << QDateTime(QDate(2027, 1, 1), QTime(0, 0, 1));
}

void ProgrammingResultsTest::deviceClockShownAsReported() {
    QFETCH(QDateTime, reported);

    desk->click("pbtnSectionService");
    dateTimeEdit(*desk, "dateTimeEdit")->setDateTime(earlierTime);
    const QDate date = reported.date();
    const QTime time = reported.time();
    // The reported clock is handed to the emulator as six separate numbers, so no QDateTime
    // time-zone handling takes part on that side.
    tillo10::emulator::overrideResultDateTime(65590, date.year(), date.month(), date.day(),
                                              time.hour(), time.minute(), time.second());
    desk->click("pbtnDateTimeFromDevice");
    REQUIRE_STEP_SUCCEEDED(*desk);
    const QDateTime shown = dateTimeEdit(*desk, "dateTimeEdit")->dateTime();
    // Date and time are compared separately rather than as one QDateTime, so the check is on the
    // wall-clock fields shown and not on the time spec the field carries.
    QCOMPARE(shown.date(), date);
    QCOMPARE(shown.time(), time);
}

void ProgrammingResultsTest::failedClockReadKeepsField() {
    desk->click("pbtnSectionService");
    dateTimeEdit(*desk, "dateTimeEdit")->setDateTime(earlierTime);
    // The clock read goes through query_data. Failing that call must leave earlierTime in the
    // field.
    failNext("query_data");
    desk->click("pbtnDateTimeFromDevice");
    QCOMPARE(desk->status(), injectedError());
    QCOMPARE(dateTimeEdit(*desk, "dateTimeEdit")->dateTime(), earlierTime);
}

// Through the register's own clock: what was set comes back, and a later failed setting leaves
// the register's clock alone.
void ProgrammingResultsTest::clockSetIsReadBack() {
    // The date and year differ from earlierTime's, so the read-back at the end shows which of the
    // two settings reached the register.
    const QDateTime set(QDate(2031, 7, 15), QTime(10, 20, 30));
    desk->click("pbtnSectionService");
    QDateTimeEdit* clock = dateTimeEdit(*desk, "dateTimeEdit");
    clock->setDateTime(set);
    desk->click("pbtnSetDateTime");
    REQUIRE_STEP_SUCCEEDED(*desk);

    // The field is moved to earlierTime before the failing set. If that set reached the register
    // anyway, the final read-back would show 2001 instead of 2031.
    clock->setDateTime(earlierTime);
    failNext("write_date_time");
    desk->click("pbtnSetDateTime");
    QCOMPARE(desk->status(), injectedError());

    // Reading back overwrites the same field. The register's clock ran on between setting and
    // reading, so closeTo compares against `set` with a few seconds of tolerance.
    desk->click("pbtnDateTimeFromDevice");
    REQUIRE_STEP_SUCCEEDED(*desk);
    QVERIFY2(closeTo(clock->dateTime(), set), qPrintable(clock->dateTime().toString(Qt::ISODate)));
}

void ProgrammingResultsTest::hostClockFillsBothFields() {
    desk->click("pbtnSectionService");
    dateTimeEdit(*desk, "dateTimeEdit")->setDateTime(earlierTime);
    dateTimeEdit(*desk, "dateTimeEditInit")->setDateTime(earlierTime);
    // An error is put in the label first, because taking the host clock must clear it.
    desk->get<QLabel>("errorLabel")->setText(injectedError());

    desk->click("pbtnDateTimeFromHost");
    // Taken right after the click, so both fields, filled during the click, are at most a few
    // seconds behind it.
    const QDateTime now = QDateTime::currentDateTime();
    QVERIFY(closeTo(dateTimeEdit(*desk, "dateTimeEdit")->dateTime(), now));
    QVERIFY(closeTo(dateTimeEdit(*desk, "dateTimeEditInit")->dateTime(), now));
    QVERIFY(desk->status().isEmpty());
    // Taking the host clock makes no driver call, so the emulator's journal stays empty.
    QVERIFY(journalLines().isEmpty());
}

TILLO_T_TEST_MAIN(ProgrammingResultsTest)
#include "tst_programming_results.moc"
