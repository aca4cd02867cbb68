/*
 * Checks that wholeWithin cuts a double to a whole number and clamps it to the given bounds.
 */
#include "runtime/loose-record.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(WholeWithin, DropsTheFractionAndHoldsAnyNumberInRange) {
    struct Case {
        double value;
        int expected;
    };
    // 4294967301 is 2^32 + 5, which would wrap to an in-range 5 if converted before clamping. NaN
    // gives the lower bound.
    const Case cases[] = {
        {3.9, 3},
        {-2.5, -2},
        {0, 0},
        {1e300, 10},
        {-1e300, -10},
        {4294967301.0, 10},
        {std::numeric_limits<double>::infinity(), 10},
        {-std::numeric_limits<double>::infinity(), -10},
        {std::nan(""), -10},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wholeWithin(c.value, -10, 10), c.expected) << c.value;
    }
    EXPECT_EQ(wholeWithin(1e300, 1, std::numeric_limits<int>::max()),
              std::numeric_limits<int>::max());
}

}  // namespace
