// The median of a benchmark's rounds: a slow round (a disk flush, another process) moves it less
// than it moves the mean.
#pragma once

#include <algorithm>
#include <vector>

inline double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}
