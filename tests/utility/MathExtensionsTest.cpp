/*
 * Checks float and integer division that return a fallback, 0 unless given, in place of a division
 * by zero. The integer form also falls back when the quotient does not fit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "utility/MathExtensions.h"

namespace {

TEST(MathExtensionsTest, SafeDivideFloat) {
    struct Case {
        float a, b, fallback, expected;
    };
    // Negative zero compares equal to zero, so it takes the fallback too.
    const Case cases[] = {
        {1.0f, 0.0f, 0.0f, 0.0f},    {1.0f, 0.0f, 5.0f, 5.0f}, {1.0f, -0.0f, 5.0f, 5.0f},
        {-3.0f, 0.0f, -1.0f, -1.0f}, {6.0f, 4.0f, 9.0f, 1.5f}, {-6.0f, 4.0f, 0.0f, -1.5f},
        {0.0f, 2.0f, 7.0f, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MathExtensions::SafeDivideFloat(c.a, c.b, c.fallback), c.expected)
            << c.a << " / " << c.b << " default " << c.fallback;
    EXPECT_EQ(MathExtensions::SafeDivideFloat(1.0f, 0.0f), 0.0f);
    // A tiny divisor is not zero.
    EXPECT_TRUE(std::isinf(MathExtensions::SafeDivideFloat(1.0f, 1e-45f, 3.0f)));
}

TEST(MathExtensionsTest, SafeDivideInteger) {
    struct Case {
        int a, b, fallback, expected;
    };
    // The lowest int has no positive counterpart, so dividing it by -1 overflows, which is
    // undefined behaviour in C++.
    constexpr int kMin = std::numeric_limits<int>::min();
    // Quotients are cut toward zero: -7 / 2 gives -3, not -4.
    const Case cases[] = {
        {7, 2, 0, 3},
        {-7, 2, 0, -3},
        {7, -2, 0, -3},
        {-7, -2, 0, 3},
        {7, 0, 0, 0},
        {7, 0, 11, 11},
        {0, 5, 9, 0},
        {kMin, 1, 0, kMin},
        // The one quotient that does not fit takes the fallback.
        {kMin, -1, 4, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MathExtensions::SafeDivideInteger(c.a, c.b, c.fallback), c.expected)
            << c.a << " / " << c.b << " default " << c.fallback;
    EXPECT_EQ(MathExtensions::SafeDivideInteger(1, 0), 0);
}

}  // namespace
