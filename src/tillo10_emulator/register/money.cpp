/*
 * Turns doubles into exact scaled integers by printing each one as its shortest decimal text and
 * reading the digits back, so kopecks and millionths carry no binary rounding error. kopecks and
 * quantityMillionths first clamp their input into scaledDecimal's range. timesQuantity multiplies
 * a price by a quantity in 128 bits, and moneyText turns kopecks back into text.
 */
#include "register/money.h"

#include <QByteArray>
#include <QLocale>

#include <cmath>

namespace tillo10 {

namespace {

// The largest value taken with `decimals` decimals: 10^18 units at most, within 64 bits.
double limitFor(int decimals) {
    // With 2 decimals the limit is 10^16, and with 6 decimals it is 10^12; once scaled, both reach
    // 10^18, which is below qint64's maximum of about 9.2×10^18.
    return std::pow(10.0, 18 - decimals);
}

qint64 clamped(double value, int decimals) {
    if (!std::isfinite(value))
        return 0;
    const double limit = limitFor(decimals);
    // After clamping, the value lies within the limit for 2 or 6 decimals, which are the only
    // counts the callers pass, so the optional always holds a value here.
    return *scaledDecimal(std::fmax(-limit, std::fmin(limit, value)), decimals);
}

} // namespace

std::optional<qint64> scaledDecimal(double value, int decimals) {
    if (decimals < 0 || decimals > 6 || !std::isfinite(value) ||
        std::fabs(value) > limitFor(decimals))
        return std::nullopt;
    // The shortest text that reads back as the same double: the number the caller wrote.
    const QByteArray text =
        QByteArray::number(std::fabs(value), 'f', QLocale::FloatingPointShortest);
    const int point = text.indexOf('.');
    const QByteArray whole = point < 0 ? text : text.left(point);
    const QByteArray fraction = point < 0 ? QByteArray() : text.mid(point + 1);
    qint64 scaled = 0;
    for (const char digit : whole)
        scaled = scaled * 10 + (digit - '0');
    for (int i = 0; i < decimals; ++i)
        scaled = scaled * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
    // Example: 0.145 with 2 decimals gives the text "0.145"; the whole part gives 0 and the digits
    // 1 and 4 give 14; then the dropped '5' raises it to 15.
    if (fraction.size() > decimals && fraction[decimals] >= '5')
        ++scaled; // half up: the first dropped digit decides
    return value < 0 ? -scaled : scaled;
}

qint64 kopecks(double rubles) {
    return clamped(rubles, 2);
}

qint64 quantityMillionths(double quantity) {
    return clamped(quantity, 6);
}

std::optional<qint64> timesQuantity(qint64 kopecks, qint64 millionths) {
    // At most 10^18 × 10^18: within 128 bits.
    const __int128 product = static_cast<__int128>(kopecks) * millionths;
    // Adding half the scale before the division rounds half up for non-negative products: 333
    // kopecks × 500000 millionths is 166.5 kopecks, which becomes 167.
    const __int128 rounded = (product + QuantityScale / 2) / QuantityScale;
    if (rounded > MaxSumKopecks)
        return std::nullopt;
    return static_cast<qint64>(rounded);
}

QString moneyText(qint64 kopecks) {
    const qint64 whole = (kopecks < 0 ? -kopecks : kopecks);
    return QStringLiteral("%1%2.%3")
        .arg(kopecks < 0 ? QStringLiteral("-") : QString())
        .arg(whole / 100)
        .arg(whole % 100, 2, 10, QLatin1Char('0'));
}

} // namespace tillo10
