// The shift, cash in and out, and reports.
#include "core/parameter_ids.h"
#include "methods/query_helpers.h"
#include "register/sale/cash.h"
#include "register/sale/reports.h"
#include "register/sale/shift_operations.h"

namespace tillo10 {

using namespace query;

namespace {

// Each handler returns 0 as its success code, and a failure surfaces as an exception thrown by the
// operation it calls.
int openShiftMethod(MethodContext& c) {
    openShift(operation(c), attributeInput(c));
    return 0;
}

int cashIncome(MethodContext& c) {
    cashIn(operation(c), requiredDouble(c, param::Sum));
    return 0;
}

int cashOutcome(MethodContext& c) {
    cashOut(operation(c), requiredDouble(c, param::Sum));
    return 0;
}

// The document number is optional and reaches makeReport only when the input carries it; the
// report type is required.
int report(MethodContext& c) {
    std::optional<int> documentNumber;
    if (const Value* number = c.input.find(param::DocumentNumber))
        documentNumber = number->toInt();
    makeReport(operation(c), requiredInt(c, param::ReportType), documentNumber);
    return 0;
}

} // namespace

// All four methods change the register, so each is registered with Write access.
void addShiftMethods(MethodTable& table) {
    table.define("open_shift", openShiftMethod, Access::Write);
    table.define("cash_income", cashIncome, Access::Write);
    table.define("cash_outcome", cashOutcome, Access::Write);
    table.define("report", report, Access::Write);
}

} // namespace tillo10
