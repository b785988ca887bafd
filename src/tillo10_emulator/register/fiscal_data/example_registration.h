// The registration a new register has when it is not asked to leave the factory unregistered: an
// example organisation with its taxation systems, address and OFD, and the FN in its fiscal
// phase with its registration report as document 1, so that it can sell at once.
#pragma once

#include "register/operation.h"

#include <QString>

namespace tillo10 {

// Registers the register of a new database (its FN without documents) with the example data;
// `serialNumber` is the register's own (1013).
void registerWithExampleData(const Operation& op, const QString& serialNumber);

} // namespace tillo10
