// Tests of FloatRange, IntRange, Vector2Range and Vector3Range, which share
// one set of operations.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "core/FloatRange.h"
#include "core/IntRange.h"
#include "core/Vector2Range.h"
#include "core/Vector3Range.h"
#include "engine/runtime/Random.h"

namespace {

using engine::Random;
using engine::Vec2;
using engine::Vec3;

// Checked at compile time: each range type must model RangeOf for its own element type, so a lost
// or changed operation stops the build before a test runs.
static_assert(RangeOf<FloatRange, float> && RangeOf<IntRange, int> && RangeOf<Vector2Range, Vec2> &&
              RangeOf<Vector3Range, Vec3>);

TEST(RangeTest, FractionalPickClampsItsFraction) {
    const FloatRange f{2.0f, 6.0f};
    EXPECT_EQ(f.Get(0.5f), 4.0f);
    // Fractions outside 0 to 1 land on the nearer bound instead of extrapolating: -1 gives 2 and 3
    // gives 6.
    EXPECT_EQ(f.Get(-1.0f), 2.0f);
    EXPECT_EQ(f.Get(3.0f), 6.0f);

    const IntRange i{0, 10};
    // The fraction scales the width and the result is cut to an int: 0.99 of 10 is 9.9, which
    // becomes 9. Only a fraction of 1 or more reaches the upper bound here.
    EXPECT_EQ(i.Get(0.99f), 9);
    EXPECT_EQ(i.Get(1.0f), 10);
    EXPECT_EQ(i.Get(5.0f), 10);
    EXPECT_EQ((IntRange{-5, 5}).Get(0.05f), -4);   // -4.5 towards zero
    // 0.29f is slightly below 0.29. Multiplied by 100 in float it rounds to exactly 29, while in
    // double it would stay near 28.9999992 and be cut to 28.
    EXPECT_EQ((IntRange{0, 100}).Get(0.29f), 29);  // computed in float, as authored
    // A NaN fraction has no int value: the lower bound, never an undefined cast.
    EXPECT_EQ((IntRange{-5, 5}).Get(std::numeric_limits<float>::quiet_NaN()), -5);
    // Extreme bounds: no int overflow, results within the bounds.
    constexpr int lo = std::numeric_limits<int>::min();
    constexpr int hi = std::numeric_limits<int>::max();
    EXPECT_EQ((IntRange{lo, hi}).Get(1.0f), hi);
    EXPECT_EQ((IntRange{lo, hi}).Get(0.0f), lo);
    // The width of this range is 2^32 - 1, too wide for an int. In float it rounds to 2^32, half
    // of that is 2^31, and adding the lower bound of -2^31 gives 0.
    EXPECT_EQ((IntRange{lo, hi}).Get(0.5f), 0);

    const Vector3Range v{{Vec3(0.0f, 5.0f, -2.0f), Vec3(1.0f, 5.0f, 2.0f)}};
    // Each axis is interpolated by itself: y has equal bounds and stays 5, and z is -2 + 0.25 * 4
    // = -1.
    EXPECT_EQ(v.Get(0.25f), Vec3(0.25f, 5.0f, -1.0f));
    EXPECT_EQ((Vector2Range{{Vec2(0.0f), Vec2(4.0f, 8.0f)}}).Get(2.0f), Vec2(4.0f, 8.0f));
}

TEST(RangeTest, IntRandomPickExcludesTheUpperBound) {
    Random::Seed(7);
    const IntRange r{0, 10};
    std::set<int> seen;
    for (int n = 0; n < 2000; ++n) seen.insert(r.Get());
    // The set is sorted and free of duplicates, so its ends are the least and greatest picks, and
    // a size of 10 proves that each of 0 to 9 came up.
    EXPECT_EQ(*seen.begin(), 0);
    EXPECT_EQ(*seen.rbegin(), 9);
    EXPECT_EQ(seen.size(), 10u);
    // With equal bounds, excluding the upper one would leave no candidate, so the shared bound is
    // returned.
    EXPECT_EQ((IntRange{3, 3}).Get(), 3);
}

TEST(RangeTest, RandomPicksDrawFromTheSharedSourceInAxisOrder) {
    Random::Seed(42);
    // These four draws are the reference. Seeding with 42 again below replays them, so the ranges
    // must draw x, y, z and then the float in this same order.
    const float x = Random::Range(0.0f, 1.0f);
    const float y = Random::Range(5.0f, 5.0f);
    const float z = Random::Range(-2.0f, 2.0f);
    const float f = Random::Range(2.0f, 6.0f);

    Random::Seed(42);
    const Vector3Range v{{Vec3(0.0f, 5.0f, -2.0f), Vec3(1.0f, 5.0f, 2.0f)}};
    EXPECT_EQ(v.Get(), Vec3(x, y, z));
    EXPECT_EQ((FloatRange{2.0f, 6.0f}).Get(), f);
    // Three axes and one float. The y axis counts although its bounds are equal, because skipping
    // that draw would shift the values after it. Seeding also restarts the count, or it would be 8
    // here.
    EXPECT_EQ(Random::DrawCount(), 4u);

    for (int n = 0; n < 200; ++n) {
        const Vec3 p = v.Get();
        EXPECT_EQ(p.y, 5.0f);
        EXPECT_TRUE(v.IsInRangeInclusive(p));
    }
    Random::Seed(1);
    const Vec2 xy = (Vector2Range{{Vec2(0.0f, 10.0f), Vec2(1.0f, 20.0f)}}).Get();
    EXPECT_EQ(Random::DrawCount(), 2u);
    EXPECT_GE(xy.y, 10.0f);
}

TEST(RangeTest, ClampPerComponentAndWrittenBack) {
    const Vector3Range v{{Vec3(0.0f, 5.0f, -2.0f), Vec3(1.0f, 5.0f, 2.0f)}};
    // x is lowered from 3 to 1, y is raised from 0 to 5, and z already lies within -2 to 2 and is
    // kept.
    EXPECT_EQ(v.Clamp(Vec3(3.0f, 0.0f, 0.0f)), Vec3(1.0f, 5.0f, 0.0f));
    Vec3 inout(-1.0f, 9.0f, 3.0f);
    v.Clamp(&inout);
    EXPECT_EQ(inout, Vec3(0.0f, 5.0f, 2.0f));

    const FloatRange f{2.0f, 6.0f};
    float x = 7.0f;
    f.Clamp(&x);
    EXPECT_EQ(x, 6.0f);
    EXPECT_EQ(f.Clamp(1.0f), 2.0f);
    EXPECT_EQ(f.Clamp(3.0f), 3.0f);
    int i = -3;
    (IntRange{0, 10}).Clamp(&i);
    EXPECT_EQ(i, 0);
    f.Clamp(static_cast<float*>(nullptr));  // nothing to write: no effect
}

TEST(RangeTest, ContainmentAtTheBoundsAndForNaN) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const FloatRange f{2.0f, 6.0f};
    const IntRange i{0, 10};
    const Vector2Range v2{{Vec2(0.0f), Vec2(1.0f)}};
    for (float b : {2.0f, 6.0f}) {
        EXPECT_FALSE(f.IsInRangeExclusive(b));
        EXPECT_TRUE(f.IsInRangeInclusive(b));
    }
    EXPECT_TRUE(f.IsInRangeExclusive(3.0f));
    // Comparisons with NaN are false, so a test that only ruled out "below" and "above" would
    // accept it. Containment has to require that the bounds hold.
    EXPECT_FALSE(f.IsInRangeInclusive(nan));
    EXPECT_FALSE(f.IsInRangeExclusive(nan));
    EXPECT_FALSE(i.IsInRangeExclusive(10));
    EXPECT_TRUE(i.IsInRangeInclusive(10));
    EXPECT_FALSE(i.IsInRangeInclusive(11));
    EXPECT_TRUE(v2.IsInRangeInclusive(Vec2(1.0f, 0.0f)));
    EXPECT_FALSE(v2.IsInRangeExclusive(Vec2(0.5f, 1.0f)));  // one component on a bound
    EXPECT_TRUE(v2.IsInRangeExclusive(Vec2(0.5f, 0.5f)));
    EXPECT_FALSE(v2.IsInRangeInclusive(Vec2(0.5f, nan)));
}

}  // namespace
