// The receipt in progress, as the register keeps it between the calls that make it: its header,
// positions, payments and receipt-level taxes (rows of the register's database), and its sums.
// Its type and sums are also the device row's receipt state, which the status queries read.
#pragma once

#include "register/fiscal_storage.h"

#include <map>
#include <optional>
#include <vector>

namespace tillo10 {

namespace store {
class Database;
}

// Receipt types (65545) and what they do.
namespace receiptType {
bool isKnown(int type); // 1, 2, 4, 5 and their corrections 7, 8, 9, 10
bool isCorrection(int type);
// The calculation sign of the fiscal data format (1054): 1 income, 2 its return, 3 expense,
// 4 its return.
int calculationSign(int type);
// Whether the receipt's cash goes into the drawer (income, expense return) or out of it.
bool cashComesIn(int type);
} // namespace receiptType

// Tax rates (65569 of a position or the receipt): 1 18% (20%), 2 10%, 3 18/118 (20/120),
// 4 10/110, 5 0%, 6 not taxed; a position's 0 takes its department's rate.
namespace taxRate {
constexpr int FromDepartment = 0;
constexpr int DepartmentRate = 1; // every department of the emulated register has this rate
bool isKnown(int rate);           // 1 to 6
bool hasTax(int rate);            // 1 to 4: a tax amount is due
// The tax in `sum` (taxes are included in prices) at `rate`; 18% instead of 20% when `vat18`.
qint64 taxIn(qint64 sum, int rate, bool vat18);
} // namespace taxRate

struct ReceiptItem {
    QString name;
    qint64 price = 0;    // kopecks
    qint64 quantity = 0; // millionths
    qint64 sum = 0;      // kopecks
    int taxRate = taxRate::DepartmentRate;
    qint64 taxSum = 0; // kopecks
    int department = 0;
    // Kopecks, printed only: a discount when positive, a markup when negative.
    qint64 infoDiscount = 0;
    std::vector<FnTag> tags; // the position's other attributes (1212, 1214, 1197, 1162...)
};

struct Receipt {
    int type = 0; // 0: no receipt is open
    bool electronic = false;
    bool useVat18 = false;
    int taxation = 0;            // the taxation system (1055), one bit
    std::optional<qint64> total; // the registered receipt total
    std::vector<FnTag> tags;     // header attributes (customer, agent, supplier, correction)
    std::vector<ReceiptItem> items;
    std::map<int, qint64> payments; // by payment type (0 cash)
    std::map<int, qint64> taxes;    // receipt-level taxes by rate

    bool isOpen() const { return type != 0; }
    qint64 itemsSum() const;
    qint64 sum() const; // the registered total, else the positions' sum
    qint64 paid() const;
    qint64 nonCashPaid() const;
    qint64 remainder() const;
    qint64 change() const;
    // The tax of the receipt at a rate with a tax: the registered receipt tax, else the
    // positions' taxes. 0 for rates 5 and 6.
    qint64 taxSum(int rate) const;
    qint64 itemsSumAt(int rate) const;
    // Bytes of its attributes so far, as TLV.
    int attributeBytes() const;
};

// A position's attributes as the receipt's document holds them (1059): name, price, quantity,
// sum, rate, tax, then its other attributes.
std::vector<FnTag> itemAttributes(const ReceiptItem& item);

Receipt loadReceipt(store::Database& db);

// Each change writes what it changes and the device row's receipt state.
void startReceipt(store::Database& db, const Receipt& header);
void addReceiptItem(store::Database& db, const ReceiptItem& item);
void addReceiptPayment(store::Database& db, int paymentType, qint64 sum);
void setReceiptTotal(store::Database& db, std::optional<qint64> total);
void setReceiptTax(store::Database& db, int rate, qint64 sum);
// Ends the receipt (closed or cancelled): nothing of it stays.
void clearReceipt(store::Database& db);

} // namespace tillo10
