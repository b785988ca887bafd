// The register's clock: the computer's local time shifted by the offset the register keeps.
#pragma once

#include "core/value.h"

namespace tillo10 {

// The register's time for a clock offset (DeviceState::clockOffset).
DateTime registerNow(qint64 clockOffset);
// The offset that makes the register's clock show `now`.
qint64 clockOffsetFor(const DateTime& now);

} // namespace tillo10
