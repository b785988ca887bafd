/*
 * Books cash put into the drawer or taken out of it. moveCash checks the register's state and the
 * sum, then updates the cash counters. It prints a plain document with the shift number, the sum
 * and what the drawer holds afterwards. cashIn and cashOut only choose the direction.
 */
#include "register/sale/cash.h"

#include "core/errors.h"
#include "register/counters.h"
#include "register/printing/document_printer.h"
#include "register/printing/document_text.h"
#include "register/money.h"
#include "register/sale/shift_operations.h"

namespace tillo10 {

namespace {

void moveCash(const Operation& op, double sum, bool in) {
    requireRegistered(op.db);
    requireNoReceipt(op.db);
    // The negated test also refuses NaN, which sum <= 0 would let through.
    if (!(sum > 0) || sum > MaxSum)
        throw DeviceError(InvalidSum,
                          QStringLiteral("%1 %2")
                              .arg(in ? QStringLiteral("внесение") : QStringLiteral("выплата"))
                              .arg(Value::ofDouble(sum).toString()));
    const qint64 amount = kopecks(sum);
    Counters counters(op.db);
    const qint64 drawer = counters.value(counter::Cash);
    // The comparison is made in converted kopecks, so a payout equal to the drawer is allowed and
    // leaves it at 0.
    if (!in && amount > drawer)
        throw DeviceError(
            NotEnoughCash,
            QStringLiteral("в ящике %1, выплата %2").arg(moneyText(drawer), moneyText(amount)));
    // This call comes after every refusal, so a refused movement never reaches it.
    const ShiftInfo shift = shiftForSale(op);

    using namespace counter;
    counters.add(in ? CashInSum : CashOutSum, NoKey, NoKey, amount);
    counters.add(in ? CashInCount : CashOutCount, NoKey, NoKey, 1);
    // For example, a drawer of 100000 kopecks and a payout of 30000 leave 70000. That value is
    // both stored and printed.
    const qint64 left = drawer + (in ? amount : -amount);
    counters.set(Cash, NoKey, NoKey, left);
    printDocument(op.db,
                  plainDocumentText(
                      in ? QStringLiteral("ВНЕСЕНИЕ") : QStringLiteral("ВЫПЛАТА"),
                      {{QStringLiteral("СМЕНА"), QString::number(shift.number)},
                       {QStringLiteral("СУММА"), QStringLiteral("=") + moneyText(amount)},
                       {QStringLiteral("НАЛИЧНЫХ В ЯЩИКЕ"), QStringLiteral("=") + moneyText(left)}},
                      op.now, op.lineWidth));
}

} // namespace

void cashIn(const Operation& op, double sum) {
    moveCash(op, sum, true);
}

void cashOut(const Operation& op, double sum) {
    moveCash(op, sum, false);
}

} // namespace tillo10
