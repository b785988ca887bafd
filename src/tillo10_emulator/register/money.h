// Sums of money as the register counts them: whole kopecks, so that sums add up exactly.
#pragma once

#include <QString>

#include <cmath>

namespace tillo10 {

// Far beyond any sum a register takes (its checks refuse sums above MaxSum): kopecks stay exact
// and far from overflowing.
constexpr double MaxSum = 1e12;

// A sum in rubles, rounded to the kopeck (held within ±10^16 rubles; not a number gives 0).
inline qint64 kopecks(double rubles) {
    constexpr double limit = 1e16;
    if (!std::isfinite(rubles))
        return 0;
    return std::llround(std::fmax(-limit, std::fmin(limit, rubles)) * 100.0);
}

inline double rubles(qint64 kopecks) {
    return static_cast<double>(kopecks) / 100.0;
}

// "87.10": rubles with two decimals, as the register prints and reports sums.
inline QString moneyText(qint64 kopecks) {
    const qint64 whole = (kopecks < 0 ? -kopecks : kopecks);
    return QStringLiteral("%1%2.%3")
        .arg(kopecks < 0 ? QStringLiteral("-") : QString())
        .arg(whole / 100)
        .arg(whole % 100, 2, 10, QLatin1Char('0'));
}

} // namespace tillo10
