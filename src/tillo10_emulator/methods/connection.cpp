// Opening and closing the connection to the register: the register's database is opened (made,
// brought up to date or imported on the way) and kept for the calls until the connection closes.
#include "methods/method_table.h"

#include "driver/driver_log.h"
#include "core/errors.h"
#include "register/printing/tape.h"
#include "store/register_file.h"

namespace tillo10 {

namespace {

int open(MethodContext& context) {
    libtillo_device& device = context.device;
    if (device.opened())
        return 0;
    if (!device.settings.reachable)
        throw DeviceError(NoLink);
    auto db =
        store::openRegister(device.settings.effectiveStateFile(), device.settings.legacyStateFile(),
                            device.settings.newRegister());
    {
        store::Transaction transaction(*db, store::Transaction::Write);
        cutTapeToCommitted(*db, device.settings.effectiveTapeFile());
        transaction.commit();
    }
    device.db = std::move(db);
    device.openedFor.start();
    device.connectionDropped.clear();
    writeLog(QStringLiteral("libtillo_open"), 2,
             QStringLiteral("Соединение с ККТ установлено, заводской номер %1")
                 .arg(device.settings.serialNumber));
    return 0;
}

int close(MethodContext& context) {
    libtillo_device& device = context.device;
    if (device.opened())
        writeLog(QStringLiteral("libtillo_close"), 2, QStringLiteral("Соединение с ККТ закрыто"));
    closeConnection(device);
    return 0;
}

} // namespace

void addConnectionMethods(MethodTable& table) {
    table.define("open", open, Access::None);
    table.define("close", close, Access::None);
}

} // namespace tillo10
