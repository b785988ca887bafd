// Device settings: read and written as text by setting number or by table, row and field; a write
// is applied by the commit; the tables can be brought back to their factory values.
#include "core/parameter_ids.h"
#include "methods/query_helpers.h"
#include "register/service/device_settings.h"

namespace tillo10 {

using namespace query;

namespace {

SettingAddress addressArgument(const MethodContext& c) {
    return {requiredInt(c, param::SettingTable), requiredInt(c, param::SettingRow),
            requiredInt(c, param::SettingField)};
}

int readSetting(MethodContext& c) {
    setString(c, param::SettingValue,
              DeviceSettings(c.db()).read(requiredInt(c, param::SettingNumber)));
    return 0;
}

int writeSetting(MethodContext& c) {
    const int number = requiredInt(c, param::SettingNumber);
    DeviceSettings(c.db()).write(number, c.input.required(param::SettingValue).toString());
    return 0;
}

int readField(MethodContext& c) {
    setString(c, param::FieldValue, DeviceSettings(c.db()).read(addressArgument(c)));
    return 0;
}

int writeField(MethodContext& c) {
    const SettingAddress address = addressArgument(c);
    DeviceSettings(c.db()).write(address, c.input.required(param::FieldValue).toString());
    return 0;
}

int commitSettings(MethodContext& c) {
    DeviceSettings(c.db()).commit();
    return 0;
}

int initSettings(MethodContext& c) {
    DeviceSettings(c.db()).restoreFactoryValues();
    return 0;
}

} // namespace

void addProgrammingMethods(MethodTable& table) {
    table.define("read_device_setting", readSetting, Access::Read);
    table.define("write_device_setting", writeSetting, Access::Write);
    table.define("read_device_setting_raw", readField, Access::Read);
    table.define("write_device_setting_raw", writeField, Access::Write);
    table.define("commit_settings", commitSettings, Access::Write);
    table.define("init_settings", initSettings, Access::Write);
}

} // namespace tillo10
