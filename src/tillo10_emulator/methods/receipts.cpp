// Receipts: opening, positions, payments, the receipt total and tax, closing and cancelling, the
// document status, printing the rest of a document, and the cashier.
#include "core/parameter_ids.h"
#include "methods/query_helpers.h"
#include "register/device_state.h"
#include "register/printing/document_printer.h"
#include "register/money.h"
#include "register/sale/receipt_operations.h"

namespace tillo10 {

using namespace query;

namespace {

// These are attribute numbers used as parameter ids. They fall inside attributeInput's range, so
// in open_receipt the taxation system is passed both as opening.taxation and among the tags.
constexpr int TaxationSystem = 1055;
constexpr int CashierName = 1021;
constexpr int CashierVatin = 1203;

// Only the receipt type is required. The other fields read false or 0 when unset.
int openReceiptMethod(MethodContext& c) {
    ReceiptOpening opening;
    opening.type = requiredInt(c, param::ReceiptType);
    opening.electronic = optionalBool(c, param::ElectronicReceipt);
    opening.useVat18 = optionalBool(c, param::UseVat18);
    opening.taxation = optionalInt(c, TaxationSystem);
    opening.tags = attributeInput(c);
    openReceipt(operation(c), opening);
    return 0;
}

int registration(MethodContext& c) {
    PositionInput p;
    p.name = optionalString(c, param::CommodityName);
    p.price = requiredDouble(c, param::Price);
    p.quantity = requiredDouble(c, param::Quantity);
    // PositionSum is read only when it is set. When absent, p.sum stays as PositionInput
    // initialises it rather than being set to 0.
    if (const Value* sum = c.input.find(param::PositionSum))
        p.sum = sum->toDouble();
    p.checkSum = optionalBool(c, param::CheckSum);
    p.taxRate = requiredInt(c, param::TaxType);
    p.taxSum = optionalDouble(c, param::TaxSum);
    p.withoutTaxSum = optionalBool(c, param::WithoutTaxSum);
    p.taxMode = optionalInt(c, param::TaxMode);
    p.department = optionalInt(c, param::Department);
    p.infoDiscount = optionalDouble(c, param::InfoDiscountSum);
    p.piece = optionalBool(c, param::CommodityPiece);
    p.tags = attributeInput(c);
    registerPosition(operation(c), p);
    return 0;
}

// The remainder and the change as the register formats sums: "87.10".
int payment(MethodContext& c) {
    // Both results are set as text through moneyText rather than as doubles, so the driver reads
    // them in the register's sum format.
    const PaymentOutcome outcome =
        pay(operation(c), requiredInt(c, param::PaymentType), requiredDouble(c, param::PaymentSum));
    setString(c, param::Remainder, moneyText(outcome.remainder));
    setString(c, param::Change, moneyText(outcome.change));
    return 0;
}

int receiptTotal(MethodContext& c) {
    registerReceiptTotal(operation(c), requiredDouble(c, param::Sum));
    return 0;
}

// Both the tax rate type and the explicit tax sum are required.
int receiptTax(MethodContext& c) {
    registerReceiptTax(operation(c), requiredInt(c, param::TaxType),
                       requiredDouble(c, param::TaxSum));
    return 0;
}

int closeReceiptMethod(MethodContext& c) {
    // The payment type is optional. std::optional keeps an unset type distinct from type 0.
    std::optional<int> paymentType;
    if (const Value* type = c.input.find(param::PaymentType))
        paymentType = type->toInt();
    // Closing also passes the attributes found in the input.
    closeReceipt(operation(c), paymentType, attributeInput(c));
    return 0;
}

int cancelReceiptMethod(MethodContext& c) {
    cancelReceipt(operation(c));
    return 0;
}

// A receipt state of 0 counts as closed. The printed flag comes separately from
// lastDocumentPrinted.
int checkDocumentClosed(MethodContext& c) {
    setBool(c, param::DocumentClosed, loadDevice(c.db()).receiptState == 0);
    setBool(c, param::DocumentPrinted, lastDocumentPrinted(c.db()));
    return 0;
}

// Works on the database alone, without an Operation, so it reads neither the clock offset nor the
// line width.
int continuePrint(MethodContext& c) {
    continuePrinting(c.db());
    return 0;
}

int operatorLogin(MethodContext& c) {
    // The cashier's name is required. The VATIN is optional and empty when unset.
    registerCashier(operation(c), c.input.required(CashierName).toString(),
                    optionalString(c, CashierVatin));
    return 0;
}

} // namespace

// Registers each handler under its driver method name. All of them are Write except
// check_document_closed, which only reads.
void addReceiptMethods(MethodTable& table) {
    table.define("open_receipt", openReceiptMethod, Access::Write);
    table.define("registration", registration, Access::Write);
    table.define("payment", payment, Access::Write);
    table.define("receipt_total", receiptTotal, Access::Write);
    table.define("receipt_tax", receiptTax, Access::Write);
    table.define("close_receipt", closeReceiptMethod, Access::Write);
    table.define("cancel_receipt", cancelReceiptMethod, Access::Write);
    table.define("check_document_closed", checkDocumentClosed, Access::Read);
    table.define("continue_print", continuePrint, Access::Write);
    table.define("operator_login", operatorLogin, Access::Write);
}

} // namespace tillo10
