// The printer faults a test puts into the registers of tillo10/emulator.h: paper out, cover open.
#include "tillo10/emulator.h"

#include "api/emulator_registry.h"
#include "register/device_state.h"

namespace tillo10::emulator {

void setPaperPresent(bool present) {
    registry::changeEveryRegister([present](store::Database& db) {
        DeviceState device = loadDevice(db);
        device.paperPresent = present;
        saveDevice(db, device);
    });
}

void setCoverOpened(bool opened) {
    registry::changeEveryRegister([opened](store::Database& db) {
        DeviceState device = loadDevice(db);
        device.coverOpened = opened;
        saveDevice(db, device);
    });
}

} // namespace tillo10::emulator
