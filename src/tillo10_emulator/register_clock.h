// The register's clock: the computer's local time shifted by the offset the register keeps.
#pragma once

#include "register_state.h"
#include "value.h"

namespace tillo10 {

DateTime registerNow(const RegisterState& state);
void setRegisterClock(RegisterState& state, const DateTime& now);

} // namespace tillo10
