// Flashing the register's firmware from a file. Reading it back is a kind of records (records.cpp).
#include "core/parameter_ids.h"
#include "methods/query_helpers.h"
#include "register/service/firmware.h"

namespace tillo10 {

namespace {

int flash(MethodContext& c) {
    flashFirmware(c.db(), c.input.required(param::FilePath).toString());
    return 0;
}

} // namespace

void addFirmwareMethods(MethodTable& table) {
    table.define("flash_firmware", flash, Access::Write);
}

} // namespace tillo10
