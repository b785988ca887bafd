// What a test does to the registers' hardware through tillo10/emulator.h: the printer's paper out
// and cover open, the cash drawer shut or opened by hand.
#include "tillo10/emulator.h"

#include "driver/emulator_registry.h"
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

void setDrawerOpened(bool opened) {
    registry::changeEveryRegister([opened](store::Database& db) {
        DeviceState device = loadDevice(db);
        device.drawerOpened = opened;
        saveDevice(db, device);
    });
}

} // namespace tillo10::emulator
