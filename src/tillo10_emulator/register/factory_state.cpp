/*
 * Fills an empty database with a register as it leaves the factory, and registers it if asked.
 * writeFactoryState writes the device row, an empty FN, a print test as the last document, the
 * logo, three power sources and Ethernet. writeNewRegister builds on it, and resetToNewRegister
 * clears all tables first.
 */
#include "register/factory_state.h"

#include "register/clock.h"
#include "register/device_state.h"
#include "register/fiscal_data/example_registration.h"
#include "register/fiscal_storage.h"
#include "register/hardware.h"
#include "register/memory.h"
#include "register/printout.h"
#include "store/schema.h"

namespace tillo10 {

void writeFactoryState(store::Database& db) {
    insertDevice(db, DeviceState());
    FnArchive::install(db, FiscalStorage());
    // The register's print test, made before it left the factory.
    setLastDocument(
        db, {
                {QStringLiteral("ТЕСТ ПЕЧАТИ"), 2, true, true, 0, 0},
                {QStringLiteral("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"), 1, false, false, 0, 0},
                {QStringLiteral("abcdefghijklmnopqrstuvwxyz 0123456789"), 1, false, false, 0, 0},
                {QStringLiteral("ТЕСТ ЗАВЕРШЕН"), 1, false, true, 1, 2},
            });
    setPictures(db, {{256, 64}}); // the factory logo
    setPowerSource(db, 0, {false, false, true, 24.0, 0});
    setPowerSource(db, 1, {false, false, true, 3.05, 100});
    setPowerSource(db, 2, {false, false, true, 7.4, 100});
    setEthernet(db, EthernetConfig());
}

void writeNewRegister(store::Database& db, const NewRegister& kind) {
    writeFactoryState(db);
    // Registration reads the device row just written, because its time comes from the stored clock
    // offset, which is 0 in the factory state.
    if (kind.registered)
        registerWithExampleData({db, registerNow(loadDevice(db).clockOffset)},
                                {kind.serialNumber, kind.firmware});
}

void resetToNewRegister(store::Database& db, const NewRegister& kind) {
    // Clearing must come first, since writeFactoryState inserts rows into what it expects to be an
    // empty database.
    store::clearAllTables(db);
    writeNewRegister(db, kind);
}

} // namespace tillo10
