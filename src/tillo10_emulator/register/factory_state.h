// The register as it leaves the factory: what a new database is filled with, and what a reset
// puts back.
#pragma once

namespace tillo10 {

namespace store {
class Database;
}

// Writes the factory state into an empty database (within the caller's transaction).
void writeFactoryState(store::Database& db);
// Empties the register and writes the factory state again.
void resetToFactoryState(store::Database& db);

} // namespace tillo10
