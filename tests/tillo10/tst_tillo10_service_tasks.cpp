// The operator's JSON tasks about the register itself through libtillo_process_json: the
// register's status, the external devices present or absent as the settings say, their data
// going out and coming back, and the refusals of an unknown or malformed task.
#include "driver_calls.h"
#include "driver_fixture.h"

#include <QJsonArray>

using namespace fixture;
namespace emu = tillo10::emulator;

namespace {

// Sends the operator's JSON tasks to the register through the JsonTask parameter and checks the
// answer that comes back in that same parameter after the call. init resets the emulated register,
// and each row opens a fresh Driver, runs its preparatory calls and then one task. task and
// deviceTask build the calls. outcome turns a run into compact JSON or the failure text, so each
// row compares a single string. deviceStatus picks only the "deviceStatus" object out of the
// answer.
constexpr int JsonTask = 65645;

Call task(const QString& text) {
    return {libtillo_process_json, {{JsonTask, text}}};
}

// "data" is added only when the string is non-null, so deviceTask(..., QString()) sends
// {"type":…,"deviceType":3} with no data member at all, while an empty non-null string would send
// "data":"".
Call deviceTask(const char* type, int device, const QString& data = QString()) {
    QJsonObject t{{QStringLiteral("type"), QString::fromLatin1(type)},
                  {QStringLiteral("deviceType"), device}};
    if (!data.isNull())
        t.insert(QStringLiteral("data"), data);
    return task(QString::fromUtf8(QJsonDocument(t).toJson(QJsonDocument::Compact)));
}

// The outcome of the call: its answer in compact JSON, or "[code] description".
QString outcome(Driver& driver, const Call& call) {
    // The answer is parsed and written out again in compact form, so the rows need not depend on
    // the driver's spacing: an answer "{ }" compares as "{}".
    if (run(driver.handle, call) != 0)
        return failure(driver.handle);
    const QByteArray answer = paramString(driver.handle, JsonTask).toUtf8();
    return QString::fromUtf8(QJsonDocument::fromJson(answer).toJson(QJsonDocument::Compact));
}

// On a failed call this returns an object holding only "error", so the status check prints the
// driver's error instead of merely missing the member; an answer without "deviceStatus" gives an
// empty object.
QJsonObject deviceStatus(Driver& driver) {
    if (run(driver.handle, task(QStringLiteral("{\"type\": \"getDeviceStatus\"}"))) != 0)
        return {{QStringLiteral("error"), errorDescription(driver.handle)}};
    return QJsonDocument::fromJson(paramString(driver.handle, JsonTask).toUtf8())
        .object()
        .value(QStringLiteral("deviceStatus"))
        .toObject();
}

} // namespace

class TestServiceTasks : public QObject {
    Q_OBJECT

private slots:
    // Without this reset a row would see the shift, drawer or device data left by an earlier row.
    void init() { emu::resetRegister(); }

    void deviceStatus_data();
    void deviceStatus();
    void externalDevices_data();
    void externalDevices();
    void devicesFollowTheSettings();
    void taskRefused_data();
    void taskRefused();
};

// --- The register's status --------------------------------------------------------------------

void TestServiceTasks::deviceStatus_data() {
    QTest::addColumn<Calls>("calls");
    QTest::addColumn<QString>("member");
    QTest::addColumn<QJsonValue>("value");

    const Call openShift{libtillo_open_shift, {}};
    // The register is reset before every row, so the first shift opened here is number 1.
    QTest::newRow("the model's code") << Calls() << "model" << QJsonValue(57);
    QTest::newRow("registered from the factory's example")
        << Calls() << "fiscal" << QJsonValue(true);
    QTest::newRow("no shift yet") << Calls() << "shiftState" << QJsonValue("closed");
    QTest::newRow("a shift opened") << Calls{openShift} << "shiftState" << QJsonValue("opened");
    QTest::newRow("its number") << Calls{openShift} << "shiftNumber" << QJsonValue(1);
    QTest::newRow("the drawer shut") << Calls() << "cashDrawerOpened" << QJsonValue(false);
    QTest::newRow("the drawer opened")
        << Calls{{libtillo_open_drawer, {}}} << "cashDrawerOpened" << QJsonValue(true);
    QTest::newRow("paper in") << Calls() << "paperPresent" << QJsonValue(true);
}

void TestServiceTasks::deviceStatus() {
    QFETCH(Calls, calls);
    QFETCH(QString, member);
    QFETCH(QJsonValue, value);
    Driver driver;
    driver.open();
    runAll(driver, calls);
    // The :: is needed because the member slot deviceStatus hides the helper of the same name.
    const QJsonObject status = ::deviceStatus(driver);
    // Checked before comparing, so a missing member fails with the whole status printed rather
    // than as a comparison against an undefined value.
    QVERIFY2(status.contains(member), qPrintable(QJsonDocument(status).toJson()));
    QCOMPARE(status.value(member), value);
}

// --- External devices -------------------------------------------------------------------------

// Rows: the tasks run before, the task and what it answers. The register of the default settings
// has the customer display (0) and the barcode scanner (3).
void TestServiceTasks::externalDevices_data() {
    QTest::addColumn<Calls>("before");
    QTest::addColumn<Call>("call");
    QTest::addColumn<QString>("outcome");

    const Call displayOn = deviceTask("externalDevicePowerOn", 0);
    const Call scannerOn = deviceTask("externalDevicePowerOn", 3);
    const Call scannerSends = deviceTask("externalDeviceWriteData", 3, QStringLiteral("4607"));
    const Call readScanner = deviceTask("externalDeviceReadData", 3);
    const Call readDisplay = deviceTask("externalDeviceReadData", 0);
    const QString absent = QStringLiteral("[38] Внешнее устройство не подключено к ККТ: ");
    const QString off = QStringLiteral("[29] Операция невозможна в текущем состоянии ККТ: ");

    QTest::newRow("a present device switched on") << Calls() << scannerOn << "{}";
    // Switching on a device that is already on is accepted with the same empty answer.
    QTest::newRow("switched on twice") << Calls{scannerOn} << scannerOn << "{}";
    QTest::newRow("data sent and read back")
        << Calls{scannerOn, scannerSends} << readScanner << "{\"data\":\"4607\"}";
    // Reading the scanner takes its data away: the second read answers an empty string. The
    // display row below shows that the display keeps its text instead.
    QTest::newRow("data read once")
        << Calls{scannerOn, scannerSends, readScanner} << readScanner << "{\"data\":\"\"}";
    QTest::newRow("the display keeps its text")
        << Calls{displayOn, deviceTask("externalDeviceWriteData", 0, QStringLiteral("Итог 100")),
                 readDisplay}
        << readDisplay << "{\"data\":\"Итог 100\"}";
    // Switching off and on again empties what was sent before.
    QTest::newRow("switching off clears the data")
        << Calls{scannerOn, scannerSends, deviceTask("externalDevicePowerOff", 3), scannerOn}
        << readScanner << "{\"data\":\"\"}";
    QTest::newRow("refused: reading a device switched off")
        << Calls() << readScanner << off + "устройство 3 «Сканер ШК» не активировано";
    QTest::newRow("refused: sending to a device switched off")
        << Calls() << scannerSends << off + "устройство 3 «Сканер ШК» не активировано";
    QTest::newRow("refused: sending nothing")
        << Calls{scannerOn} << deviceTask("externalDeviceWriteData", 3, QString())
        << "[7] Некорректное значение параметра: нет данных для устройства 3 «Сканер ШК»";
    QTest::newRow("refused: an absent device") << Calls() << deviceTask("externalDevicePowerOn", 1)
                                               << absent + "устройство 1 «Платежный терминал»";
    QTest::newRow("refused: data for an absent device")
        << Calls() << deviceTask("externalDeviceWriteData", 2, QStringLiteral("AT"))
        << absent + "устройство 2 «Модем»";
    QTest::newRow("refused: a device type the register does not know")
        << Calls() << deviceTask("externalDevicePowerOn", 4)
        << "[7] Некорректное значение параметра: задание JSON: «deviceType» = 4: нужно от 0 до 3";
    QTest::newRow("refused: no device type")
        << Calls() << task(QStringLiteral("{\"type\": \"externalDeviceReadData\"}"))
        << "[6] Не задан обязательный параметр: задание JSON: «deviceType»";
}

void TestServiceTasks::externalDevices() {
    QFETCH(Calls, before);
    QFETCH(Call, call);
    QFETCH(QString, outcome);
    Driver driver;
    driver.open();
    runAll(driver, before);
    // The :: reaches the helper, since the fetched local named outcome hides it.
    QCOMPARE(::outcome(driver, call), outcome);
}

// The settings say which devices the register has; a device taken away answers as absent.
void TestServiceTasks::devicesFollowTheSettings() {
    Driver driver;
    // Before any change the default settings list devices 0 and 3.
    QCOMPARE(settingsObject(driver.handle).value(QStringLiteral("ExternalDevices")),
             QJsonValue(QJsonArray{0, 3}));
    // Set before open. StateFile is given together with the device list so the driver opens its
    // own state file with only device 1 present.
    QCOMPARE(setSettings(driver.handle, {{QStringLiteral("StateFile"), driver.stateFile},
                                         {QStringLiteral("ExternalDevices"), QJsonArray{1}}}),
             0);
    driver.open();
    QCOMPARE(outcome(driver, deviceTask("externalDevicePowerOn", 1)), QStringLiteral("{}"));
    QCOMPARE(
        outcome(driver, deviceTask("externalDevicePowerOn", 3)),
        QStringLiteral("[38] Внешнее устройство не подключено к ККТ: устройство 3 «Сканер ШК»"));

    // After open, a device list holding a type outside 0 to 3 is refused with -1.
    QCOMPARE(setSettings(driver.handle, {{QStringLiteral("ExternalDevices"), QJsonArray{4}}}), -1);
}

// --- Refused tasks ----------------------------------------------------------------------------

void TestServiceTasks::taskRefused_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("outcome");

    QTest::newRow("an unknown task")
        << "{\"type\": \"launchRocket\"}"
        << "[5] Не поддерживается в данной версии эмулятора ККТ: задание JSON «launchRocket»";
    QTest::newRow("no type") << "{}"
                             << "[6] Не задан обязательный параметр: задание JSON: «type»";
    QTest::newRow("not JSON") << "status?"
                              << "[7] Некорректное значение параметра: задание JSON: ошибка JSON "
                                 "в позиции 1: illegal value";
}

void TestServiceTasks::taskRefused() {
    QFETCH(QString, text);
    QFETCH(QString, outcome);
    Driver driver;
    driver.open();
    // As in externalDevices, the :: avoids the fetched local named outcome.
    QCOMPARE(::outcome(driver, task(text)), outcome);
}

QTEST_GUILESS_MAIN(TestServiceTasks)
#include "tst_tillo10_service_tasks.moc"
