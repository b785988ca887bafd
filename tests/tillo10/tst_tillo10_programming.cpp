// Device settings and service operations through the driver interface: settings by number and by
// field, their commit across restarts, refused values; reboot and power-off that drop the
// connection; device initialisation; the technical reset, the general clearing and the model FN,
// and the states in which the register refuses them.
#include "driver_calls.h"
#include "driver_fixture.h"
#include "register_states.h"

using namespace fixture;
namespace emu = tillo10::emulator;

namespace {

// Builds a read of the setting whose number goes in parameter 65650. settingValue then takes the
// answer from 65651, the same parameter that writeSetting sends a value in.
Call readSetting(int number) {
    return {libtillo_read_device_setting, {{65650, number}}};
}
Call writeSetting(int number, const QString& value) {
    return {libtillo_write_device_setting, {{65650, number}, {65651, value}}};
}
// Addresses a setting by table, row and field in 65618 to 65620, and the value travels in 65621.
// This lets a field and its numbered setting be compared, as setting 11 is with field 2/1/1.
Call readField(int table, int row, int field) {
    return {libtillo_read_device_setting_raw, {{65618, table}, {65619, row}, {65620, field}}};
}
Call writeField(int table, int row, int field, const QString& value) {
    return {libtillo_write_device_setting_raw,
            {{65618, table}, {65619, row}, {65620, field}, {65621, value}}};
}
// The serial number and the clock time are always sent. Further arguments, such as the MAC address
// in 65661 or the full-reset flag in 65683, are appended after them through more.
Call initDevice(const QString& serial, const QDateTime& at, QList<Arg> more = {}) {
    return {libtillo_init_device, QList<Arg>{{65559, serial}, {65590, at}} + more};
}
// These argument-less calls are shared by the tests, so a data row can hold them as values.
const Call commitSettings{libtillo_commit_settings, {}};
const Call reboot{libtillo_device_reboot, {}};
const Call powerOff{libtillo_device_poweroff, {}};

// The handle's register, made at the next open, leaves the factory unregistered, as a register
// that can still be initialised does.
void makeFactoryNew(Driver& driver) {
    QCOMPARE(libtillo_set_single_setting(driver.handle, L"FactoryNew", L"true"), 0);
    QCOMPARE(libtillo_apply_single_settings(driver.handle), 0);
}

// The value a read by number gives, or "[code] description" when it fails.
QString settingValue(Driver& driver, int number) {
    // Turning a failure into text lets a test compare whole lists of reads, as allSettings does,
    // without stopping at the first refused number.
    if (run(driver.handle, readSetting(number)) != 0)
        return QStringLiteral("[%1] %2")
            .arg(libtillo_error_code(driver.handle))
            .arg(errorDescription(driver.handle));
    return paramString(driver.handle, 65651);
}

QString fieldValue(Driver& driver, int table, int row, int field) {
    if (run(driver.handle, readField(table, row, field)) != 0)
        return QStringLiteral("[%1] %2")
            .arg(libtillo_error_code(driver.handle))
            .arg(errorDescription(driver.handle));
    return paramString(driver.handle, 65621);
}

// Every setting by number, as a read gives them.
QStringList allSettings(Driver& driver) {
    QStringList values;
    // refusedValueChangesNothing compares these ten numbers between two handles, so a refused
    // write to a number not listed here would pass unnoticed.
    for (int number : {1, 2, 3, 4, 11, 12, 13, 14, 21, 22})
        values << settingValue(driver, number);
    return values;
}

// Runs a status query of the given type, then reads string parameter id from the handle, so the
// value comes from that query's answer.
QString queryString(Driver& driver, int type, int id) {
    driver.queryStatus(type);
    return paramString(driver.handle, id);
}

// A registered register whose shift 3 was opened an hour ago and is still open.
QByteArray openShift() {
    return stateFile({document(1, 2, localNow().addSecs(-3600), 3)});
}

// A registered register whose shift 3 is closed: a sale of 150.50 in it, 300 in the drawer.
QByteArray closedShiftWithSale(const QJsonObject& fnMembers = {}) {
    // The documents are stamped 0, 60 and 120 seconds after opened, so their times keep their
    // order. Only the second one carries the 150.5 amount.
    const QDateTime opened = localNow().addSecs(-3600);
    return stateFile({document(1, 2, opened, 3), document(2, 3, opened.addSecs(60), 3, 1, 150.5),
                      document(3, 5, opened.addSecs(120), 3)},
                     {{"cash", 300.0}}, 1, fnMembers);
}

const QString oldName = QStringLiteral("ООО «Ромашка»");
const QString newName = QStringLiteral("ООО «ЛЮТИК»");

} // namespace

class TestProgramming : public QObject {
    Q_OBJECT

private slots:
    // Each test function starts from a reset emulator, so a failed commit or a reboot left by one
    // row does not reach the next.
    void init() { emu::resetRegister(); }

    void factoryValuesByNumberAndByField_data();
    void factoryValuesByNumberAndByField();
    void writtenValueAcrossRestart_data();
    void writtenValueAcrossRestart();
    void refusedValueChangesNothing_data();
    void refusedValueChangesNothing();
    void initialisedTablesHaveFactoryValues();
    void printingUsesCommittedSettings();

    void stopDropsTheConnection_data();
    void stopDropsTheConnection();

    void deviceInitialisation();
    void refusedInitialisationChangesNothing_data();
    void refusedInitialisationChangesNothing();
    void fullResetClearsTheMemory();

    void technicalResetZeroesTheResettableResources();
    void generalClearingKeepsTheNonNullableSums();
    void modelFnStartsAfresh();
    void refusedInState_data();
    void refusedInState();
};

// --- Settings ---------------------------------------------------------------------------------

void TestProgramming::factoryValuesByNumberAndByField_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<QList<int>>("field");
    QTest::addColumn<QString>("value");
    // Each row pairs a setting number with its table, row and field. The test expects both reads
    // to give the same value, so the two ways of addressing must reach one store. Setting 14 shows
    // that an empty field reads as an empty string, not as an error.
    QTest::newRow("1 automatic cut: partial") << 1 << QList<int>{1, 1, 1} << "1";
    QTest::newRow("2 default font") << 2 << QList<int>{1, 1, 2} << "1";
    QTest::newRow("3 default line spacing") << 3 << QList<int>{1, 1, 3} << "0";
    QTest::newRow("4 cliché at a document's start") << 4 << QList<int>{1, 1, 4} << "1";
    QTest::newRow("11 first cliché line") << 11 << QList<int>{2, 1, 1} << oldName;
    QTest::newRow("14 last cliché line, empty") << 14 << QList<int>{2, 4, 1} << "";
    QTest::newRow("21 first footer line") << 21 << QList<int>{3, 1, 1} << "СПАСИБО ЗА ПОКУПКУ!";
}

void TestProgramming::factoryValuesByNumberAndByField() {
    QFETCH(int, number);
    QFETCH(QList<int>, field);
    QFETCH(QString, value);
    Driver driver;
    driver.open();
    // A failing read would come back as "[code] description" and fail the comparison, so the test
    // also proves that both reads succeed.
    QCOMPARE(settingValue(driver, number), value);
    QCOMPARE(fieldValue(driver, field[0], field[1], field[2]), value);
}

// The first cliché line written (by number or by its field), committed or not, then the register
// restarted in some way: what a read gives afterwards, by number and by field alike.
void TestProgramming::writtenValueAcrossRestart_data() {
    QTest::addColumn<Call>("write");
    QTest::addColumn<bool>("commit");
    QTest::addColumn<QString>("restart");
    QTest::addColumn<QString>("value");

    const Call byNumber = writeSetting(11, newName);
    const Call byField = writeField(2, 1, 1, newName);
    QTest::newRow("written: read at once") << byNumber << false << "none" << newName;
    QTest::newRow("written by field: read at once") << byField << false << "none" << newName;
    // Uncommitted rows expect the old name after a reboot or a power-off, but the new one after a
    // plain close and reopen. A write lasts until a stop, and only a commit survives one.
    QTest::newRow("written: lost by a reboot") << byNumber << false << "reboot" << oldName;
    QTest::newRow("written: lost by a power-off") << byNumber << false << "power-off" << oldName;
    QTest::newRow("written: kept while only the connection closes")
        << byNumber << false << "reconnect" << newName;
    QTest::newRow("committed: kept by a reboot") << byNumber << true << "reboot" << newName;
    QTest::newRow("committed by field: kept by a power-off")
        << byField << true << "power-off" << newName;
    // "new handle" replaces the Driver over the same folder, so only what the first handle stored
    // there carries over.
    QTest::newRow("committed: seen by a later program")
        << byNumber << true << "new handle" << newName;
}

void TestProgramming::writtenValueAcrossRestart() {
    QFETCH(Call, write);
    QFETCH(bool, commit);
    QFETCH(QString, restart);
    QFETCH(QString, value);
    QTemporaryDir folder;
    // The driver is held by pointer so the "new handle" case can replace it. The temporary folder
    // outlives both handles and keeps the files they share.
    auto driver = std::make_unique<Driver>(folder.path());
    driver->open();
    runAll(*driver, {write});
    if (commit)
        runAll(*driver, {commitSettings});

    // "none" matches no branch and goes straight to open below, on the handle that is already
    // open.
    if (restart == QLatin1String("reboot"))
        runAll(*driver, {reboot});
    else if (restart == QLatin1String("power-off"))
        runAll(*driver, {powerOff});
    else if (restart == QLatin1String("reconnect"))
        QCOMPARE(libtillo_close(driver->handle), 0);
    else if (restart == QLatin1String("new handle"))
        driver = std::make_unique<Driver>(folder.path());
    // Every other case must reopen here, because reboot, power-off and close all leave the
    // connection closed.
    driver->open();
    QCOMPARE(settingValue(*driver, 11), value);
    QCOMPARE(fieldValue(*driver, 2, 1, 1), value);
}

void TestProgramming::refusedValueChangesNothing_data() {
    QTest::addColumn<Call>("write");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("detail");

    // Each row but the last fails with code 7. The last one leaves out the value argument, fails
    // with 6, and names the missing parameter 65651.
    QTest::newRow("setting 0") << writeSetting(0, "1") << 7 << "настройки 0 в ККТ нет";
    QTest::newRow("setting 5") << writeSetting(5, "1") << 7 << "настройки 5 в ККТ нет";
    QTest::newRow("field 0") << writeField(1, 1, 0, "1") << 7
                             << "поля 0 в ряду 1 таблицы 1 в ККТ нет";
    QTest::newRow("row 5 of the cliché")
        << writeField(2, 5, 1, "x") << 7 << "поля 1 в ряду 5 таблицы 2 в ККТ нет";
    // Setting 1 takes 0 to 2, so 3 is refused. The description repeats the setting's number
    // together with its table, row and field.
    QTest::newRow("a number too large")
        << writeSetting(1, "3") << 7
        << "настройка 1 (таблица 1, ряд 1, поле 1): число от 0 до 2, а не «3»";
    QTest::newRow("a font below the first") << writeSetting(2, "0") << 7 << "число от 1 до 4";
    QTest::newRow("words for a number") << writeField(1, 1, 1, "да") << 7 << "а не «да»";
    QTest::newRow("an empty number") << writeSetting(3, "") << 7 << "а не «»";
    QTest::newRow("a cliché line too long")
        << writeSetting(11, QString(65, 'x')) << 7
        << "настройка 11 (таблица 2, ряд 1, поле 1): не длиннее 64 символов";
    QTest::newRow("no value") << Call{libtillo_write_device_setting, {{65650, 11}}} << 6 << "65651";
}

void TestProgramming::refusedValueChangesNothing() {
    QFETCH(Call, write);
    QFETCH(int, code);
    QFETCH(QString, detail);
    // fresh is never written to, and its reads give the reference that the refused write is
    // checked against.
    Driver fresh;
    fresh.open();
    Driver driver;
    driver.open();
    QCOMPARE(run(driver.handle, write), -1);
    QCOMPARE(libtillo_error_code(driver.handle), code);
    const QString description = errorDescription(driver.handle);
    QVERIFY2(description.contains(detail), qPrintable(description));
    // The commit after the refusal checks that nothing was left pending for a commit to store.
    runAll(driver, {commitSettings});
    QCOMPARE(allSettings(driver), allSettings(fresh));
}

void TestProgramming::initialisedTablesHaveFactoryValues() {
    Driver driver;
    driver.open();
    // " 002 " is stored as 2, without the spaces or the leading zeros. Setting 11 is written last
    // and never committed.
    runAll(driver, {writeSetting(1, " 002 "), commitSettings, writeSetting(11, newName)});
    QCOMPARE(settingValue(driver, 1), QStringLiteral("2")); // numbers are kept plain
    // libtillo_init_settings restores the factory tables. After the reboot and reopen, setting 1
    // reads 1 again although 2 was committed, and setting 11 is back to the old name.
    runAll(driver, {{libtillo_init_settings, {}}, reboot});
    driver.open();
    QCOMPARE(settingValue(driver, 1), QStringLiteral("1"));
    QCOMPARE(settingValue(driver, 11), oldName);
}

// Printing follows what was committed: a cliché line written is printed only after its commit;
// the footer and the automatic cut come from the settings.
void TestProgramming::printingUsesCommittedSettings() {
    Driver driver;
    driver.open();
    // The cliché is printed before any commit, so its first line is still the old name even though
    // reads already return the new one.
    runAll(driver, {writeSetting(11, newName), {libtillo_print_cliche, {}}});
    QCOMPARE(driver.printedLines().first(), oldName);
    // The first commit stores the new name. Settings 1 and 4 are then set to 0 and the footer is
    // changed, and a second commit stores these before a non-fiscal document is closed with 65721
    // set.
    runAll(driver, {commitSettings,
                    writeSetting(1, "0"),
                    writeSetting(4, "0"),
                    writeSetting(21, "Ждем вас"),
                    commitSettings,
                    {libtillo_begin_nonfiscal_document, {}},
                    {libtillo_end_nonfiscal_document, {{65721, true}}},
                    {libtillo_print_cliche, {}}});
    // The final print_cliche gives the three cliché lines, with the committed new name first.
    QCOMPARE(driver.printedLines(),
             QStringList({newName, "г. Москва, ул. Примерная, д. 1", "Магазин «Ромашка»"}));
    // The tape ends with the centred footer from setting 21, followed by the centred cliché lines
    // with the new name.
    QVERIFY2(driver.tape().endsWith(QStringLiteral("           Ждем вас\n"
                                                   "          ООО «ЛЮТИК»\n"
                                                   " г. Москва, ул. Примерная, д. 1\n"
                                                   "       Магазин «Ромашка»\n")),
             qPrintable(driver.tape()));
}

// --- Reboot and power-off ----------------------------------------------------------------------

void TestProgramming::stopDropsTheConnection_data() {
    QTest::addColumn<Call>("stop");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("reason");
    // method names the emulator command that failNextCommit makes fail. reason is the text that
    // each later call adds to its refusal until the connection opens again.
    QTest::newRow("power-off") << powerOff << "device_poweroff"
                               << "ККТ выключена, откройте соединение, чтобы включить ее";
    QTest::newRow("reboot") << reboot << "device_reboot"
                            << "ККТ перезагружена, откройте соединение снова";
}

void TestProgramming::stopDropsTheConnection() {
    QFETCH(Call, stop);
    QFETCH(QString, method);
    QFETCH(QString, reason);
    Driver driver;
    driver.open();

    // A stop that fails leaves the connection as it was.
    emu::failNextCommit(method.toStdString(), 99, L"сбой");
    // An injected failure with code 99 makes the stop return -1 while the handle still reports
    // itself opened.
    QCOMPARE(run(driver.handle, stop), -1);
    QCOMPARE(libtillo_is_opened(driver.handle), 1);

    QCOMPARE(run(driver.handle, stop), 0);
    QCOMPARE(libtillo_is_opened(driver.handle), 0);
    for (int i = 0; i < 2; ++i) { // every call says so until the connection opens again
        // Setting 65587 to 0 selects the query. The query serves only to see the refusal: code 1
        // with the stop's reason appended.
        libtillo_set_param_int(driver.handle, 65587, 0);
        QCOMPARE(libtillo_query_data(driver.handle), -1);
        QCOMPARE(libtillo_error_code(driver.handle), 1);
        QCOMPARE(errorDescription(driver.handle),
                 QStringLiteral("Соединение с ККТ не установлено: ") + reason);
    }
    // After a reopen and a status query the handle works again. A plain close then gives the bare
    // message with no reason added, because the earlier stop no longer applies.
    driver.open();
    driver.queryStatus(0);
    QCOMPARE(libtillo_close(driver.handle), 0);
    libtillo_set_param_int(driver.handle, 65587, 0);
    QCOMPARE(libtillo_query_data(driver.handle), -1);
    QCOMPARE(errorDescription(driver.handle), QStringLiteral("Соединение с ККТ не установлено"));
}

// --- Device initialisation -----------------------------------------------------------------------

void TestProgramming::deviceInitialisation() {
    Driver driver;
    // makeFactoryNew is called before open, because the setting takes effect on the register made
    // at the next open.
    makeFactoryNew(driver);
    driver.open();
    const QDateTime at(QDate(2031, 7, 15), QTime(10, 20, 30), Qt::UTC);
    // The MAC address is passed in lower case, and the type 35 status query reads it back in upper
    // case.
    runAll(driver, {initDevice("0010650000777", at, {{65661, "00:1a:2b:3c:4d:5e"}})});
    QCOMPARE(queryString(driver, 16, 65559), QStringLiteral("0010650000777"));
    // The new serial number also lands in the handle's settings under SerialNumber, not only in
    // the register.
    QCOMPARE(settingsObject(driver.handle).value("SerialNumber").toString(),
             QStringLiteral("0010650000777"));
    QCOMPARE(queryString(driver, 35, 65661), QStringLiteral("00:1A:2B:3C:4D:5E"));
    // The clock may differ by up to two seconds between the call and the query.
    QVERIFY(qAbs(registerClock(driver).secsTo(at)) <= 2);
    QCOMPARE(libtillo_is_opened(driver.handle), 1);

    // Without a MAC address the one there stays; without a full reset the memory too.
    runAll(driver,
           {{libtillo_print_text, {{65536, "после"}}}, initDevice("1", at, {{65683, false}})});
    QCOMPARE(queryString(driver, 35, 65661), QStringLiteral("00:1A:2B:3C:4D:5E"));
    // Only the "после" line printed just before is listed. So initialisation with 65683 false kept
    // the printed memory, and the earlier MAC address stayed because no 65661 was passed.
    QCOMPARE(driver.printedLines(), QStringList{"после"});
}

void TestProgramming::refusedInitialisationChangesNothing_data() {
    QTest::addColumn<QByteArray>("state"); // empty: a new register
    QTest::addColumn<Call>("call");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("detail");

    const QDateTime at(QDate(2031, 7, 15), QTime(10, 20, 30), Qt::UTC);
    QTest::newRow("letters in the serial number") << QByteArray() << initDevice("12A", at) << 7
                                                  << "заводской номер «12A»: нужно от 1 до 20 цифр";
    QTest::newRow("empty serial number")
        << QByteArray() << initDevice("", at) << 7 << "заводской номер «»";
    QTest::newRow("serial number of 21 digits")
        << QByteArray() << initDevice(QString(21, '1'), at) << 7 << "нужно от 1 до 20 цифр";
    QTest::newRow("a MAC address typed in part")
        << QByteArray() << initDevice("1", at, {{65661, "00:1a::::"}}) << 7
        << "MAC-адрес «00:1a::::»: нужно шесть пар шестнадцатеричных цифр через двоеточие";
    // A 1999 date is refused with code 7, and the description names parameter 65590.
    QTest::newRow("a date the clock cannot keep")
        << QByteArray() << initDevice("1", QDateTime(QDate(1999, 12, 31), QTime(23, 0), Qt::UTC))
        << 7 << "65590";
    // Leaving out 65590 gives code 6, as a missing argument does in refusedValueChangesNothing.
    QTest::newRow("no date") << QByteArray() << Call{libtillo_init_device, {{65559, "1"}}} << 6
                             << "65590";
    // Only this row starts from a registered state file. It fails with 29 even though 65683 asks
    // for a full reset.
    QTest::newRow("a registered register")
        << closedShiftWithSale() << initDevice("1", at, {{65683, true}}) << 29
        << "ККТ зарегистрирована";
}

void TestProgramming::refusedInitialisationChangesNothing() {
    QFETCH(QByteArray, state);
    QFETCH(Call, call);
    QFETCH(int, code);
    QFETCH(QString, detail);
    Driver driver;
    // An empty state keeps the default register, whose serial number 0010650000001 is checked
    // after the refusal.
    if (!state.isEmpty())
        writeFile(driver.stateFile, state);
    driver.open();
    // The MAC address and the clock are read before the call so the test can show the refusal
    // changes neither. The serial number is compared with the fixed default instead.
    const QString mac = queryString(driver, 35, 65661);
    const QDateTime clock = registerClock(driver);

    QCOMPARE(run(driver.handle, call), -1);
    QCOMPARE(libtillo_error_code(driver.handle), code);
    const QString description = errorDescription(driver.handle);
    QVERIFY2(description.contains(detail), qPrintable(description));
    QCOMPARE(queryString(driver, 16, 65559), QStringLiteral("0010650000001"));
    QCOMPARE(queryString(driver, 35, 65661), mac);
    QVERIFY(qAbs(registerClock(driver).secsTo(clock)) <= 2);
}

void TestProgramming::fullResetClearsTheMemory() {
    Driver driver;
    makeFactoryNew(driver);
    driver.open();
    // The write, commit and cut give a full reset something to clear: a committed cliché line,
    // printed output, and a count under type 19 with 65615 0.
    runAll(driver, {writeSetting(11, newName), commitSettings, {libtillo_cut, {{65552, 0}}}});
    QCOMPARE(queryInt(driver, 42, 65614, {}), 1); // the factory logo
    QVERIFY(!driver.printedLines().isEmpty());

    // 65683 true asks for the full reset. The logo count drops to 0, the printed lines are gone,
    // the cliché returns to the old name, and even the type 19 count with 65615 0 is zeroed, which
    // a technical reset keeps.
    runAll(driver, {initDevice("2", localNow(), {{65683, true}})});
    QCOMPARE(queryInt(driver, 42, 65614, {}), 0);
    QCOMPARE(driver.printedLines(), QStringList());
    QCOMPARE(settingValue(driver, 11), oldName);
    QCOMPARE(queryInt(driver, 19, 65614, {{65615, 0}}), 0);
}

// --- Resets and the model FN ---------------------------------------------------------------------

void TestProgramming::technicalResetZeroesTheResettableResources() {
    Driver driver;
    driver.open();
    // Two cuts, with 65552 at 0 and then 1, followed by setting 1 committed as 2, bring each
    // counter checked below to 2.
    runAll(driver, {{libtillo_cut, {{65552, 0}}},
                    {libtillo_cut, {{65552, 1}}},
                    writeSetting(1, "2"),
                    commitSettings});
    // Under type 19 both 65615 values count the two cuts. The technical reset is what tells them
    // apart.
    QCOMPARE(queryInt(driver, 19, 65614, {{65615, 0}}), 2);
    QCOMPARE(queryInt(driver, 19, 65614, {{65615, 1}}), 2);
    // Two rules passed under the head and the motor.
    QCOMPARE(queryInt(driver, 21, 65614, {{65615, 1}}), 2);
    QCOMPARE(queryInt(driver, 20, 65614, {{65615, 1}, {65616, 1}}), 2);

    // libtillo_reset_settings zeroes the counters read with 65615 1 and keeps those read with 0.
    // It also returns setting 1 to its factory value of 1.
    runAll(driver, {{libtillo_reset_settings, {}}});
    QCOMPARE(queryInt(driver, 19, 65614, {{65615, 0}}), 2);
    QCOMPARE(queryInt(driver, 19, 65614, {{65615, 1}}), 0);
    QCOMPARE(queryInt(driver, 21, 65614, {{65615, 0}}), 2);
    QCOMPARE(queryInt(driver, 21, 65614, {{65615, 1}}), 0);
    QCOMPARE(queryInt(driver, 20, 65614, {{65615, 1}, {65616, 0}}), 0);
    QCOMPARE(settingValue(driver, 1), QStringLiteral("1"));
}

void TestProgramming::generalClearingKeepsTheNonNullableSums() {
    Driver driver;
    // The state gives 300 in the drawer and a 150.5 sale in the closed shift. The cut makes the
    // counter checked at the end read 1.
    writeFile(driver.stateFile, closedShiftWithSale());
    driver.open();
    runAll(driver, {{libtillo_cut, {{65552, 0}}}});
    QCOMPARE(querySum(driver, 1), 300.0);
    QCOMPARE(querySum(driver, 12), 150.5);

    // General clearing zeroes the drawer, the shift revenue and the shift sales, but the sum under
    // type 25 keeps 150.5. The cut counter still reads 1, so clearing leaves it alone.
    runAll(driver, {{libtillo_reset_summary, {}}});
    QCOMPARE(querySum(driver, 1), 0.0);                  // cash in the drawer
    QCOMPARE(querySum(driver, 12), 0.0);                 // revenue of the shift
    QCOMPARE(querySum(driver, 5, {{65545, 1}}), 0.0);    // sales of the shift
    QCOMPARE(querySum(driver, 25, {{65545, 1}}), 150.5); // non-nullable
    QCOMPARE(queryInt(driver, 19, 65614, {{65615, 1}}), 1);
}

void TestProgramming::modelFnStartsAfresh() {
    Driver driver;
    writeFile(driver.stateFile, closedShiftWithSale());
    driver.open();
    driver.queryStatus(0);
    // Before the FN is reinitialised, status shows 65591 set and 65598 equal to 3.
    QCOMPARE(libtillo_get_param_bool(driver.handle, 65591), 1);
    QCOMPARE(libtillo_get_param_int(driver.handle, 65598), 3);

    // libtillo_init_mgm clears both values. The initDevice call that follows succeeds, whereas the
    // registered state in refusedInitialisationChangesNothing was refused with 29.
    runAll(driver, {{libtillo_init_mgm, {}}});
    driver.queryStatus(0);
    QCOMPARE(libtillo_get_param_bool(driver.handle, 65591), 0);
    QCOMPARE(libtillo_get_param_int(driver.handle, 65598), 0);
    QCOMPARE(querySum(driver, 25, {{65545, 1}}), 150.5); // the register's own sums stay
    runAll(driver, {initDevice("3", localNow())});       // not registered now
}

// The operations the register refuses in some state, with [14] and the reason.
void TestProgramming::refusedInState_data() {
    QTest::addColumn<QByteArray>("state");
    QTest::addColumn<Calls>("before");
    QTest::addColumn<Call>("call");
    QTest::addColumn<QString>("detail");

    const Call resetSummary{libtillo_reset_summary, {}};
    const Call resetSettings{libtillo_reset_settings, {}};
    const Call initMgm{libtillo_init_mgm, {}};
    // The three open-shift rows share this reason text, which follows the fixed state message.
    const QString shiftOpen = QStringLiteral("смена открыта, сначала закройте ее");
    QTest::newRow("general clearing in an open shift")
        << openShift() << Calls() << resetSummary << shiftOpen;
    QTest::newRow("technical reset in an open shift")
        << openShift() << Calls() << resetSettings << shiftOpen;
    QTest::newRow("model FN in an open shift") << openShift() << Calls() << initMgm << shiftOpen;
    // With no state file, opening a non-fiscal document in before is what puts the register into
    // the refusing state.
    QTest::newRow("general clearing in a non-fiscal document")
        << QByteArray() << Calls{{libtillo_begin_nonfiscal_document, {}}} << resetSummary
        << "открыт нефискальный документ";
    // fnMembers sets the state's FN type to 1, and with that FN init_mgm is refused.
    QTest::newRow("model FN when the FN is a production one")
        << closedShiftWithSale({{"type", 1}}) << Calls() << initMgm
        << "установлен серийный ФН, а не МГМ";
}

void TestProgramming::refusedInState() {
    QFETCH(QByteArray, state);
    QFETCH(Calls, before);
    QFETCH(Call, call);
    QFETCH(QString, detail);
    Driver driver;
    if (!state.isEmpty())
        writeFile(driver.stateFile, state);
    driver.open();
    runAll(driver, before);
    // Setting 1 is changed and committed before the refused call. The final read then shows that
    // the refusal did not restore settings the way a technical reset does.
    runAll(driver, {writeSetting(1, "0"), commitSettings});

    QCOMPARE(run(driver.handle, call), -1);
    // Every row expects code 29, with its reason appended after the fixed state text.
    QCOMPARE(libtillo_error_code(driver.handle), 29);
    QCOMPARE(errorDescription(driver.handle),
             QStringLiteral("Операция невозможна в текущем состоянии ККТ: ") + detail);
    QCOMPARE(settingValue(driver, 1), QStringLiteral("0"));
}

QTEST_GUILESS_MAIN(TestProgramming)
#include "tst_tillo10_programming.moc"
