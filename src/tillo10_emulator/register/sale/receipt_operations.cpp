/*
 * Runs a receipt from opening to closing over the register's database: each operation loads the
 * stored receipt, checks its input against the register's limits and the receipt's state, then
 * writes one change through the receipt store. The order is openReceipt, then registerPosition
 * calls, optionally registerReceiptTotal and registerReceiptTax, then pay calls, and finally
 * closeReceipt or cancelReceipt. A first payment freezes the positions and the total. Closing
 * builds the fiscal document from the stored receipt, issues it, adds discounts and markups to the
 * counters, prints it unless the receipt is electronic, and clears the receipt. Anything refused
 * throws a DeviceError before anything is written.
 */
#include "register/sale/receipt_operations.h"

#include "core/errors.h"
#include "register/counters.h"
#include "register/device_state.h"
#include "register/printing/document_printer.h"
#include "register/printing/document_text.h"
#include "register/fiscal_data/ffd.h"
#include "register/fiscal_data/fiscal_document.h"
#include "register/money.h"
#include "register/sale/receipt.h"
#include "register/sale/shift_operations.h"

#include <QRegularExpression>

#include <cmath>

namespace tillo10 {

namespace {

// Payment types run from 0 to PaymentTypes - 1; checkedPaymentType refuses any other type.
constexpr int PaymentTypes = 10;   // 0 cash, 1 electronic, 2 prepayment, 3 credit, 4 other, 5-9
constexpr int MaxCashierName = 64; // characters of 1021

// Attributes a receipt works out itself rather than takes as given.
bool isWorkedOut(int tag) {
    // Opening, positions and closing drop given attributes with these numbers, so a caller cannot
    // set what the receipt fills in itself, such as its shift, sign, taxation, totals, payments
    // and taxes.
    for (const int own :
         {1030, 1079, 1023, 1043, 1199, 1200, 1020, 1031, 1081, 1215, 1216, 1217, 1102,
          1103, 1104, 1105, 1106, 1107, 1054, 1055, 1038, 1040, 1042, 1012, 1041, 1077})
        if (tag == own)
            return true;
    return false;
}

// Anchored at both ends, so it matches exactly 10 or 12 digits and nothing else: "7701234567"
// passes, while "770123456" and "7701234567 " are refused.
bool isTaxpayerNumber(const QString& text) {
    static const QRegularExpression digits(QStringLiteral("^([0-9]{10}|[0-9]{12})$"));
    return digits.match(text).hasMatch();
}

// Refuses an attribute the fiscal data format cannot hold, and a taxpayer number that is none.
void checkAttributes(const std::vector<FnTag>& tags) {
    // The byte count from valueBytes is discarded; the call is there to refuse a value the fiscal
    // data format cannot hold. Attributes 1228, 1226 and 1016 must also read as a taxpayer number.
    for (const FnTag& tag : tags) {
        ffd::valueBytes(tag.tag, tag.value);
        if ((tag.tag == 1228 || tag.tag == 1226 || tag.tag == 1016) &&
            !isTaxpayerNumber(tag.value.toString()))
            throw DeviceError(InvalidParameter,
                              QStringLiteral("реквизит %1: ИНН «%2» должен состоять из 10 или 12 "
                                             "цифр")
                                  .arg(tag.tag)
                                  .arg(quotedInput(tag.value.toString())));
    }
}

// Every operation on an open receipt starts here, so each one works on the receipt as last stored.
Receipt openedReceipt(store::Database& db) {
    Receipt receipt = loadReceipt(db);
    if (!receipt.isOpen())
        throw DeviceError(ReceiptNotOpen);
    return receipt;
}

// Once any payment is stored, the positions, total and sum are fixed; adding positions or a total
// is refused from then on.
void requireNoPayment(const Receipt& receipt) {
    if (!receipt.payments.empty())
        throw DeviceError(PaymentStarted);
}

void requirePositions(const Receipt& receipt) {
    if (receipt.items.empty())
        throw DeviceError(EmptyReceipt);
}

// Takes rubles as a double and rejects NaN, infinities, negatives and anything above MaxSum.
bool isSum(double sum) {
    return std::isfinite(sum) && sum >= 0 && sum <= MaxSum;
}

int checkedPaymentType(int type) {
    if (type < 0 || type >= PaymentTypes)
        throw DeviceError(InvalidParameter, QStringLiteral("тип оплаты %1").arg(type));
    return type;
}

// The taxation system of a receipt: one system the registration names; 0 takes its first.
int taxationSystem(store::Database& db, int asked) {
    // Registration attribute 1062 is read as a bit set of allowed systems; without it, only system
    // 1 is taken as allowed.
    const std::vector<FnTag> registration = FnArchive(db).registration();
    const Value* registered = findTag(registration, 1062);
    const int systems = registered ? registered->toInt() : 1;
    // With 0 it returns the lowest allowed bit among 1 to 32. For example, systems 2|8 = 10 gives
    // 2. A set with none of those bits gives 1.
    if (asked == 0) {
        for (int bit = 1; bit <= 32; bit <<= 1)
            if (systems & bit)
                return bit;
        return 1;
    }
    // The asked value must be a single power of two and must be among the registered bits. For
    // example, 6 is refused as two systems, and 4 is refused when the registration holds only 2|8.
    const bool oneSystem = asked > 0 && (asked & (asked - 1)) == 0;
    if (!oneSystem || !(systems & asked))
        throw DeviceError(InvalidParameter,
                          QStringLiteral("система налогообложения %1 не указана при регистрации "
                                         "ККТ")
                              .arg(asked));
    return asked;
}

// The tax of a position whose sum is within the register's maximum.
qint64 positionTax(const PositionInput& p, const ReceiptItem& item, bool vat18) {
    const int rate = item.taxRate;
    const qint64 sum = item.sum;
    // A given tax sum takes precedence. It must be a valid sum no larger than the position's sum,
    // and it is refused at rate 5 or 6, which carry no tax.
    if (p.taxSum != 0) {
        if (!isSum(p.taxSum) || kopecks(p.taxSum) > sum || !taxRate::hasTax(rate))
            throw DeviceError(InvalidSum,
                              QStringLiteral("сумма налога %1 при сумме позиции %2")
                                  .arg(Value::ofDouble(p.taxSum).toString(), moneyText(sum)));
        return kopecks(p.taxSum);
    }
    if (p.withoutTaxSum)
        return 0;
    // The tax of one unit is multiplied by the quantity in millionths. For example, at 10/110, a
    // price of 110.00 gives 10.00, and a quantity of 3 gives 30.00. An overflowing product, or a
    // product above the position's sum, is refused.
    if (p.taxMode == 1) { // on the unit price, then for the quantity
        const std::optional<qint64> tax =
            timesQuantity(taxRate::taxIn(item.price, rate, vat18), item.quantity);
        if (!tax || *tax > sum)
            throw DeviceError(InvalidSum,
                              QStringLiteral("налог с цены %1 за количество %2 больше "
                                             "суммы позиции %3")
                                  .arg(moneyText(item.price),
                                       Value::ofDouble(p.quantity).toString(), moneyText(sum)));
        return *tax;
    }
    // With mode 0, the tax is worked out once on the position's whole sum.
    return taxRate::taxIn(sum, rate, vat18);
}

// The document's sums by payment: cash is what is left of the total after the other payments
// (the change goes back from it); types 5 to 9 count as electronic.
std::vector<FnTag> paymentTags(const Receipt& receipt) {
    // Types 1 to 4 go to their own attribute, and types 5 to 9 are added to the electronic one,
    // 1081.
    qint64 byTag[5] = {0, 0, 0, 0, 0}; // 1031, 1081, 1215, 1216, 1217
    for (const auto& [type, sum] : receipt.payments)
        if (type != 0)
            byTag[type <= 4 ? type : 1] += sum;
    // Cash is not the cash taken but what the other payments leave of the total. For example, a
    // total of 100.00 paid with 30.00 by card and 100.00 in cash gives 1031 = 70.00 and 1081 =
    // 30.00; the 60.00 change never appears.
    byTag[0] = receipt.sum() - receipt.nonCashPaid();
    const int tags[] = {1031, 1081, 1215, 1216, 1217};
    std::vector<FnTag> result;
    // Cash (1031) and electronic (1081) are always written, even when they are zero; the other
    // three are written only when they are non-zero.
    for (int i = 0; i < 5; ++i)
        if (i < 2 || byTag[i] != 0)
            result.push_back({tags[i], Value::ofDouble(rubles(byTag[i]))});
    return result;
}

std::vector<FnTag> taxTags(const Receipt& receipt) {
    const std::pair<int, int> rates[] = {{1, 1102}, {2, 1103}, {3, 1106},
                                         {4, 1107}, {5, 1104}, {6, 1105}};
    std::vector<FnTag> result;
    for (const auto& [rate, tag] : rates) {
        // A rate appears when positions are at it or when a receipt-level tax was set for it.
        // Taxed rates carry their tax, and rates 5 and 6 carry the positions' sum at that rate.
        const bool used = receipt.itemsSumAt(rate) != 0 || receipt.taxes.count(rate) != 0;
        if (used)
            result.push_back(
                {tag, Value::ofDouble(rubles(taxRate::hasTax(rate) ? receipt.taxSum(rate)
                                                                   : receipt.itemsSumAt(rate)))});
    }
    return result;
}

// Attribute order is the worked-out header, then the caller's header attributes, each position as
// nested TLV under 1059, the total 1020, payments, taxes, and finally the closing attributes.
DocumentContent receiptDocument(store::Database& db, const Receipt& receipt, int shiftNumber,
                                const std::vector<FnTag>& closingTags) {
    DocumentContent content;
    content.type = receiptType::isCorrection(receipt.type) ? fnDocument::CorrectionReceipt
                                                           : fnDocument::Receipt;
    content.shiftNumber = shiftNumber;
    content.receiptType = receipt.type;
    std::vector<FnTag>& tags = content.tags;
    tags.push_back({1038, Value::ofInt(shiftNumber)});
    // The receipt's number within the shift is one more than the shift's receipt count as read
    // before the document is issued.
    tags.push_back(
        {1042, Value::ofInt(static_cast<int>(Counters(db).value(counter::ShiftReceiptCount)) + 1)});
    tags.push_back({1054, Value::ofInt(receiptType::calculationSign(receipt.type))});
    tags.push_back({1055, Value::ofInt(receipt.taxation)});
    tags.insert(tags.end(), receipt.tags.begin(), receipt.tags.end());
    for (const ReceiptItem& item : receipt.items)
        tags.push_back({1059, Value::ofBytes(ffd::tlv(itemAttributes(item)))});
    tags.push_back({1020, Value::ofDouble(rubles(receipt.sum()))});
    for (const std::vector<FnTag>& part : {paymentTags(receipt), taxTags(receipt), closingTags})
        tags.insert(tags.end(), part.begin(), part.end());
    return content;
}

} // namespace

void openReceipt(const Operation& op, const ReceiptOpening& opening) {
    requireRegistered(op.db);
    // The device row's receipt state is checked rather than the loaded receipt; a non-zero state
    // means a receipt is open.
    if (loadDevice(op.db).receiptState != 0)
        throw DeviceError(ReceiptAlreadyOpen);
    if (!receiptType::isKnown(opening.type))
        throw DeviceError(InvalidParameter, QStringLiteral("тип чека %1").arg(opening.type));

    Receipt receipt;
    receipt.type = opening.type;
    receipt.electronic = opening.electronic;
    receipt.useVat18 = opening.useVat18;
    receipt.taxation = taxationSystem(op.db, opening.taxation);
    const bool correction = receiptType::isCorrection(opening.type);
    // Correction bases 1173 and 1174 are kept only on corrections. A 1057 whose value is 0 is
    // dropped like an absent attribute.
    for (const FnTag& tag : opening.tags) {
        const bool basis = tag.tag == 1173 || tag.tag == 1174;
        if (isWorkedOut(tag.tag) || (basis && !correction) ||
            (tag.tag == 1057 && tag.value.toInt() == 0))
            continue;
        receipt.tags.push_back(tag);
    }
    checkAttributes(receipt.tags);
    // An electronic receipt is not printed, so it is refused without a customer address (1008).
    if (receipt.electronic && !findTag(receipt.tags, 1008))
        throw DeviceError(MissingParameter,
                          QStringLiteral("1008 (адрес покупателя для электронного чека)"));
    if (correction)
        for (const int tag : {1173, 1174})
            if (!findTag(receipt.tags, tag))
                throw DeviceError(MissingParameter,
                                  QStringLiteral("%1 (основание коррекции)").arg(tag));

    // All checks come first, so a refused opening neither opens the shift nor writes a receipt.
    shiftForSale(op);
    startReceipt(op.db, receipt);
}

void registerPosition(const Operation& op, const PositionInput& p) {
    const Receipt receipt = openedReceipt(op.db);
    requireNoPayment(receipt);
    if (!isSum(p.price))
        throw DeviceError(InvalidPrice, Value::ofDouble(p.price).toString());
    if (!(p.quantity > 0) || p.quantity > MaxSum)
        throw DeviceError(InvalidQuantity, Value::ofDouble(p.quantity).toString());
    // A piece position needs a whole quantity. For example, 2.0 passes and 2.5 is refused.
    if (p.piece && p.quantity != std::floor(p.quantity))
        throw DeviceError(InvalidQuantity, QStringLiteral("штучный товар в количестве %1")
                                               .arg(Value::ofDouble(p.quantity).toString()));
    const qint64 price = kopecks(p.price);
    const qint64 quantity = quantityMillionths(p.quantity);
    // A positive quantity that is too small for one millionth rounds to 0 and is refused here.
    if (quantity == 0)
        throw DeviceError(InvalidQuantity, Value::ofDouble(p.quantity).toString());
    // Nothing when price × quantity is above the register's maximum.
    const std::optional<qint64> product = timesQuantity(price, quantity);
    if (p.sum && !isSum(*p.sum))
        throw DeviceError(
            InvalidSum, QStringLiteral("сумма позиции %1").arg(Value::ofDouble(*p.sum).toString()));
    if (!p.sum && !product)
        throw DeviceError(InvalidSum,
                          QStringLiteral("цена %1 × количество %2 больше %3")
                              .arg(moneyText(price), Value::ofDouble(p.quantity).toString(),
                                   moneyText(MaxSumKopecks)));
    const qint64 sum = p.sum ? kopecks(*p.sum) : *product;
    // When the product overflowed, sum != product holds for any sum, so a position whose sum must
    // be checked is always refused in that case.
    if (p.checkSum && sum != product)
        throw DeviceError(
            InvalidSum,
            QStringLiteral("сумма позиции %1 не равна цене × количеству %2")
                .arg(moneyText(sum),
                     product ? moneyText(*product)
                             : QStringLiteral("больше %1").arg(moneyText(MaxSumKopecks))));
    if (p.taxRate != taxRate::FromDepartment && !taxRate::isKnown(p.taxRate))
        throw DeviceError(InvalidParameter, QStringLiteral("ставка налога %1").arg(p.taxRate));
    if (p.taxMode != 0 && p.taxMode != 1)
        throw DeviceError(InvalidParameter,
                          QStringLiteral("способ расчета налога %1").arg(p.taxMode));
    if (p.department < 0)
        throw DeviceError(InvalidParameter, QStringLiteral("отдел %1").arg(p.department));
    if (!std::isfinite(p.infoDiscount) || std::fabs(p.infoDiscount) > MaxSum)
        throw DeviceError(InvalidSum, QStringLiteral("информационная скидка %1")
                                          .arg(Value::ofDouble(p.infoDiscount).toString()));

    ReceiptItem item;
    item.name = p.name;
    item.price = price;
    item.quantity = quantity;
    item.sum = sum;
    // Rate 0 resolves to DepartmentRate no matter what the department number is.
    item.taxRate = p.taxRate == taxRate::FromDepartment ? taxRate::DepartmentRate : p.taxRate;
    item.taxSum = positionTax(p, item, receipt.useVat18);
    item.department = p.department;
    item.infoDiscount = kopecks(p.infoDiscount);
    for (const FnTag& tag : p.tags)
        if (!isWorkedOut(tag.tag))
            item.tags.push_back(tag);
    // The full attribute set of the position, including name, price and tax, is checked against
    // the fiscal data format before it is stored.
    checkAttributes(itemAttributes(item));
    if (receipt.sum() + sum > MaxSumKopecks)
        throw DeviceError(
            InvalidSum, QStringLiteral("сумма чека превысила бы %1").arg(moneyText(MaxSumKopecks)));

    // A total registered earlier was derived from the old positions' sum, so it is dropped and
    // sum() falls back to the positions.
    if (receipt.total)
        setReceiptTotal(op.db, std::nullopt);
    addReceiptItem(op.db, item);
}

PaymentOutcome pay(const Operation& op, int paymentType, double sum) {
    const Receipt receipt = openedReceipt(op.db);
    checkedPaymentType(paymentType);
    if (!(sum > 0) || sum > MaxSum)
        throw DeviceError(InvalidSum,
                          QStringLiteral("оплата %1").arg(Value::ofDouble(sum).toString()));
    requirePositions(receipt);
    const qint64 amount = kopecks(sum);
    // Non-cash payments together may not exceed the receipt's sum. Cash may, which is how change
    // arises.
    if (paymentType != 0 && receipt.nonCashPaid() + amount > receipt.sum())
        throw DeviceError(NonCashOverpaid, QStringLiteral("сумма чека %1, безналичная оплата %2")
                                               .arg(moneyText(receipt.sum()),
                                                    moneyText(receipt.nonCashPaid() + amount)));
    if (receipt.paid() + amount > MaxSumKopecks)
        throw DeviceError(InvalidSum, QStringLiteral("оплата %1").arg(moneyText(amount)));
    addReceiptPayment(op.db, paymentType, amount);
    // Remainder and change are read back from the reloaded receipt, so they include this payment.
    const Receipt paid = loadReceipt(op.db);
    return {paid.remainder(), paid.change()};
}

void registerReceiptTotal(const Operation& op, double total) {
    const Receipt receipt = openedReceipt(op.db);
    requireNoPayment(receipt);
    requirePositions(receipt);
    const qint64 positions = receipt.itemsSum();
    const qint64 asked = kopecks(total);
    // The total may only round the positions down by less than 1.00. For example, positions of
    // 123.45 allow 123.00 to 123.45; 122.45 is refused (a difference of 100 kopecks), and so is
    // 123.46.
    if (!isSum(total) || asked > positions || positions - asked >= 100)
        throw DeviceError(InvalidSum,
                          QStringLiteral("итог %1 при сумме позиций %2")
                              .arg(Value::ofDouble(total).toString(), moneyText(positions)));
    setReceiptTotal(op.db, asked);
}

void registerReceiptTax(const Operation& op, int rate, double sum) {
    const Receipt receipt = openedReceipt(op.db);
    if (!taxRate::isKnown(rate))
        throw DeviceError(InvalidParameter, QStringLiteral("ставка налога %1").arg(rate));
    // A rate without tax accepts only 0. The tax cannot exceed the receipt's current sum, which is
    // the registered total when one is set.
    if (!isSum(sum) || kopecks(sum) > receipt.sum() || (!taxRate::hasTax(rate) && sum != 0))
        throw DeviceError(InvalidSum,
                          QStringLiteral("налог %1 при сумме чека %2")
                              .arg(Value::ofDouble(sum).toString(), moneyText(receipt.sum())));
    setReceiptTax(op.db, rate, kopecks(sum));
}

FnDocument closeReceipt(const Operation& op, std::optional<int> paymentType,
                        const std::vector<FnTag>& tags) {
    const Receipt receipt = openedReceipt(op.db);
    if (paymentType)
        checkedPaymentType(*paymentType);
    requirePositions(receipt);
    if (receipt.remainder() > 0)
        throw DeviceError(ReceiptNotPaid,
                          QStringLiteral("остаток %1").arg(moneyText(receipt.remainder())));
    std::vector<FnTag> closingTags;
    for (const FnTag& tag : tags)
        if (!isWorkedOut(tag.tag))
            closingTags.push_back(tag);
    checkAttributes(closingTags);
    // Cash due is the sum less non-cash payments, the same figure the document's 1031 carries.
    const qint64 cash = receipt.sum() - receipt.nonCashPaid();
    Counters counters(op.db);
    const qint64 drawer = counters.value(counter::Cash);
    // Only receipts whose cash leaves the drawer are checked against the Cash counter. For
    // example, a return of 500.00 with 300.00 in the drawer is refused.
    if (!receiptType::cashComesIn(receipt.type) && cash > drawer)
        throw DeviceError(
            NotEnoughCash,
            QStringLiteral("в ящике %1, к выдаче %2").arg(moneyText(drawer), moneyText(cash)));

    const FnDocument document =
        issueDocument(op, receiptDocument(op.db, receipt, shiftAt(op).number, closingTags));
    // Discount and markup counters are updated only after the document is issued, so a refused
    // issue leaves them untouched. They are keyed by receipt type and hold absolute kopecks.
    for (const ReceiptItem& item : receipt.items)
        if (item.infoDiscount != 0)
            counters.add(item.infoDiscount > 0 ? counter::DiscountSum : counter::MarkupSum,
                         receipt.type, counter::NoKey, std::abs(item.infoDiscount));
    if (!receipt.electronic)
        printDocument(op.db, fiscalDocumentText(document, op.lineWidth));
    // Clearing comes last, so a failure anywhere above leaves the receipt open and unchanged.
    clearReceipt(op.db);
    return document;
}

void cancelReceipt(const Operation& op) {
    const Receipt receipt = openedReceipt(op.db);
    Counters counters(op.db);
    // Each cancellation is counted twice, once overall under NoKey and once under the receipt's
    // type.
    for (const int key : {counter::NoKey, receipt.type}) {
        counters.add(counter::CancellationCount, key, counter::NoKey, 1);
        counters.add(counter::CancellationSum, key, counter::NoKey, receipt.sum());
    }
    printDocument(op.db, plainDocumentText(QStringLiteral("ЧЕК АННУЛИРОВАН"),
                                           {{QStringLiteral("СУММА"),
                                             QStringLiteral("=") + moneyText(receipt.sum())}},
                                           op.now, op.lineWidth));
    clearReceipt(op.db);
}

void registerCashier(const Operation& op, const QString& name, const QString& vatin) {
    requireNoReceipt(op.db);
    // The name is limited to MaxCashierName characters. An empty taxpayer number is accepted and
    // means there is none.
    if (name.size() > MaxCashierName)
        throw DeviceError(InvalidParameter,
                          QStringLiteral("имя кассира длиннее %1 символов").arg(MaxCashierName));
    if (!vatin.isEmpty() && !isTaxpayerNumber(vatin))
        throw DeviceError(InvalidParameter,
                          QStringLiteral("ИНН кассира «%1» должен состоять из 10 или 12 цифр")
                              .arg(quotedInput(vatin)));
    DeviceState device = loadDevice(op.db);
    device.cashierName = name;
    device.cashierVatin = vatin;
    saveDevice(op.db, device);
}

} // namespace tillo10
