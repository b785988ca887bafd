// The register's service operations through the driver interface: low-level commands and the
// answers of each subsystem (readable also when the register refuses the command), the firmware
// read back in records and flashed from a file, the cash drawer and its state, the buzzer, the
// driver's log; a failure inside each call that changes the register leaves it as it was.
#include "driver_calls.h"
#include "driver_fixture.h"
#include "register_states.h"

#include <QCryptographicHash>
#include <QDir>

using namespace fixture;
namespace emu = tillo10::emulator;

namespace {

// Builds a run_command call with the text in 65557 and the subsystem in 65646. The extra arguments
// are appended after these two, so a caller can add the wait time 65556 and the no-answer flag
// 65561.
Call command(const QString& text, int subsystem, QList<Arg> more = {}) {
    return {libtillo_run_command, QList<Arg>{{65557, text}, {65646, subsystem}} + more};
}
// The firmware file travels in 65585; an empty path is passed as given.
Call flash(const QString& path) {
    return {libtillo_flash_firmware, {{65585, path}}};
}
// Only the pulse parameters the row names are set; with none, the drawer opens with no pulse
// parameters set by the test.
Call openDrawer(QList<Arg> pulses = {}) {
    return {libtillo_open_drawer, pulses};
}
const Call openShift{libtillo_open_shift, {}};

// Each call must return 0, and the failure message carries the driver's error description. A
// failing call ends runAll there and records the test failure.
void runAll(Driver& driver, const Calls& calls) {
    for (const Call& call : calls)
        QVERIFY2(run(driver.handle, call) == 0, qPrintable(errorDescription(driver.handle)));
}

// Produces "[code] description", the form the data rows expect, for example "[7] Некорректное
// значение параметра: …".
QString failure(Driver& driver) {
    return QStringLiteral("[%1] %2")
        .arg(libtillo_error_code(driver.handle))
        .arg(errorDescription(driver.handle));
}

// Gives "ok" when the call returns 0, otherwise the failure text, so one comparison covers both
// success and the exact error.
QString outcome(Driver& driver, const Call& call) {
    return run(driver.handle, call) == 0 ? QStringLiteral("ok") : failure(driver);
}

// Holds one read of the firmware. end is 1 after the last record, -1 if begin_read_records failed
// and -2 if end_read_records failed. endErrorCode stays -1 until an error code is read.
struct Reading {
    QList<QByteArray> records;
    int end = 0; // what read_next_record gave after the last record
    int endErrorCode = -1;
    QByteArray image() const {
        QByteArray joined;
        for (const QByteArray& record : records)
            joined += record;
        return joined;
    }
};

// The firmware read as records of at most `size` bytes (none set when 0).
Reading readFirmware(Driver& driver, int size = 2048) {
    // 65668 is set to 3 before each reading. A size of 0 leaves 65718 unset, and the "no size" row
    // shows the reading then uses 2048 bytes a record. Records are collected from 65719 while
    // read_next_record returns 0.
    Reading reading;
    libtillo_set_param_int(driver.handle, 65668, 3);
    if (size != 0)
        libtillo_set_param_int(driver.handle, 65718, size);
    if (libtillo_begin_read_records(driver.handle) != 0) {
        reading.end = -1;
        reading.endErrorCode = libtillo_error_code(driver.handle);
        return reading;
    }
    while ((reading.end = libtillo_read_next_record(driver.handle)) == 0)
        reading.records << paramBytes(driver.handle, 65719);
    reading.endErrorCode = libtillo_error_code(driver.handle);
    if (libtillo_end_read_records(driver.handle) != 0)
        reading.end = -2;
    return reading;
}

// Compares images as short SHA-256 hex strings, so a failed comparison prints a digest rather than
// tens of kilobytes.
QByteArray digest(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// A file of `size` bytes that look like code.
QString firmwareFile(const QString& folder, const QString& name, int size) {
    // Byte i is (i*131 + i/7) & 0xFF; for example i = 8 gives (1048 + 1) & 255 = 25. The content
    // is fixed by the size alone, so two files of one size are equal.
    QByteArray content(size, '\0');
    for (int i = 0; i < size; ++i)
        content[i] = static_cast<char>((i * 131 + i / 7) & 0xFF);
    const QString path = QDir(folder).filePath(name);
    writeFile(path, content);
    return path;
}

QByteArray fileContent(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

// The status query refreshes 65593 before it is read.
bool drawerOpened(Driver& driver) {
    driver.queryStatus(0);
    return libtillo_get_param_bool(driver.handle, 65593) != 0;
}

// What of the register the calls below change, as the interface shows it: the firmware, the drawer.
QStringList registerState(Driver& driver) {
    // Returns the firmware digest, its record count and the drawer state. Two equal lists mean the
    // register looks unchanged through the interface.
    const Reading reading = readFirmware(driver);
    return {QString::fromLatin1(digest(reading.image())), QString::number(reading.records.size()),
            drawerOpened(driver) ? QStringLiteral("drawer open") : QStringLiteral("drawer shut")};
}

} // namespace

class TestLowLevel : public QObject {
    Q_OBJECT

private slots:
    // Each test starts from the factory firmware, a shut drawer and no pending faults or
    // overrides.
    void init() { emu::resetRegister(); }

    void commandAnswered_data();
    void commandAnswered();
    void answerReadableAfterRefusal();

    void factoryFirmwareInRecords_data();
    void factoryFirmwareInRecords();
    void flashedFirmwareReadBack();
    void flashRefused_data();
    void flashRefused();
    void readingThatFails_data();
    void readingThatFails();

    void drawerOpenedUntilShut_data();
    void drawerOpenedUntilShut();
    void beep_data();
    void beep();
    void logFollowsTheSettings();

    void failedCommitLeavesTheRegister_data();
    void failedCommitLeavesTheRegister();
};

// --- Low-level commands ---------------------------------------------------------------------

// Rows: the command text, its subsystem, whether the driver waits for the answer; the answer and
// the outcome.
void TestLowLevel::commandAnswered_data() {
    // Hex pieces are read regardless of case and echoed in uppercase with single blanks. "#" sends
    // the text's bytes, and single digits become two-digit bytes, so "  1   a " gives "01 0A". The
    // answer's first byte is 00 on success, 01 for an unknown command and 02 for unexpected data.
    // With noAnswer set the answer is empty and even a refusal reports "ok".
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("subsystem");
    QTest::addColumn<bool>("noAnswer");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("outcome");

    const QString refused = QStringLiteral("[36] ККТ ответила на команду ошибкой: ");
    const QString invalid = QStringLiteral("[7] Некорректное значение параметра: ");
    QTest::newRow("transport sends the packet back") << "A5 00 ff" << 194 << false << "A5 00 FF"
                                                     << "ok";
    QTest::newRow("transport: a text command") << "#ping" << 194 << false << "70 69 6E 67"
                                               << "ok";
    QTest::newRow("transport: single digits and runs of blanks")
        << "  1   a " << 194 << false << "01 0A"
        << "ok";
    QTest::newRow("fiscal core: the state of a new register")
        << "01" << 195 << false << "00 00 00 00 00 17 00 00 01 00 00 00"
        << "ok";
    QTest::newRow("fiscal core: the FN's serial number")
        << "02" << 195 << false << "00 39 39 39 39 30 37 38 39 30 30 30 30 34 33 31 32"
        << "ok";
    QTest::newRow("system core: model and firmware version")
        << "01" << 197 << false << "00 39 35 2E 38 2E 31 38"
        << "ok";
    QTest::newRow("system core: the serial number")
        << "02" << 197 << false << "00 30 30 31 30 36 35 30 30 30 30 30 30 31"
        << "ok";
    QTest::newRow("fiscal core: unknown command")
        << "7f" << 195 << false << "01" << refused + "ответ 01: подсистема 195 не знает команды 7F";
    QTest::newRow("system core: a text is an unknown command")
        << "#VER" << 197 << false << "01"
        << refused + "ответ 01: подсистема 197 не знает команды 56";
    QTest::newRow("system core: data the command does not take")
        << "02 00 00" << 197 << false << "02"
        << refused + "ответ 02: команда 02 подсистемы 197 не принимает данных, а получила 2 байт";
    QTest::newRow("without waiting, a refusal is not heard") << "7F" << 195 << true << ""
                                                             << "ok";
    QTest::newRow("without waiting, no answer") << "01" << 197 << true << ""
                                                << "ok";
    QTest::newRow("unknown subsystem")
        << "01" << 200 << false << ""
        << invalid + "подсистемы 200 в ККТ нет: есть 194 (транспорт), 195 (фискальное ядро) и "
                     "197 (системное ядро)";
    QTest::newRow("a piece that is no byte")
        << "  zz 1FF " << 194 << false << ""
        << invalid + "команда «  zz 1FF »: «zz» - не байт; нужны шестнадцатеричные байты через "
                     "пробел или «#» и текст";
    QTest::newRow("a piece above 255")
        << "1FF" << 194 << false << ""
        << invalid + "команда «1FF»: «1FF» - не байт; нужны шестнадцатеричные байты через "
                     "пробел или «#» и текст";
    QTest::newRow("empty command") << "" << 194 << false << "" << invalid + "пустая команда";
    QTest::newRow("blank command") << "   " << 195 << false << "" << invalid + "пустая команда";
    QTest::newRow("a # without text")
        << "#" << 194 << false << "" << invalid + "пустая команда: после «#» нет текста";
}

// ::outcome names the file's helper, which the local QString outcome would otherwise hide. Every
// row waits up to 65556 = 5000 and passes its noAnswer flag in 65561.
void TestLowLevel::commandAnswered() {
    QFETCH(QString, text);
    QFETCH(int, subsystem);
    QFETCH(bool, noAnswer);
    QFETCH(QString, answer);
    QFETCH(QString, outcome);
    Driver driver;
    driver.open();
    QCOMPARE(::outcome(driver, command(text, subsystem, {{65556, 5000}, {65561, noAnswer}})),
             outcome);
    QCOMPARE(paramString(driver.handle, 65558), answer);
}

// The answer of a refused command stays readable; the next call's results replace it.
void TestLowLevel::answerReadableAfterRefusal() {
    // A refusal leaves its answer "01" readable until the next call replaces it. Here the call to
    // subsystem 200, refused by the driver, leaves none.
    Driver driver;
    driver.open();
    QCOMPARE(run(driver.handle, command("7F", 195)), -1);
    QCOMPARE(paramString(driver.handle, 65558), QStringLiteral("01"));
    QCOMPARE(run(driver.handle, command("01", 200)), -1);
    QCOMPARE(paramString(driver.handle, 65558), QString());

    // A failure injected before the register is asked leaves no answer; one at the commit the
    // answer the register gave.
    emu::failNextCall("run_command", 99, L"сбой");
    // failNextCall fails before the register is asked, so no answer exists. failNextCommit fails
    // after the transport echoed "A5", so that answer stays readable.
    QCOMPARE(run(driver.handle, command("A5", 194)), -1);
    QCOMPARE(paramString(driver.handle, 65558), QString());
    emu::failNextCommit("run_command", 99, L"сбой");
    QCOMPARE(run(driver.handle, command("A5", 194)), -1);
    QCOMPARE(paramString(driver.handle, 65558), QStringLiteral("A5"));

    // The wait time 65556 must lie from 0 to 2147483647; -1 is refused as an invalid value.
    QCOMPARE(outcome(driver, command("01", 195, {{65556, -1}})),
             QStringLiteral("[7] Некорректное значение параметра: 65556 = -1 (допустимо от 0 "
                            "до 2147483647)"));
}

// --- Firmware ---------------------------------------------------------------------------------

void TestLowLevel::factoryFirmwareInRecords_data() {
    // The factory image is 40000 bytes. At 2048 a record that is 19 full records plus 40000 -
    // 38912 = 1088 bytes, 20 in all; at 1000 it is exactly 40 full records.
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("lastRecord");

    QTest::newRow("2048 bytes a record") << 2048 << 20 << 40000 - 19 * 2048;
    QTest::newRow("no size: 2048 bytes a record") << 0 << 20 << 40000 - 19 * 2048;
    QTest::newRow("1000 bytes a record") << 1000 << 40 << 1000;
    QTest::newRow("a byte a record") << 1 << 40000 << 1;
}

void TestLowLevel::factoryFirmwareInRecords() {
    QFETCH(int, size);
    QFETCH(int, records);
    QFETCH(int, lastRecord);
    Driver driver;
    driver.open();
    const Reading reading = readFirmware(driver, size);
    QCOMPARE(reading.end, 1);
    QCOMPARE(reading.endErrorCode, 0);
    QCOMPARE(reading.records.size(), records);
    QCOMPARE(reading.records.last().size(), lastRecord);
    const QByteArray image = reading.image();
    QCOMPARE(image.size(), 40000);
    // The image starts with a fixed text header, encoded as UTF-8.
    QVERIFY(image.startsWith(QStringLiteral("TILLO-FW\n57\nТилло 10Ф\n5.8.18\n").toUtf8()));
    // Always the same image for the model, whatever the size of its records.
    QCOMPARE(digest(image), digest(readFirmware(driver, 2048).image()));
    // After the end, the end again.
    libtillo_set_param_int(driver.handle, 65668, 3);
    // After the last record, read_next_record keeps returning 1, not an error, until the reading
    // is ended.
    QCOMPARE(libtillo_begin_read_records(driver.handle), 0);
    while (libtillo_read_next_record(driver.handle) == 0) {
    }
    QCOMPARE(libtillo_read_next_record(driver.handle), 1);
    QCOMPARE(libtillo_end_read_records(driver.handle), 0);
}

void TestLowLevel::flashedFirmwareReadBack() {
    // A file of 3*2048 + 17 = 6161 bytes reads back as 3 full records and one of 17 bytes. The
    // later driver shares the folder and so the stored register: it sees the flashed image and the
    // second flash. resetRegister brings back the factory image.
    Driver driver;
    driver.open();
    const QByteArray factory = readFirmware(driver).image();
    const QString path =
        firmwareFile(driver.temp.path(), QStringLiteral("прошивка 10.4.bin"), 3 * 2048 + 17);
    runAll(driver, {flash(path)});

    const Reading reading = readFirmware(driver);
    QCOMPARE(reading.records.size(), 4);
    QCOMPARE(reading.records.last().size(), 17);
    QCOMPARE(reading.image(), fileContent(path));

    // The register keeps it: another program reads it; a second flash replaces it; a new
    // register runs the factory image.
    Driver later(driver.temp.path());
    later.open();
    QCOMPARE(readFirmware(later).image(), fileContent(path));
    const QString other = firmwareFile(driver.temp.path(), QStringLiteral("small.bin"), 5);
    runAll(driver, {flash(other)});
    QCOMPARE(readFirmware(later).image(), fileContent(other));
    emu::resetRegister();
    QCOMPARE(readFirmware(driver).image(), factory);
}

void TestLowLevel::flashRefused_data() {
    // The expected text may hold "%1", which the test replaces with the full path it builds from
    // the file name.
    QTest::addColumn<Calls>("before");
    QTest::addColumn<QString>("file"); // made by the test in its folder, by name
    QTest::addColumn<QString>("error");

    const QString invalid = QStringLiteral("[7] Некорректное значение параметра: ");
    QTest::newRow("missing file") << Calls() << "нет.bin" << invalid + "файл ПО «%1» не найден";
    QTest::newRow("no file named") << Calls() << "" << invalid + "не задан файл ПО";
    QTest::newRow("a folder") << Calls() << "folder" << invalid + "файл ПО «%1» не найден";
    QTest::newRow("empty file") << Calls() << "empty.bin" << invalid + "файл ПО «%1» пуст";
    QTest::newRow("a file larger than the register takes")
        << Calls() << "large.bin"
        << invalid + "файл ПО «%1» слишком велик: допустимо до 16777216 байт";
    QTest::newRow("an open shift")
        << Calls{openShift} << "ok.bin"
        << "[29] Операция невозможна в текущем состоянии ККТ: смена открыта, сначала закройте ее";
}

// The folder gets a directory, an empty file, a file one byte over the 16777216-byte limit and a
// valid 100-byte file. The open-shift row refuses that valid file. An empty name stays an empty
// path, since joining it with the folder would name the folder itself. A refused flash must leave
// the firmware image unchanged.
void TestLowLevel::flashRefused() {
    QFETCH(Calls, before);
    QFETCH(QString, file);
    QFETCH(QString, error);
    Driver driver;
    driver.open();
    const QString folder = driver.temp.path();
    QVERIFY(QDir(folder).mkdir(QStringLiteral("folder")));
    writeFile(QDir(folder).filePath("empty.bin"), QByteArray());
    writeFile(QDir(folder).filePath("large.bin"), QByteArray(16 * 1024 * 1024 + 1, '\x5A'));
    firmwareFile(folder, "ok.bin", 100);
    runAll(driver, before);
    const QByteArray firmware = readFirmware(driver).image();
    const QString path = file.isEmpty() ? QString() : QDir(folder).filePath(file);

    QCOMPARE(outcome(driver, flash(path)),
             error.contains(QLatin1String("%1")) ? error.arg(path) : error);
    QCOMPARE(readFirmware(driver).image(), firmware);
}

// Rows: what happens before a record is read; the outcome of reading it.
void TestLowLevel::readingThatFails_data() {
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("outcome");

    QTest::newRow("no reading begun")
        << "none"
        << "[7] Некорректное значение параметра: чтение записей не начато";
    QTest::newRow("the reading ended")
        << "end"
        << "[7] Некорректное значение параметра: чтение записей не начато";
    QTest::newRow("the connection closed") << "close"
                                           << "[1] Соединение с ККТ не установлено";
    QTest::newRow("a record size the register does not give")
        << "size 2049"
        << "[7] Некорректное значение параметра: 65718 = 2049 (допустимо от 1 до 2048)";
    QTest::newRow("a negative record size") << "size -5"
                                            << "[7] Некорректное значение параметра: 65718 = -5 "
                                               "(допустимо от 1 до 2048)";
}

// A failure is a negative result with its error, never the end of the records.
void TestLowLevel::readingThatFails() {
    // Size rows fail already at begin_read_records, because 65718 must lie from 1 to 2048;
    // step.mid(5) takes the number after "size ". The other rows read one record and then end the
    // reading or close the connection, or do nothing. The next read_next_record must give -1,
    // never the end value 1. An ended reading reports the same "not begun" error as one never
    // started.
    QFETCH(QString, step);
    QFETCH(QString, outcome);
    Driver driver;
    driver.open();
    if (step.startsWith(QLatin1String("size "))) {
        libtillo_set_param_int(driver.handle, 65668, 3);
        libtillo_set_param_int(driver.handle, 65718, step.mid(5).toInt());
        QCOMPARE(libtillo_begin_read_records(driver.handle), -1);
        QCOMPARE(failure(driver), outcome);
        return;
    }
    if (step != QLatin1String("none")) {
        libtillo_set_param_int(driver.handle, 65668, 3);
        QCOMPARE(libtillo_begin_read_records(driver.handle), 0);
        QCOMPARE(libtillo_read_next_record(driver.handle), 0);
        if (step == QLatin1String("end"))
            QCOMPARE(libtillo_end_read_records(driver.handle), 0);
        else
            QCOMPARE(libtillo_close(driver.handle), 0);
    }
    QCOMPARE(libtillo_read_next_record(driver.handle), -1);
    QCOMPARE(failure(driver), outcome);
}

// --- Drawer and buzzer ------------------------------------------------------------------------

void TestLowLevel::drawerOpenedUntilShut_data() {
    // Pulse count 65555 must lie from 1 to 255, and times 65553 and 65554 from 1 to 65535. Each
    // bad row names the first parameter out of range.
    QTest::addColumn<Call>("call");
    QTest::addColumn<QString>("outcome");

    const QString invalid = QStringLiteral("[7] Некорректное значение параметра: ");
    QTest::newRow("opened") << openDrawer() << "ok";
    QTest::newRow("opened by pulses") << openDrawer({{65555, 3}, {65553, 50}, {65554, 70}}) << "ok";
    QTest::newRow("the longest pulses")
        << openDrawer({{65555, 255}, {65553, 65535}, {65554, 65535}}) << "ok";
    QTest::newRow("no pulse") << openDrawer({{65555, 0}})
                              << invalid + "65555 = 0 (допустимо от 1 до 255)";
    QTest::newRow("an on-time of 0")
        << openDrawer({{65553, 0}}) << invalid + "65553 = 0 (допустимо от 1 до 65535)";
    QTest::newRow("an off-time too long")
        << openDrawer({{65554, 65536}}) << invalid + "65554 = 65536 (допустимо от 1 до 65535)";
}

// After a successful open, both the full status and the short status 41 report the drawer in
// 65593. The state lives in the register, so a second driver on the same folder sees it.
// emu::setDrawerOpened stands for the cashier and is seen through both handles.
void TestLowLevel::drawerOpenedUntilShut() {
    QFETCH(Call, call);
    QFETCH(QString, outcome);
    Driver driver;
    driver.open();
    QVERIFY(!drawerOpened(driver));
    QCOMPARE(::outcome(driver, call), outcome);
    const bool opened = outcome == QLatin1String("ok");
    QCOMPARE(drawerOpened(driver), opened);
    driver.queryStatus(41); // the short status shows it too
    QCOMPARE(libtillo_get_param_bool(driver.handle, 65593) != 0, opened);

    // It stays open, for another program too, until the cashier shuts it.
    Driver later(driver.temp.path());
    later.open();
    QCOMPARE(drawerOpened(later), opened);
    emu::setDrawerOpened(false);
    QVERIFY(!drawerOpened(driver));
    emu::setDrawerOpened(true);
    QVERIFY(drawerOpened(later));
}

void TestLowLevel::beep_data() {
    QTest::addColumn<Call>("call");
    QTest::addColumn<QString>("outcome");

    const QString invalid = QStringLiteral("[7] Некорректное значение параметра: ");
    // Frequency 65550 and duration 65551 must each lie from 1 to 65535. With neither set, the
    // register's own beep sounds.
    const auto sound = [](QList<Arg> args) { return Call{libtillo_beep, args}; };
    QTest::newRow("the register's own beep") << sound({}) << "ok";
    QTest::newRow("a sound") << sound({{65550, 2000}, {65551, 300}}) << "ok";
    QTest::newRow("the extremes") << sound({{65550, 1}, {65551, 65535}}) << "ok";
    QTest::newRow("no frequency") << sound({{65550, 0}})
                                  << invalid + "65550 = 0 (допустимо от 1 до 65535)";
    QTest::newRow("too long") << sound({{65550, 1000}, {65551, 999999999}})
                              << invalid + "65551 = 999999999 (допустимо от 1 до 65535)";
}

void TestLowLevel::beep() {
    QFETCH(Call, call);
    QFETCH(QString, outcome);
    Driver driver;
    driver.open();
    QCOMPARE(::outcome(driver, call), outcome);
}

// The log goes to the file the settings applied last name, made with its folder when missing.
void TestLowLevel::logFollowsTheSettings() {
    // libtillo_log_write takes no handle and writes to the log file named by the settings applied
    // last. The first message goes to driver.logFile. After setSettings the DEBUG message goes
    // only to the new file, whose missing folder is created.
    Driver driver;
    const QString other = driver.temp.filePath(QStringLiteral("журналы/драйвер.log"));
    QCOMPARE(libtillo_log_write(L"tillo_t", LIBTILLO_LOG_INFO, L"первый"), 0);
    QCOMPARE(setSettings(driver.handle, {{QStringLiteral("StateFile"), driver.stateFile},
                                         {QStringLiteral("LogFile"), other}}),
             0);
    QCOMPARE(libtillo_log_write(L"tillo_t", LIBTILLO_LOG_DEBUG, L"второй"), 0);
    QVERIFY(fileContent(driver.logFile).contains(QStringLiteral("[tillo_t] первый").toUtf8()));
    QVERIFY(!fileContent(driver.logFile).contains(QStringLiteral("второй").toUtf8()));
    QVERIFY(fileContent(other).contains(QStringLiteral("DEBUG [tillo_t] второй").toUtf8()));

    // A log that cannot be written: the call says so.
    QVERIFY(QDir(driver.temp.path()).mkdir(QStringLiteral("folder.log")));
    QCOMPARE(setSettings(driver.handle,
                         {{QStringLiteral("LogFile"), driver.temp.filePath("folder.log")}}),
             0);
    QCOMPARE(libtillo_log_write(L"tillo_t", LIBTILLO_LOG_ERROR, L"никуда"), -1);
}

// --- A call that fails inside -----------------------------------------------------------------

void TestLowLevel::failedCommitLeavesTheRegister_data() {
    QTest::addColumn<Call>("call");
    QTest::addColumn<QString>("method");

    // The file name "new.bin" is replaced in the test by the path of a 3000-byte file it creates
    // in its folder.
    QTest::newRow("firmware flashed") << flash(QStringLiteral("new.bin")) << "flash_firmware";
    QTest::newRow("drawer opened") << openDrawer() << "open_drawer";
    QTest::newRow("drawer opened by pulses")
        << openDrawer({{65555, 2}, {65553, 10}, {65554, 10}}) << "open_drawer";
}

void TestLowLevel::failedCommitLeavesTheRegister() {
    QFETCH(Call, call);
    QFETCH(QString, method);
    Driver driver;
    driver.open();
    // Only argument 65585 is rewritten, from a bare name to a real file path, so the flash itself
    // would succeed.
    for (Arg& arg : call.args)
        if (arg.id == 65585) // the file of the test's folder
            arg.value = firmwareFile(driver.temp.path(), arg.value.toString(), 3000);
    const QStringList before = registerState(driver);

    // The fault is injected at the commit of the named method. The call must fail with exactly the
    // injected code and text, and the firmware digest, record count and drawer state must all
    // match the state taken before.
    emu::failNextCommit(method.toStdString(), 99, L"сбой записи");
    QCOMPARE(outcome(driver, call), QStringLiteral("[99] сбой записи"));
    QCOMPARE(registerState(driver), before);
}

QTEST_GUILESS_MAIN(TestLowLevel)
#include "tst_tillo10_low_level.moc"
