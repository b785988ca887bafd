#include "register/counters.h"

#include "register/fiscal_storage.h"
#include "store/database.h"

namespace tillo10 {

namespace counter {

bool followsFromDocuments(const QString& kind) {
    for (const QString* derived :
         {&RegistrationCount, &RegistrationSum, &ShiftReceiptCount, &ShiftDocumentCount, &Revenue})
        if (kind == *derived)
            return true;
    return false;
}

} // namespace counter

double Counters::value(const QString& kind, int first, int second) {
    store::Query query(db_,
                       "SELECT value FROM counters WHERE kind = ?1 AND first = ?2 AND second = ?3");
    query.bind(1, kind).bind(2, first).bind(3, second);
    return query.next() ? query.doubleAt(0) : 0.0;
}

void Counters::add(const QString& kind, int first, int second, double delta) {
    store::Query query(db_, "INSERT INTO counters (kind, first, second, value) "
                            "VALUES (?1, ?2, ?3, ?4) "
                            "ON CONFLICT (kind, first, second) DO UPDATE SET value = value + ?4");
    query.bind(1, kind).bind(2, first).bind(3, second).bind(4, delta);
    query.run();
}

void Counters::set(const QString& kind, int first, int second, double value) {
    store::Query query(db_, "INSERT OR REPLACE INTO counters (kind, first, second, value) "
                            "VALUES (?1, ?2, ?3, ?4)");
    query.bind(1, kind).bind(2, first).bind(3, second).bind(4, value);
    query.run();
}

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

void countDocument(Counters& counters, const FnDocument& document, bool inOpenShift) {
    using namespace counter;
    if (inOpenShift)
        counters.add(ShiftDocumentCount, NoKey, NoKey, 1);
    if (!fnDocument::isReceipt(document.type))
        return;
    const Value* totalTag = findTag(document.tags, 1020);
    const double total = totalTag ? totalTag->toDouble() : 0.0;
    const int type = document.receiptType;
    counters.add(NonNullableSum, type, NoKey, total);
    if (!inOpenShift)
        return;
    // One registration per receipt until receipts keep their positions.
    counters.add(RegistrationCount, type, NoKey, 1);
    counters.add(RegistrationSum, type, NoKey, total);
    counters.add(ShiftReceiptCount, type, NoKey, 1);
    counters.add(ShiftReceiptCount, NoKey, NoKey, 1);
    // Revenue: income and its correction add, their returns take away; expenses do not count.
    if (type == 1 || type == 7)
        counters.add(Revenue, NoKey, NoKey, total);
    else if (type == 2 || type == 8)
        counters.add(Revenue, NoKey, NoKey, -total);
}

} // namespace tillo10
