// A receipt from opening to closing, as a register runs it: its rules, its refusals, the fiscal
// document that closing it makes, and the cashier whose name the documents carry.
#pragma once

#include "register/fiscal_storage.h"
#include "register/operation.h"

#include <optional>

namespace tillo10 {

struct ReceiptOpening {
    int type = 0;            // 65545: 1, 2, 4, 5 or the corrections 7, 8, 9, 10
    bool electronic = false; // 65572: not printed, sent to the customer's address (1008)
    bool useVat18 = false;   // 65738: 18% instead of 20%
    int taxation = 0;        // 1055: one system of the registration's; 0 its first
    std::vector<FnTag> tags; // the other attributes given (customer, agent, supplier, correction)
};

// Opens a receipt, and the shift before it when it is closed. Refuses: an unregistered register,
// a receipt already open, an expired shift, an unknown type or taxation system, an electronic
// receipt without the customer's address, a correction without its type and basis (1173, 1174).
void openReceipt(const Operation& op, const ReceiptOpening& opening);

struct PositionInput {
    QString name;               // 65631
    double price = 0.0;         // 65632
    double quantity = 0.0;      // 65633
    std::optional<double> sum;  // 65634; without it price × quantity
    bool checkSum = false;      // 65630: the sum must be price × quantity
    int taxRate = 0;            // 65569: 0 the department's, else 1 to 6
    double taxSum = 0.0;        // 65570: a tax sum given instead of the register's
    bool withoutTaxSum = false; // 65563: no tax sum is worked out
    int taxMode = 0;            // 65571: 0 on the position's sum, 1 on its unit price
    int department = 0;         // 65568
    double infoDiscount = 0.0;  // 65562: printed and counted, not taken off the sum
    bool piece = false;         // 65654: sold by the piece, in whole quantities
    std::vector<FnTag> tags;    // the position's attributes (1212, 1214, 1197, 1162...)
};

// Registers a position. Refuses while no receipt is open or its payment has begun, and a price,
// quantity, sum, rate or tax sum the register does not take. A registered total is dropped.
void registerPosition(const Operation& op, const PositionInput& position);

struct PaymentOutcome {
    qint64 remainder = 0; // kopecks still to pay
    qint64 change = 0;    // kopecks to give back
};

// Takes a payment of type 0 (cash) to 9. Only cash may go beyond the receipt's sum (giving change).
PaymentOutcome pay(const Operation& op, int paymentType, double sum);

// The receipt's total: the positions' sum, or below it by less than 1.00 (rounding down).
void registerReceiptTotal(const Operation& op, double total);
// A tax on the whole receipt at a rate, in place of its positions' taxes at that rate.
void registerReceiptTax(const Operation& op, int rate, double sum);

// Closes the paid receipt with its fiscal document, which also carries `tags`. Refuses a receipt
// without positions or with a remainder to pay, and one that would take more cash out of the
// drawer than it holds. `paymentType`, when given, must be a known payment type.
FnDocument closeReceipt(const Operation& op, std::optional<int> paymentType,
                        const std::vector<FnTag>& tags = {});
// Cancels the open receipt: no document; it is counted among the cancellations.
void cancelReceipt(const Operation& op);

// The cashier whose name and taxpayer number (10 or 12 digits, or none) the next documents carry.
void registerCashier(const Operation& op, const QString& name, const QString& vatin);

} // namespace tillo10
