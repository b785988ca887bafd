// The register's clock: reading is a query (type 13), writing is libtillo_write_date_time.
#include "register_clock.h"

#include "errors.h"
#include "method_table.h"
#include "parameter_ids.h"

#include <QDateTime>

namespace tillo10 {

namespace {

// The computer's local wall-clock time, its fields read as if they were UTC.
qint64 localWallClockSeconds() {
    const QDateTime now = QDateTime::currentDateTime();
    return secondsSinceEpoch({now.date().year(), now.date().month(), now.date().day(),
                              now.time().hour(), now.time().minute(), now.time().second()});
}

int writeDateTime(MethodContext& context) {
    const DateTime value = context.input.required(param::DateTime).toDateTime();
    if (!isValidDateTime(value) || value.year < 1970)
        throw DeviceError(InvalidParameter, QStringLiteral("%1 (дата и время %2)")
                                                .arg(param::DateTime)
                                                .arg(Value::ofDateTime(value).toString()));
    setRegisterClock(context.state(), value);
    context.stateChanged();
    return 0;
}

} // namespace

DateTime registerNow(const RegisterState& state) {
    return dateTimeFromEpoch(localWallClockSeconds() + state.clockOffset);
}

void setRegisterClock(RegisterState& state, const DateTime& now) {
    state.clockOffset = secondsSinceEpoch(now) - localWallClockSeconds();
}

void addClockMethods(MethodTable& table) {
    table.define("write_date_time", writeDateTime);
}

} // namespace tillo10
