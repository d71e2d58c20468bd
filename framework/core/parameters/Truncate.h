// Truncation toward zero for values that may lie anywhere: stored normalized values are not
// clamped, so a plain cast could meet NaN or a value past the int32 range (undefined behaviour).
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// Saturates at the int32 limits; NaN gives 0.
inline int32_t truncateToInt32(double value)
{
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= 2147483647.0) {
        return std::numeric_limits<int32_t>::max();
    }
    if (value <= -2147483648.0) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(value);
}
