// Opening and closing the connection to the register.
#include "method_table.h"

#include "driver_log.h"
#include "errors.h"
#include "state_file.h"

namespace tillo10 {

namespace {

// Opening again while already open returns 0 without reloading the state. An unreachable device
// fails with NoLink before any state is loaded.
int open(MethodContext& context) {
    libtillo_device& device = context.device;
    if (device.opened)
        return 0;
    if (!device.settings.reachable)
        throw DeviceError(NoLink);
    // The path actually loaded is kept in openedStateFile, so later saves go to the same file even
    // if the settings change.
    const QString path = device.settings.effectiveStateFile();
    device.state = loadState(path);
    device.openedStateFile = path;
    device.opened = true;
    writeLog(QStringLiteral("libtillo_open"), 2,
             QStringLiteral("Соединение с ККТ установлено, заводской номер %1")
                 .arg(device.settings.serialNumber));
    return 0;
}

// Closing always succeeds, and a second close is harmless; the log line is written only when a
// connection was really open.
int close(MethodContext& context) {
    libtillo_device& device = context.device;
    if (device.opened)
        writeLog(QStringLiteral("libtillo_close"), 2, QStringLiteral("Соединение с ККТ закрыто"));
    device.opened = false;
    device.openedStateFile.clear();
    return 0;
}

} // namespace

void addConnectionMethods(MethodTable& table) {
    table.define("open", open);
    table.define("close", close);
}

} // namespace tillo10
