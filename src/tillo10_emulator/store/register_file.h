// The register's database file: opened for one connection, created with the factory state when
// it does not exist yet, brought up to this library's schema, and converted once from a JSON state
// file of an earlier version.
#pragma once

#include "register/factory_state.h"
#include "store/database.h"

#include <QString>

#include <memory>

namespace tillo10::store {

// Opens the register kept in `path`; a register made there anew starts as `kind` says. A JSON
// state file found there, or at `legacyPath` while `path` does not exist yet, is imported: the
// database takes its place and the JSON file is kept beside it as "<its name>.imported". Throws
// DeviceError: StateNotSaved when the file or its folder cannot be created or written,
// StateUnreadable when the file is no register (left untouched), NewerState when a newer library
// wrote it (left untouched).
std::unique_ptr<Database> openRegister(const QString& path, const QString& legacyPath = QString(),
                                       const NewRegister& kind = NewRegister());

// Replaces whatever `path` holds with a new register (no connection may be open on it).
void replaceWithNewRegister(const QString& path, const NewRegister& kind);

} // namespace tillo10::store
