// Parameter numbers of device programming: settings by number and by table field, the clock and
// the device initialisation. Setting and field values travel as text both ways.
#pragma once

namespace DeviceParam {

enum : int {
    SettingNumber = 65650,
    SettingValue = 65651, // read back after a read, given for a write
    TableNumber = 65618,
    RowNumber = 65619,
    FieldNumber = 65620,
    FieldValue = 65621, // read back after a read, given for a write
    DateTime = 65590,
    SerialNumber = 65559,
    MacAddress = 65661,
    FullReset = 65683, // clear the memory completely while initialising
};

// The device information query that answers the register's current date and time.
constexpr int ClockQuery = 13;

} // namespace DeviceParam
