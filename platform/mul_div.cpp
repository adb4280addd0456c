/*
 * Rounds the magnitude and puts the sign back afterwards, because integer division truncates
 * toward zero.
 */
#include "platform/mul_div.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

int MulDiv(int a, int b, int c) {
    if (c == 0) return 0;
    const std::int64_t product = std::int64_t{a} * b;
    const std::int64_t divisor = std::llabs(c);
    // For -7 * 1 / 2: (7 + 1) / 2 = 4, then -4.
    const std::int64_t magnitude = (std::llabs(product) + divisor / 2) / divisor;
    const std::int64_t result = (product < 0) != (c < 0) ? -magnitude : magnitude;
    return static_cast<int>(std::clamp<std::int64_t>(result, INT_MIN, INT_MAX));
}
