/*
 * Checks the text that DebugFormat makes from floats, with a fixed number of decimals or in a
 * general form that switches to an exponent, including zeros, NaN and infinities.
 */
#include "debug/DebugFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct FixedCase {
    float value;
    int decimals;
    const char* text;
};

TEST(DebugFormatTest, FixedRoundsHalfAwayFromZeroOnTheShortestDecimal) {
    const float inf = std::numeric_limits<float>::infinity();
    // Rounding starts from the shortest decimal that identifies the float: 0.35f is stored as
    // about 0.34999999, yet gives 0.4. Values that round to zero lose their sign, as -0.04 does.
    const FixedCase cases[] = {
        {2.0f, 1, "2.0"},
        {0.0f, 1, "0.0"},
        {0.25f, 1, "0.3"},
        {0.35f, 1, "0.4"},
        {0.349f, 1, "0.3"},
        {2.96f, 1, "3.0"},
        {9.95f, 1, "10.0"},
        {99.96f, 1, "100.0"},
        {1.6666666f, 1, "1.7"},
        {59.5f, 0, "60"},
        {600.0f, 0, "600"},
        {24.4f, 0, "24"},
        {-1.25f, 1, "-1.3"},
        {-0.04f, 1, "0.0"},
        {-0.0f, 1, "0.0"},
        {1e-8f, 1, "0.0"},
        {3.0e9f, 1, "3000000000.0"},
        {NAN, 1, "NaN"},
        {inf, 0, "Infinity"},
        {-inf, 1, "-Infinity"},
    };
    for (const FixedCase& c : cases)
        EXPECT_EQ(DebugFormat::Fixed(c.value, c.decimals), c.text)
            << c.value << " with " << c.decimals;
}

TEST(DebugFormatTest, GeneralHasUpToSevenSignificantDigits) {
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {1.5f, "1.5"},
        {-2.0f, "-2"},
        {0.0f, "0"},
        {-0.0f, "0"},
        {0.1f, "0.1"},
        {3.14159265f, "3.141593"},
        {1234567.0f, "1234567"},
        {12345678.0f, "1.234568E+07"},
        {0.0001f, "0.0001"},
        {0.00001f, "1E-05"},
        {NAN, "NaN"},
        {-std::numeric_limits<float>::infinity(), "-Infinity"},
    };
    for (const auto& c : cases) EXPECT_EQ(DebugFormat::General(c.value), c.text) << c.value;
}

}  // namespace
