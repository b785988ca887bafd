// The operator's JSON tasks about the register itself: its status, and the external devices
// connected to it. A device the settings do not connect is absent: every task for it fails with
// DeviceAbsent.
#include "core/errors.h"
#include "methods/json_tasks.h"
#include "register/clock.h"
#include "register/device_state.h"
#include "register/fiscal_storage.h"
#include "register/models.h"
#include "register/service/external_devices.h"
#include "register/shift.h"

namespace tillo10 {

namespace {

// Only Open and Expired have their own text; every other state value, including one outside the
// enum, reads as "closed".
QString shiftStateText(int state) {
    switch (state) {
    case ShiftInfo::Open:
        return QStringLiteral("opened");
    case ShiftInfo::Expired:
        return QStringLiteral("expired");
    }
    return QStringLiteral("closed");
}

// What the register reports about itself and its FN, its shift and its hardware.
QJsonObject getDeviceStatus(MethodContext& c, const QJsonObject&) {
    // The time is the register's own clock, the computer's time plus the stored clockOffset, so
    // the shift state below is judged at that moment and not at the computer's time.
    const DeviceState device = loadDevice(c.db());
    const DateTime now = registerNow(device.clockOffset);
    FnArchive fn(c.db());
    const ShiftInfo shift = currentShift(fn, now);
    // An unknown model code in the settings falls back to the default model, whose entry is
    // dereferenced unchecked, so findModel must always know DefaultModelCode.
    const ModelInfo* model = findModel(c.settings().model);
    if (!model)
        model = findModel(DefaultModelCode);
    const QJsonObject status{
        {QStringLiteral("model"), model->code},
        {QStringLiteral("modelName"), model->name},
        {QStringLiteral("serialNumber"), c.settings().serialNumber},
        {QStringLiteral("firmwareVersion"), model->firmware},
        {QStringLiteral("currentDateTime"), Value::ofDateTime(now).toString()},
        {QStringLiteral("fiscal"), device.fiscalized},
        {QStringLiteral("fnPresent"), device.fnPresent},
        {QStringLiteral("fnFiscal"), device.fnFiscalized},
        {QStringLiteral("fnNumber"), fn.storage().serialNumber},
        {QStringLiteral("lastDocumentNumber"), fn.lastNumber()},
        {QStringLiteral("shiftState"), shiftStateText(shift.state)},
        {QStringLiteral("shiftNumber"), shift.number},
        {QStringLiteral("receiptType"), device.receiptState},
        {QStringLiteral("paperPresent"), device.paperPresent},
        {QStringLiteral("coverOpened"), device.coverOpened},
        {QStringLiteral("cashDrawerOpened"), device.drawerOpened},
        {QStringLiteral("blocked"), device.blocked},
    };
    // The operator receives the status nested under the single key "deviceStatus".
    return {{QStringLiteral("deviceStatus"), status}};
}

// The device type the task names, once the settings say the register has that device.
int presentDevice(const MethodContext& c, const QJsonObject& task) {
    // The checks run in a fixed order: a missing "deviceType" gives MissingParameter, then
    // integer() bounds it to 0 … ExternalDeviceTypes − 1, and only a type in range is checked
    // against the settings.
    const TaskObject t(task);
    if (!t.has("deviceType"))
        throw DeviceError(MissingParameter, QStringLiteral("задание JSON: «deviceType»"));
    const int type = t.integer("deviceType", 0, ExternalDeviceTypes - 1);
    // A type in range that the settings do not connect fails with DeviceAbsent, and the message
    // carries both its number and its name.
    if (!c.settings().hasExternalDevice(type))
        throw DeviceError(
            DeviceAbsent,
            QStringLiteral("устройство %1 «%2»").arg(type).arg(externalDeviceName(type)));
    return type;
}

QJsonObject externalDevicePowerOn(MethodContext& c, const QJsonObject& task) {
    // The device type is validated before ExternalDevices touches the database, so an absent
    // device changes nothing.
    ExternalDevices(c.db()).powerOn(presentDevice(c, task));
    return {};
}

QJsonObject externalDevicePowerOff(MethodContext& c, const QJsonObject& task) {
    ExternalDevices(c.db()).powerOff(presentDevice(c, task));
    return {};
}

QJsonObject externalDeviceWriteData(MethodContext& c, const QJsonObject& task) {
    // The type is resolved first, so an absent device fails before the "data" field is ever read.
    const int type = presentDevice(c, task);
    ExternalDevices(c.db()).write(type, TaskObject(task).text("data"));
    return {};
}

QJsonObject externalDeviceReadData(MethodContext& c, const QJsonObject& task) {
    // Whatever ExternalDevices::read returns for the validated device is sent back under the key
    // "data".
    return {{QStringLiteral("data"), ExternalDevices(c.db()).read(presentDevice(c, task))}};
}

} // namespace

// These names are the JSON task names the operator sends, and each maps to one handler above.
void addServiceTasks(JsonTaskTable& table) {
    table.define(QStringLiteral("getDeviceStatus"), getDeviceStatus);
    table.define(QStringLiteral("externalDevicePowerOn"), externalDevicePowerOn);
    table.define(QStringLiteral("externalDevicePowerOff"), externalDevicePowerOff);
    table.define(QStringLiteral("externalDeviceWriteData"), externalDeviceWriteData);
    table.define(QStringLiteral("externalDeviceReadData"), externalDeviceReadData);
}

} // namespace tillo10
