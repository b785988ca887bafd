// Writing the register's clock (libtillo_write_date_time); reading it is query type 13.
#include "register/clock.h"

#include "core/parameter_ids.h"
#include "methods/query_helpers.h"
#include "register/device_state.h"

namespace tillo10 {

namespace {

int writeDateTime(MethodContext& context) {
    const DateTime value = query::requiredDateTime(context, param::DateTime);
    DeviceState device = loadDevice(context.db());
    device.clockOffset = clockOffsetFor(value);
    saveDevice(context.db(), device);
    return 0;
}

} // namespace

void addClockMethods(MethodTable& table) {
    table.define("write_date_time", writeDateTime, Access::Write);
}

} // namespace tillo10
