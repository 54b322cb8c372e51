#include <gtest/gtest.h>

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
    EXPECT_EQ(Random::DrawCount(), 4000u);
    // Equal bounds give the lower one and still draw once.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::DrawCount(), 4001u);
    for (int i = 0; i < 200; ++i) {
        auto p = Random::InsideUnitCircle();
        ASSERT_LE(p.x * p.x + p.y * p.y, 1.0f + 1e-6f);
    }
}
