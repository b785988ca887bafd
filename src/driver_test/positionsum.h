// The sum of a position as the register counts it: the exact decimal product of quantity and
// price, rounded half up to the sum's decimals. A product of binary doubles would round
// 1.45 x 0.1 = 0.145 (0.14499999... in binary) down to 0.14.
#pragma once

// `quantity` and `price` are taken as the decimal numbers with `quantityDecimals` and
// `priceDecimals` digits after the point that they stand for (what their spin boxes show); the
// result is the nearest double to the rounded sum with `sumDecimals` digits. Halves round away
// from zero. A product too large to count exactly (or more than 15 decimals) gives the largest
// double, which a sum box holds at its maximum.
double positionSum(double quantity, int quantityDecimals, double price, int priceDecimals,
                   int sumDecimals);
