// The shift's operations and the checks the register's fiscal operations share: the register is
// registered, no receipt is open, and a sale finds its shift open (opening it when it is closed,
// refusing it when it has expired).
#pragma once

#include "register/fiscal_storage.h"
#include "register/operation.h"
#include "register/shift.h"

namespace tillo10 {

// Refuses a fiscal operation while the FN is not in its fiscal phase: NotRegistered before it,
// ArchiveClosed after it.
void requireRegistered(store::Database& db);
// Refuses an operation a register does not do while a receipt is open (ReceiptOpen).
void requireNoReceipt(store::Database& db);

ShiftInfo shiftAt(const Operation& op);

// Opens the next shift with its opening report, which carries `tags` too. Refuses while a shift is
// open (ShiftAlreadyOpen) or has expired (ShiftExpired).
FnDocument openShift(const Operation& op, const std::vector<FnTag>& tags = {});
// Closes the shift, expired or not, with its closing report. Refuses while none is open
// (ShiftClosed).
FnDocument closeShift(const Operation& op, const std::vector<FnTag>& tags = {});
// The shift a receipt or cash movement goes into: the open one; a closed shift is opened first;
// an expired one is refused (ShiftExpired).
ShiftInfo shiftForSale(const Operation& op);

} // namespace tillo10
