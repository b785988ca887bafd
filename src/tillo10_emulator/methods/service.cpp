// Service operations: device initialisation, the resets, the model FN, reboot and power-off.
// Reboot and power-off drop the connection once they have committed; the register forgets the
// settings and the user memory written and not committed.
#include "core/errors.h"
#include "core/parameter_ids.h"
#include "methods/query_helpers.h"
#include "register/clock.h"
#include "register/service/device_settings.h"
#include "register/device_state.h"
#include "register/hardware.h"
#include "register/service/service_resets.h"
#include "register/service/user_memory.h"

#include <QRegularExpression>

namespace tillo10 {

using namespace query;

namespace {

QString serialArgument(const MethodContext& c) {
    const QString serial = c.input.required(param::SerialNumber).toString();
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,20}$"));
    if (!digits.match(serial).hasMatch())
        throw DeviceError(
            InvalidParameter,
            QStringLiteral("заводской номер «%1»: нужно от 1 до 20 цифр").arg(quotedInput(serial)));
    return serial;
}

// The MAC address when one is given, in upper case.
std::optional<QString> macArgument(const MethodContext& c) {
    const Value* value = c.input.find(param::MacAddress);
    if (!value)
        return std::nullopt;
    const QString mac = value->toString();
    static const QRegularExpression form(QStringLiteral("^[0-9A-Fa-f]{2}(:[0-9A-Fa-f]{2}){5}$"));
    if (!form.match(mac).hasMatch())
        throw DeviceError(InvalidParameter,
                          QStringLiteral("MAC-адрес «%1»: нужно шесть пар шестнадцатеричных цифр "
                                         "через двоеточие")
                              .arg(quotedInput(mac)));
    return mac.toUpper();
}

// The factory initialisation: serial number, MAC address and clock, and with a full reset the
// register's memory cleared. Only a register that is not registered takes it.
int initDevice(MethodContext& c) {
    const QString serial = serialArgument(c);
    const std::optional<QString> mac = macArgument(c);
    const DateTime now = requiredDateTime(c, param::DateTime);
    if (loadDevice(c.db()).fiscalized)
        throw DeviceError(WrongState, QStringLiteral("ККТ зарегистрирована"));
    if (optionalBool(c, param::FullReset))
        clearRegisterMemory(c.db());
    DeviceState device = loadDevice(c.db());
    device.clockOffset = clockOffsetFor(now);
    saveDevice(c.db(), device);
    if (mac) {
        EthernetConfig config = ethernet(c.db());
        config.mac = *mac;
        setEthernet(c.db(), config);
    }
    // The serial number is the one the emulated register is set up with.
    c.afterCommit([&handle = c.device, serial] { handle.settings.serialNumber = serial; });
    return 0;
}

int resetSettings(MethodContext& c) {
    technicalReset(c.db());
    return 0;
}

int resetSummary(MethodContext& c) {
    generalClearing(c.db());
    return 0;
}

int initMgm(MethodContext& c) {
    initialiseModelFn(c.db());
    return 0;
}

// The register stops: what was written and not committed is lost, and the connection drops.
int stop(MethodContext& c, const QString& reason) {
    DeviceSettings(c.db()).discardPending();
    UserMemory(c.db()).discardPending();
    c.afterCommit([&handle = c.device, reason] { dropConnection(handle, reason); });
    return 0;
}

int reboot(MethodContext& c) {
    return stop(c, QStringLiteral("ККТ перезагружена, откройте соединение снова"));
}

int powerOff(MethodContext& c) {
    return stop(c, QStringLiteral("ККТ выключена, откройте соединение, чтобы включить ее"));
}

} // namespace

void addServiceMethods(MethodTable& table) {
    table.define("init_device", initDevice, Access::Write);
    table.define("reset_settings", resetSettings, Access::Write);
    table.define("reset_summary", resetSummary, Access::Write);
    table.define("init_mgm", initMgm, Access::Write);
    table.define("device_reboot", reboot, Access::Write);
    table.define("device_poweroff", powerOff, Access::Write);
}

} // namespace tillo10
