#include "positionsum.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Above this a double no longer holds every integer, so its decimal digits are not exact.
constexpr double exactIntegerLimit = 9007199254740992.0; // 2^53
// Digits after the point a double still tells apart in a sum box's range.
constexpr int maxDecimals = 15;

std::int64_t powerOfTen(int exponent) {
    std::int64_t power = 1;
    for (int i = 0; i < exponent; ++i)
        power *= 10;
    return power;
}

// The decimal number `value` stands for, as an integer count of 10^-decimals; false when it
// cannot be counted exactly.
bool scaledDigits(double value, int decimals, std::int64_t* digits) {
    if (decimals < 0 || decimals > maxDecimals)
        return false;
    const double scaled = std::round(std::fabs(value) * static_cast<double>(powerOfTen(decimals)));
    if (!(scaled < exactIntegerLimit))
        return false;
    *digits = static_cast<std::int64_t>(scaled);
    return true;
}

} // namespace

double positionSum(double quantity, int quantityDecimals, double price, int priceDecimals,
                   int sumDecimals) {
    const bool negative = (quantity < 0) != (price < 0);
    const double tooLarge = negative ? std::numeric_limits<double>::lowest()
                                     : std::numeric_limits<double>::max();
    std::int64_t quantityDigits = 0;
    std::int64_t priceDigits = 0;
    if (sumDecimals < 0 || sumDecimals > maxDecimals ||
        !scaledDigits(quantity, quantityDecimals, &quantityDigits) ||
        !scaledDigits(price, priceDecimals, &priceDigits))
        return tooLarge;
    if (priceDigits != 0 && quantityDigits > std::numeric_limits<std::int64_t>::max() / priceDigits)
        return tooLarge;

    // The product counts 10^-(quantityDecimals + priceDecimals); round it to 10^-sumDecimals.
    std::int64_t product = quantityDigits * priceDigits;
    const int dropped = quantityDecimals + priceDecimals - sumDecimals;
    if (dropped > 0) {
        const std::int64_t divisor = powerOfTen(dropped);
        product = product / divisor + (product % divisor * 2 >= divisor ? 1 : 0);
    } else if (dropped < 0) {
        const std::int64_t factor = powerOfTen(-dropped);
        if (product > std::numeric_limits<std::int64_t>::max() / factor)
            return tooLarge;
        product *= factor;
    }
    const double sum = static_cast<double>(product) / static_cast<double>(powerOfTen(sumDecimals));
    return negative && product != 0 ? -sum : sum;
}
