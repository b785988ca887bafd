// The register database's schema: numbered migrations, each run once in order, the database's
// version kept in PRAGMA user_version. A database of a newer version than this library knows is
// refused, never changed.
#pragma once

#include "store/database.h"

namespace tillo10::store {

// Marks the file as a register of this library (PRAGMA application_id, "TL10").
constexpr int ApplicationId = 0x544C3130;

// The version this library writes and reads.
int latestSchemaVersion();

// Brings the database up to the latest version inside the caller's writing transaction.
// Returns the version it found (0 for a new, empty database). Throws DeviceError(NewerState) for a
// newer version, DeviceError(StateUnreadable) for a database of another application.
int migrate(Database& db);
// The same up to version `target` only: how a test makes a database of an earlier version.
int migrate(Database& db, int target);

// Empties every table of the register (for a factory reset); the schema stays.
void clearAllTables(Database& db);

} // namespace tillo10::store
