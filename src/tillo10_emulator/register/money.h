// Sums of money as the register counts them: whole kopecks, so that sums add up exactly, and
// quantities in millionths. A double that comes in (a price, a sum, a quantity) is read as the
// decimal number it prints as ("0.145", not 0.14499999999999999) and rounded half up (a
// negative one as its opposite is, so halves go away from zero).
#pragma once

#include <QString>

#include <optional>

namespace tillo10 {

// Far beyond any sum a register takes (its checks refuse sums above MaxSum): kopecks stay exact
// and far from overflowing.
constexpr double MaxSum = 1e12;
constexpr qint64 MaxSumKopecks = 100'000'000'000'000; // MaxSum in kopecks
constexpr qint64 QuantityScale = 1'000'000;           // a quantity has up to 6 decimals

// `value` × 10^decimals (0 to 6), rounded half up from the decimal number `value` prints as.
// Nothing for a value that is not a number or beyond ±10^(18 - decimals).
std::optional<qint64> scaledDecimal(double value, int decimals);

// A sum in rubles, rounded half up to the kopeck (held within ±10^16 rubles;
// not a number gives 0).
qint64 kopecks(double rubles);

// A quantity in millionths, rounded half up (held within ±10^12; not a number gives 0).
qint64 quantityMillionths(double quantity);

inline double rubles(qint64 kopecks) {
    return static_cast<double>(kopecks) / 100.0;
}

inline double quantityValue(qint64 millionths) {
    return static_cast<double>(millionths) / static_cast<double>(QuantityScale);
}

// `kopecks` × `millionths` / 10^6, rounded half up: a position's sum from its price and quantity,
// or its tax from the tax of one unit. Nothing when it would be above MaxSumKopecks. Both
// factors are taken as not negative.
std::optional<qint64> timesQuantity(qint64 kopecks, qint64 millionths);

// "87.10": rubles with two decimals, as the register prints and reports sums.
QString moneyText(qint64 kopecks);

} // namespace tillo10
