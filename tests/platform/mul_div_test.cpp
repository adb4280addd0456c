/*
 * Runs a table of factors and divisors through MulDiv and compares each quotient with the expected
 * int, covering ties, mixed signs, the int limits and a zero divisor.
 */
#include "platform/mul_div.h"

#include <gtest/gtest.h>

#include <climits>

// 20 * 254 / 96 is 52.9 and gives 53; 3 * 1 / -2 is -1.5 and gives -2.
TEST(MulDiv, RoundsHalvesAwayFromZeroWithoutOverflowing) {
    struct TCase {
        int A, B, C, Result;
    } cases[] = {
        {20, 254, 96, 53},
        {53, 100, 72, 74},
        {1, 1, 2, 1},
        {-1, 1, 2, -1},
        {3, 1, -2, -2},
        {-3, -1, 2, 2},
        {5, 1, 4, 1},
        {0, 254, 96, 0},
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
        {INT_MIN, 2, 2, INT_MIN},
        {100000, 100000, 10, 1000000000},
        {INT_MAX, 2, 1, INT_MAX},
        {INT_MIN, 2, 1, INT_MIN}, // held at the limits
        {7, 3, 0, 0},             // no divisor
    };
    for (const TCase& c : cases)
        EXPECT_EQ(MulDiv(c.A, c.B, c.C), c.Result) << c.A << " * " << c.B << " / " << c.C;
}
