// Cash put into the drawer and taken out of it between receipts: documents of the register that
// are not fiscal, kept in its counters and printed.
#pragma once

#include "register/operation.h"

#include <QtGlobal>

namespace tillo10 {

// Refuse a sum of zero or less or above MaxSum (InvalidSum), an unregistered register, an open
// receipt and an expired shift; a closed shift is opened first. Taking out more than the drawer
// holds is refused (NotEnoughCash).
void cashIn(const Operation& op, double sum);
void cashOut(const Operation& op, double sum);

} // namespace tillo10
