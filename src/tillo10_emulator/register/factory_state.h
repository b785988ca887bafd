// The register as it leaves the factory, and as a new register starts: what a new database is
// filled with, and what a reset puts back.
#pragma once

#include <QString>

namespace tillo10 {

namespace store {
class Database;
}

// How a new register starts: as it leaves the factory (not registered), or registered with the
// example data so that it can sell at once.
struct NewRegister {
    bool registered = false;
    QString serialNumber; // the register's serial number, in its registration data
    QString firmware;     // the register's version, in its registration report
};

// Writes the factory state, not registered, into an empty database (within the caller's
// transaction); what a JSON state file of an earlier version is read over.
void writeFactoryState(store::Database& db);
// Writes a new register into an empty database.
void writeNewRegister(store::Database& db, const NewRegister& kind);
// Empties the register and writes a new one.
void resetToNewRegister(store::Database& db, const NewRegister& kind);

} // namespace tillo10
