/*
 * Keeps the open receipt in the database: the header in receipt, and tags, items, item tags,
 * payments and registered tax sums in their own tables. loadReceipt assembles them into a Receipt.
 * Each function that changes the receipt ends with writeState, which copies the sum, remainder,
 * change and attribute size into the device row. While the receipt is open, writeState also copies
 * the per-rate tax sums into ReceiptTaxSum counters. The receipt's type is the device row's
 * receiptState. loadReceipt reads no tables when isOpen() reports the receipt closed. Amounts are
 * integers, which rubles() converts for the tags.
 */
#include "register/sale/receipt.h"

#include "register/counters.h"
#include "register/device_state.h"
#include "register/fiscal_data/ffd.h"
#include "register/money.h"
#include "store/value_columns.h"

#include <algorithm>

namespace tillo10 {

namespace receiptType {

bool isKnown(int type) {
    // Types 1 to 10 are accepted, except 3 and 6.
    return (type >= 1 && type <= 10) && type != 3 && type != 6;
}

bool isCorrection(int type) {
    // Each of the types 7 to 10 maps in calculationSign to the same sign as one of the types 1, 2,
    // 4 and 5.
    return type >= 7 && type <= 10;
}

int calculationSign(int type) {
    // Types are paired: 1 and 7 give 1, 2 and 8 give 2, 4 and 9 give 3. Every other value, unknown
    // ones included, falls through to 4.
    switch (type) {
    case 1:
    case 7:
        return 1;
    case 2:
    case 8:
        return 2;
    case 4:
    case 9:
        return 3;
    }
    return 4; // 5 and 10
}

bool cashComesIn(int type) {
    const int sign = calculationSign(type);
    // Only signs 1 and 4 count as cash coming in.
    return sign == 1 || sign == 4;
}

} // namespace receiptType

namespace taxRate {

bool isKnown(int rate) {
    return rate >= 1 && rate <= 6;
}

bool hasTax(int rate) {
    return rate >= 1 && rate <= 4;
}

qint64 taxIn(qint64 sum, int rate, bool vat18) {
    qint64 percent = 0;
    if (rate == 1 || rate == 3)
        percent = vat18 ? 18 : 20;
    else if (rate == 2 || rate == 4)
        percent = 10;
    // Rounded half up: sum × p / (100 + p).
    const qint64 divisor = 100 + percent;
    // Doubling the numerator and the divisor gives half-up rounding in integers. For example, 100
    // at 10% gives 2110/220 = 9. A rate without a percent gives (0+100)/200 = 0.
    return (2 * sum * percent + divisor) / (2 * divisor);
}

} // namespace taxRate

namespace {

qint64 sumOf(const std::map<int, qint64>& sums) {
    qint64 all = 0;
    for (const auto& [key, sum] : sums)
        all += sum;
    return all;
}

void insertTags(store::Database& db, const char* sql, const std::vector<FnTag>& tags,
                int owner = -1) {
    int position = 0;
    for (const FnTag& tag : tags) {
        store::Query insert(db, sql);
        int index = 1;
        if (owner >= 0)
            insert.bind(index++, owner);
        insert.bind(index, position++).bind(index + 1, tag.tag);
        store::bindValue(insert, index + 2, tag.value);
        insert.run();
    }
}

// The device row's receipt state and the receipt's taxes by rate (query 24) follow the receipt.
void writeState(store::Database& db) {
    const Receipt receipt = loadReceipt(db);
    DeviceState device = loadDevice(db);
    device.receiptState = receipt.type;
    device.receiptSum = receipt.sum();
    device.receiptRemainder = receipt.remainder();
    device.receiptChange = receipt.change();
    device.openReceiptBytes = receipt.attributeBytes();
    saveDevice(db, device);
    // While the receipt is closed, the tax counters keep their last values.
    if (!receipt.isOpen())
        return;
    Counters counters(db);
    // Rates 5 and 6 have no tax, so taxSum sets them to 0.
    for (int rate = 1; rate <= 6; ++rate)
        counters.set(counter::ReceiptTaxSum, rate, counter::NoKey, receipt.taxSum(rate));
}

} // namespace

qint64 Receipt::itemsSum() const {
    qint64 sum = 0;
    for (const ReceiptItem& item : items)
        sum += item.sum;
    return sum;
}

qint64 Receipt::sum() const {
    // A total set by setReceiptTotal overrides the sum of the items.
    return total ? *total : itemsSum();
}

qint64 Receipt::paid() const {
    return sumOf(payments);
}

qint64 Receipt::nonCashPaid() const {
    // Counts everything paid except payment type 0.
    return paid() - (payments.count(0) ? payments.at(0) : 0);
}

qint64 Receipt::remainder() const {
    // At most one of remainder and change is above zero. For example, a sum of 1000 and 1500 paid
    // give remainder 0 and change 500.
    return std::max<qint64>(0, sum() - paid());
}

qint64 Receipt::change() const {
    return std::max<qint64>(0, paid() - sum());
}

qint64 Receipt::taxSum(int rate) const {
    // A sum registered through setReceiptTax for the rate wins; otherwise the items' tax sums at
    // that rate are added up.
    if (!taxRate::hasTax(rate))
        return 0;
    if (const auto registered = taxes.find(rate); registered != taxes.end())
        return registered->second;
    qint64 sum = 0;
    for (const ReceiptItem& item : items)
        if (item.taxRate == rate)
            sum += item.taxSum;
    return sum;
}

qint64 Receipt::itemsSumAt(int rate) const {
    qint64 sum = 0;
    for (const ReceiptItem& item : items)
        if (item.taxRate == rate)
            sum += item.sum;
    return sum;
}

int Receipt::attributeBytes() const {
    // Adds the receipt tags plus, for each item, its attributes' size and 4 more bytes. For
    // example, two items add 8 bytes beyond their attributes.
    int size = tlvSize(tags);
    for (const ReceiptItem& item : items)
        size += 4 + tlvSize(itemAttributes(item));
    return size;
}

std::vector<FnTag> itemAttributes(const ReceiptItem& item) {
    // The fixed attributes come first, then the tax sum only for rates that have tax, then the
    // item's own tags in order.
    std::vector<FnTag> tags{{1030, Value::ofString(item.name)},
                            {1079, Value::ofDouble(rubles(item.price))},
                            {1023, Value::ofDouble(quantityValue(item.quantity))},
                            {1043, Value::ofDouble(rubles(item.sum))},
                            {1199, Value::ofInt(item.taxRate)}};
    if (taxRate::hasTax(item.taxRate))
        tags.push_back({1200, Value::ofDouble(rubles(item.taxSum))});
    tags.insert(tags.end(), item.tags.begin(), item.tags.end());
    return tags;
}

Receipt loadReceipt(store::Database& db) {
    Receipt receipt;
    receipt.type = loadDevice(db).receiptState;
    if (!receipt.isOpen())
        return receipt;
    {
        store::Query header(db, "SELECT electronic, use_vat18, taxation, total FROM receipt");
        if (header.next()) {
            receipt.electronic = header.boolAt(0);
            receipt.useVat18 = header.boolAt(1);
            receipt.taxation = header.intAt(2);
            // A NULL total leaves total empty, so sum() falls back to the items.
            if (!header.isNull(3))
                receipt.total = header.int64At(3);
        }
    }
    {
        store::Query tags(db, "SELECT tag, value_type, value FROM receipt_tags ORDER BY position");
        receipt.tags = readTags(tags);
    }
    {
        store::Query items(db, "SELECT number, name, price, quantity, sum, tax_type, tax_sum, "
                               "department, info_discount FROM receipt_items ORDER BY number");
        while (items.next()) {
            ReceiptItem item;
            item.name = items.textAt(1);
            item.price = items.int64At(2);
            item.quantity = items.int64At(3);
            item.sum = items.int64At(4);
            item.taxRate = items.intAt(5);
            item.taxSum = items.int64At(6);
            item.department = items.intAt(7);
            item.infoDiscount = items.int64At(8);
            store::Query tags(db, "SELECT tag, value_type, value FROM receipt_item_tags "
                                  "WHERE item = ?1 ORDER BY position");
            // Item tags are matched by the item's stored number.
            tags.bind(1, items.intAt(0));
            item.tags = readTags(tags);
            receipt.items.push_back(std::move(item));
        }
    }
    // Both maps are filled the same way, keyed by the type in the first column.
    for (const auto& [sql, sums] :
         {std::pair<const char*, std::map<int, qint64>*>{
              "SELECT payment_type, sum FROM receipt_payments", &receipt.payments},
          {"SELECT tax_type, sum FROM receipt_taxes", &receipt.taxes}}) {
        store::Query query(db, sql);
        while (query.next())
            (*sums)[query.intAt(0)] = query.int64At(1);
    }
    return receipt;
}

void startReceipt(store::Database& db, const Receipt& header) {
    // Clearing first means a new receipt never inherits items, payments or taxes. The total starts
    // as NULL.
    clearReceipt(db);
    {
        store::Query insert(db, "INSERT INTO receipt (id, electronic, use_vat18, taxation, total) "
                                "VALUES (1, ?1, ?2, ?3, NULL)");
        insert.bind(1, header.electronic).bind(2, header.useVat18).bind(3, header.taxation);
        insert.run();
    }
    insertTags(db,
               "INSERT INTO receipt_tags (position, tag, value_type, value) "
               "VALUES (?1, ?2, ?3, ?4)",
               header.tags);
    DeviceState device = loadDevice(db);
    // writeState reloads the receipt through receiptState, so the type is saved before it runs.
    device.receiptState = header.type;
    saveDevice(db, device);
    writeState(db);
}

void addReceiptItem(store::Database& db, const ReceiptItem& item) {
    // Numbers continue from the highest existing one, or start at 1 when there are no items. The
    // item tags refer to this number.
    int number = 1;
    {
        store::Query last(db, "SELECT MAX(number) FROM receipt_items");
        if (last.next() && !last.isNull(0))
            number = last.intAt(0) + 1;
    }
    {
        store::Query insert(db, "INSERT INTO receipt_items (number, name, price, quantity, sum, "
                                "tax_type, tax_sum, department, info_discount) "
                                "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
        insert.bind(1, number)
            .bind(2, item.name)
            .bind(3, item.price)
            .bind(4, item.quantity)
            .bind(5, item.sum)
            .bind(6, item.taxRate)
            .bind(7, item.taxSum)
            .bind(8, item.department)
            .bind(9, item.infoDiscount);
        insert.run();
    }
    insertTags(db,
               "INSERT INTO receipt_item_tags (item, position, tag, value_type, value) "
               "VALUES (?1, ?2, ?3, ?4, ?5)",
               item.tags, number);
    writeState(db);
}

void addReceiptPayment(store::Database& db, int paymentType, qint64 sum) {
    // Repeated payments of one type add up in one row. For example, 500 and then 300 of type 1
    // leave 800.
    store::Query query(db, "INSERT INTO receipt_payments (payment_type, sum) VALUES (?1, ?2) "
                           "ON CONFLICT (payment_type) DO UPDATE SET sum = sum + ?2");
    query.bind(1, paymentType).bind(2, sum);
    query.run();
    writeState(db);
}

void setReceiptTotal(store::Database& db, std::optional<qint64> total) {
    store::Query query(db, "UPDATE receipt SET total = ?1");
    // An empty total stores NULL, which makes sum() fall back to the items again.
    if (total)
        query.bind(1, *total);
    else
        query.bindNull(1);
    query.run();
    writeState(db);
}

void setReceiptTax(store::Database& db, int rate, qint64 sum) {
    // Replaces any earlier sum for the rate. taxSum then uses this sum instead of the items'.
    store::Query query(db, "INSERT OR REPLACE INTO receipt_taxes (tax_type, sum) VALUES (?1, ?2)");
    query.bind(1, rate).bind(2, sum);
    query.run();
    writeState(db);
}

void clearReceipt(store::Database& db) {
    for (const char* sql :
         {"DELETE FROM receipt_item_tags", "DELETE FROM receipt_items", "DELETE FROM receipt_tags",
          "DELETE FROM receipt_payments", "DELETE FROM receipt_taxes", "DELETE FROM receipt"})
        store::Query(db, sql).run();
    DeviceState device = loadDevice(db);
    // State 0 is saved before writeState, which then loads the receipt with that state.
    device.receiptState = 0;
    saveDevice(db, device);
    writeState(db);
}

} // namespace tillo10
