// The cash drawer, opened by pulses on its line (it stays open until the cashier shuts it; the
// general status shows it), and the buzzer.
#include "core/parameter_ids.h"
#include "methods/query_helpers.h"
#include "register/device_state.h"

namespace tillo10 {

using namespace query;

namespace {

// The drawer's line and the buzzer take their times and counts as 16-bit numbers.
constexpr int Largest16Bit = 65535;

int openDrawer(MethodContext& c) {
    optionalInRange(c, param::DrawerPulses, 1, 1, 255);
    optionalInRange(c, param::DrawerOnTime, 100, 1, Largest16Bit);
    optionalInRange(c, param::DrawerOffTime, 100, 1, Largest16Bit);
    DeviceState device = loadDevice(c.db());
    device.drawerOpened = true;
    saveDevice(c.db(), device);
    return 0;
}

int beep(MethodContext& c) {
    optionalInRange(c, param::SoundFrequency, 1000, 1, Largest16Bit);
    optionalInRange(c, param::SoundDuration, 100, 1, Largest16Bit);
    return 0;
}

} // namespace

void addDrawerAndSoundMethods(MethodTable& table) {
    table.define("open_drawer", openDrawer, Access::Write);
    table.define("beep", beep, Access::Read);
}

} // namespace tillo10
