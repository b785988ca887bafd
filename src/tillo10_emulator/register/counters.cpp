/*
 * Keeps the register's counters as database rows keyed by kind and two integer keys, with NoKey
 * filling an unused key. Counters reads, adds to or overwrites one row per call through SQL, and
 * resetShift deletes the per-shift kinds. countDocument takes a fiscal document to the counters.
 * For a receipt it always updates the non-nullable sums and the drawer cash, and the
 * registrations, receipt counts, revenue, payments and taxes only within the open shift. The kind
 * lists at the top sort counter names into derived, sum and known kinds.
 */
#include "register/counters.h"

#include "register/fiscal_data/ffd.h"
#include "register/fiscal_storage.h"
#include "register/money.h"
#include "register/sale/receipt.h"
#include "store/database.h"

namespace tillo10 {

namespace counter {

bool followsFromDocuments(const QString& kind) {
    for (const QString* derived : {&RegistrationCount, &RegistrationSum, &ShiftReceiptCount,
                                   &ShiftDocumentCount, &Revenue, &PaymentSum, &ShiftTaxSum})
        if (kind == *derived)
            return true;
    return false;
}

// Sum kinds hold kopecks; a kind not listed here is treated as a count, even when isKnown accepts
// it.
bool isSum(const QString& kind) {
    for (const QString* sum :
         {&RegistrationSum, &Revenue, &PaymentSum, &CashInSum, &CashOutSum, &ShiftTaxSum,
          &DiscountSum, &MarkupSum, &NonNullableSum, &Cash, &ReceiptTaxSum, &CancellationSum})
        if (kind == *sum)
            return true;
    return false;
}

// Known means one of the listed counts or any sum kind, so a kind added to isSum becomes known
// too.
bool isKnown(const QString& kind) {
    for (const QString* count :
         {&RegistrationCount, &ShiftReceiptCount, &ShiftDocumentCount, &CashInCount, &CashOutCount,
          &CancellationCount, &CutterResource, &StepMotorResource, &PrintHeadResource})
        if (kind == *count)
            return true;
    return isSum(kind);
}

} // namespace counter

// A missing row reads as 0 rather than an error, so a counter never written looks the same as one
// reset by resetShift.
qint64 Counters::value(const QString& kind, int first, int second) {
    store::Query query(db_,
                       "SELECT value FROM counters WHERE kind = ?1 AND first = ?2 AND second = ?3");
    query.bind(1, kind).bind(2, first).bind(3, second);
    return query.next() ? query.int64At(0) : 0;
}

// Upsert: the first add creates the row with delta as its value, and later ones add to it. Calling
// add(Cash, NoKey, NoKey, 500) twice gives 1000; a negative delta subtracts.
void Counters::add(const QString& kind, int first, int second, qint64 delta) {
    store::Query query(db_, "INSERT INTO counters (kind, first, second, value) "
                            "VALUES (?1, ?2, ?3, ?4) "
                            "ON CONFLICT (kind, first, second) DO UPDATE SET value = value + ?4");
    query.bind(1, kind).bind(2, first).bind(3, second).bind(4, delta);
    query.run();
}

// Replaces the whole row, discarding any earlier value.
void Counters::set(const QString& kind, int first, int second, qint64 value) {
    store::Query query(db_, "INSERT OR REPLACE INTO counters (kind, first, second, value) "
                            "VALUES (?1, ?2, ?3, ?4)");
    query.bind(1, kind).bind(2, first).bind(3, second).bind(4, value);
    query.run();
}

// Deletes every row of each shift kind, whatever its keys. The kinds kept for the register's life,
// such as NonNullableSum and Cash, are left untouched.
void Counters::resetShift() {
    using namespace counter;
    for (const QString* kind :
         {&RegistrationCount, &RegistrationSum, &ShiftReceiptCount, &ShiftDocumentCount, &Revenue,
          &PaymentSum, &CashInSum, &CashInCount, &CashOutSum, &CashOutCount, &ShiftTaxSum,
          &DiscountSum, &MarkupSum}) {
        store::Query query(db_, "DELETE FROM counters WHERE kind = ?1");
        query.bind(1, *kind);
        query.run();
    }
}

namespace {

// The sums of a receipt's payments in its document, by payment type (types 5 to 9 are counted
// among the electronic payments, as the document keeps them).
const std::pair<int, int> paymentTags[] = {{1031, 0}, {1081, 1}, {1215, 2}, {1216, 3}, {1217, 4}};
// The receipt's taxes by rate.
const std::pair<int, int> taxTags[] = {{1102, 1}, {1103, 2}, {1106, 3}, {1107, 4}};

// A missing tag counts as 0; a present one is read as a double and converted to kopecks.
qint64 tagSum(const FnDocument& document, int tag) {
    const Value* value = findTag(document.tags, tag);
    return value ? kopecks(value->toDouble()) : 0;
}

// The positions (1059) of a receipt: how many, and their sum. A receipt that keeps no positions
// counts as one registration of its total.
std::pair<int, qint64> registrations(const FnDocument& document, qint64 total) {
    int count = 0;
    qint64 sum = 0;
    for (const FnTag& tag : document.tags) {
        if (tag.tag != 1059)
            continue;
        ++count;
        if (const auto attributes = ffd::parseTlv(tag.value.toBytes()))
            for (const auto& [inner, bytes] : *attributes)
                if (inner == 1043)
                    sum += ffd::unsignedNumber(bytes);
    }
    // A receipt with no 1059 tags and a total of 25000 gives {1, 25000}. One with two positions
    // gives {2, sum of their 1043 values}; a position whose bytes fail to parse still counts but
    // adds nothing.
    if (count == 0)
        return {1, total};
    return {count, sum};
}

} // namespace

void countDocument(Counters& counters, const FnDocument& document, bool inOpenShift) {
    using namespace counter;
    // Any document of the open shift adds to the shift's document count, whether or not it is a
    // receipt.
    if (inOpenShift)
        counters.add(ShiftDocumentCount, NoKey, NoKey, 1);
    if (!fnDocument::isReceipt(document.type))
        return;
    const qint64 total = tagSum(document, 1020);
    const int type = document.receiptType;
    // Non-nullable sums grow even outside the open shift: the total goes under the receipt type
    // alone, then each present payment under its receipt and payment type.
    counters.add(NonNullableSum, type, NoKey, total);
    for (const auto& [tag, paymentType] : paymentTags)
        if (findTag(document.tags, tag))
            counters.add(NonNullableSum, type, paymentType, tagSum(document, tag));
    // The cash part of the receipt goes into the drawer or out of it.
    if (findTag(document.tags, 1031))
        counters.add(Cash, NoKey, NoKey,
                     receiptType::cashComesIn(type) ? tagSum(document, 1031)
                                                    : -tagSum(document, 1031));
    // Everything below is kept by shift, so a document outside the open shift stops here.
    if (!inOpenShift)
        return;
    const auto [count, sum] = registrations(document, total);
    counters.add(RegistrationCount, type, NoKey, count);
    counters.add(RegistrationSum, type, NoKey, sum);
    counters.add(ShiftReceiptCount, type, NoKey, 1);
    // Each receipt is counted twice: once under its receipt type, and once under NoKey for the
    // total of all receipts.
    counters.add(ShiftReceiptCount, NoKey, NoKey, 1);
    // Revenue: income and its correction add, their returns take away; expenses do not count.
    if (type == 1 || type == 7)
        counters.add(Revenue, NoKey, NoKey, total);
    else if (type == 2 || type == 8)
        counters.add(Revenue, NoKey, NoKey, -total);
    for (const auto& [tag, paymentType] : paymentTags)
        if (findTag(document.tags, tag))
            counters.add(PaymentSum, type, paymentType, tagSum(document, tag));
    for (const auto& [tag, rate] : taxTags)
        if (findTag(document.tags, tag))
            counters.add(ShiftTaxSum, type, rate, tagSum(document, tag));
}

} // namespace tillo10
