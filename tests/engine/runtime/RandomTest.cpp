/*
 * Checks the shared Random generator and the free functions UniformFloat and UniformInt, which
 * draw from a std::mt19937 the caller owns. The shared generator is global state, so a test that
 * draws from it seeds it first; seeding also restarts DrawCount, which the count checks depend on.
 * The int form of Range leaves its upper bound out, while UniformInt may return both of its
 * bounds.
 */
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <set>

#include "engine/runtime/Random.h"

using namespace engine;

TEST(RandomTest, SameSeedSameSequence) {
    Random::Seed(42);
    float a = Random::Value();
    int b = Random::Range(0, 100);
    Random::Seed(42);
    EXPECT_EQ(a, Random::Value());
    EXPECT_EQ(b, Random::Range(0, 100));
    EXPECT_EQ(Random::DrawCount(), 2u);
}

TEST(RandomTest, BoundsAndDrawCounts) {
    Random::Seed(1);
    std::set<int> ints;
    for (int i = 0; i < 2000; ++i) {
        float f = Random::Range(2.0f, 3.0f);
        ASSERT_GE(f, 2.0f);
        ASSERT_LE(f, 3.0f);
        int n = Random::Range(0, 4);
        ASSERT_GE(n, 0);
        ASSERT_LT(n, 4);
        ints.insert(n);
    }
    EXPECT_EQ(ints.size(), 4u);
    // Each pass draws twice, one float and one int, so 2000 passes make 4000 draws.
    EXPECT_EQ(Random::DrawCount(), 4000u);
    // Equal bounds give the lower one and still draw once.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::DrawCount(), 4001u);
    for (int i = 0; i < 200; ++i) {
        auto p = Random::InsideUnitCircle();
        ASSERT_LE(p.x * p.x + p.y * p.y, 1.0f + 1e-6f);
    }
}

// A private generator's draws are the same with any standard library; built
// against GCC's, they are exactly the draws of its distributions (so seeded
// bot duels kept their values when the bot moved onto them).
TEST(RandomTest, PrivateGeneratorDrawsMatchGccsDistributions) {
    struct FloatCase {
        float a, b;
    };
    for (const FloatCase c : {FloatCase{0.0f, 1.0f}, {-3.0f, 3.0f}, {0.2f, 0.35f}, {5.0f, 5.0f}}) {
        // Equal seeds keep the two engines in step, so an extra or missing draw on one side would
        // shift every later comparison.
        std::mt19937 ours(7), theirs(7);
        for (int i = 0; i < 20000; ++i) {
            const float v = UniformFloat(ours, c.a, c.b);
            ASSERT_GE(v, c.a);
            ASSERT_LE(v, c.b);
#ifdef __GLIBCXX__
            ASSERT_EQ(v, std::uniform_real_distribution<float>(c.a, c.b)(theirs))
                << c.a << ".." << c.b;
#endif
        }
    }
    struct IntCase {
        int lo, hi;
    };
    for (const IntCase c : {IntCase{0, 1}, {3, 9}, {-5, 5}, {0, 1 << 30}, {INT_MIN, INT_MAX}}) {
        std::mt19937 ours(11), theirs(11);
        std::set<int> seen;
        for (int i = 0; i < 20000; ++i) {
            const int v = UniformInt(ours, c.lo, c.hi);
            ASSERT_GE(v, c.lo);
            ASSERT_LE(v, c.hi);
            seen.insert(v);
#ifdef __GLIBCXX__
            ASSERT_EQ(v, std::uniform_int_distribution<int>(c.lo, c.hi)(theirs))
                << c.lo << ".." << c.hi;
#endif
        }
        // Only narrow ranges must show every value: 3..9 has to give all 7. The difference is
        // taken as long long because INT_MAX - INT_MIN overflows an int.
        if (c.hi - static_cast<long long>(c.lo) < 20) {
            EXPECT_EQ(seen.size(), std::size_t(c.hi - c.lo + 1));
        }
    }
}
