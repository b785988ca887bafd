// The register state on disk: one JSON document per register.
#pragma once

#include "register_state.h"

namespace tillo10 {

// Reads the state kept in `path`. A file that does not exist yet gives the factory state and is
// created at once. A file that exists but cannot be read or is not a state document throws
// DeviceError(StateUnreadable) and is left untouched.
RegisterState loadState(const QString& path);

// Replaces the file atomically (the old content stays if writing fails); creates its folder.
// Throws DeviceError(StateNotSaved).
void saveState(const QString& path, const RegisterState& state);

} // namespace tillo10
