// The register's counters (sums and counts by kind and up to two keys: a receipt type, a payment
// type...), rows of the register's database. Sums are whole kopecks, counts whole numbers. The ones
// that follow from fiscal documents change only with them (FnArchive::add), so a device query and
// an FN query never disagree.
#pragma once

#include <QString>

namespace tillo10 {

namespace store {
class Database;
}
struct FnDocument;

namespace counter {
// Kept by shift, reset when a shift opens.
inline const QString RegistrationCount = QStringLiteral("registrationCount"); // by receipt type
inline const QString RegistrationSum = QStringLiteral("registrationSum");     // by receipt type
inline const QString ShiftReceiptCount =
    QStringLiteral("shiftReceiptCount"); // by receipt type; no key: all receipts
inline const QString ShiftDocumentCount = QStringLiteral("shiftDocumentCount");
inline const QString Revenue = QStringLiteral("revenue");
inline const QString PaymentSum = QStringLiteral("paymentSum"); // by receipt and payment type
inline const QString CashInSum = QStringLiteral("cashInSum");
inline const QString CashInCount = QStringLiteral("cashInCount");
inline const QString CashOutSum = QStringLiteral("cashOutSum");
inline const QString CashOutCount = QStringLiteral("cashOutCount");
inline const QString ShiftTaxSum = QStringLiteral("shiftTaxSum"); // by receipt and tax type
inline const QString DiscountSum = QStringLiteral("discountSum"); // by receipt type
inline const QString MarkupSum = QStringLiteral("markupSum");     // by receipt type
// Kept for the register's life.
inline const QString NonNullableSum = QStringLiteral("nonNullableSum"); // by receipt [, payment]
inline const QString Cash = QStringLiteral("cash");                     // in the drawer
inline const QString ReceiptTaxSum =
    QStringLiteral("receiptTaxSum"); // by tax rate: of the receipt in progress, or the last one
inline const QString CancellationCount = QStringLiteral("cancellationCount"); // [by receipt type]
inline const QString CancellationSum = QStringLiteral("cancellationSum");     // [by receipt type]
inline const QString CutterResource = QStringLiteral("cutterResource");
inline const QString StepMotorResource = QStringLiteral("stepMotorResource");
inline const QString PrintHeadResource = QStringLiteral("printHeadResource");

constexpr int NoKey = -1;

// The counters that follow from the FN's documents alone.
bool followsFromDocuments(const QString& kind);
// The counters that hold sums of money (kopecks); the others count.
bool isSum(const QString& kind);
// Every kind the register keeps.
bool isKnown(const QString& kind);
} // namespace counter

class Counters {
public:
    explicit Counters(store::Database& db) : db_(db) {}

    // 0 for a counter nothing has touched.
    qint64 value(const QString& kind, int first = counter::NoKey, int second = counter::NoKey);
    void add(const QString& kind, int first, int second, qint64 delta);
    void set(const QString& kind, int first, int second, qint64 value);
    // A new shift: the counters kept by shift start again from zero.
    void resetShift();

private:
    store::Database& db_;
};

// What one document added to the FN changes: the shift's document and receipt counts, the
// registrations (positions), payments and taxes of its receipt type, the revenue, the register's
// non-nullable sums and the cash in the drawer. `inOpenShift`: the document belongs to the shift
// that is open.
void countDocument(Counters& counters, const FnDocument& document, bool inOpenShift);

} // namespace tillo10
