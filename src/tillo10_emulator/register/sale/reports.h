// The reports of the register (libtillo_report, type 65546). The closing-of-shift report (0) and
// the report on the state of settlements (3) are fiscal documents; the others are printed only.
// No report is made while a receipt is open.
#pragma once

#include "register/operation.h"

#include <optional>

namespace tillo10 {

namespace reportType {
constexpr int ShiftClosing = 0;
constexpr int X = 1;
constexpr int LastDocumentCopy = 2;
constexpr int Settlements = 3;
constexpr int DocumentByNumber = 7;
constexpr int RegistrationTotals = 12;
constexpr int ServiceReport = 19; // starts a document that printed text goes on with
constexpr int Last = 19;
} // namespace reportType

// Makes report `type`; `documentNumber` is the FN document that type 7 prints. Refuses an unknown
// type or a document the FN does not hold (InvalidParameter), and what the closing-of-shift report
// and the fiscal reports refuse (see shift_operations.h).
void makeReport(const Operation& op, int type, std::optional<int> documentNumber);

} // namespace tillo10
