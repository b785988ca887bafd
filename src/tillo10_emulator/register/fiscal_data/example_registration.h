// The registration a new register has when it is not asked to leave the factory unregistered: an
// example organisation with its taxation systems, address and OFD, and the FN in its fiscal
// phase with its registration report as document 1, so that it can sell at once.
#pragma once

#include "register/fiscal_data/registration.h"
#include "register/operation.h"

namespace tillo10 {

// Registers the register of a new database (its FN without documents) with the example data, as
// a registration through the register's own rules does.
void registerWithExampleData(const Operation& op, const RegisterIdentity& identity);

} // namespace tillo10
