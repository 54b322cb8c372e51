/*
 * Seeds the random source, makes the two expected draws itself, then seeds again and compares the
 * generator's spawn position and facing with the values worked out from those draws.
 */
#include "stickmen/PositionGenerator.h"

#include <gtest/gtest.h>

#include "engine/runtime/Random.h"

using engine::Vec3;

namespace {

// One draw picks the edge (above 0.5: the right one), the next the depth;
// the stickman faces the other edge.
TEST(PositionGeneratorTest, EdgeFromTheFirstDrawDepthFromTheSecond) {
    PositionGenerator g;
    g.xPosition = 4.0f;
    g.yPosition = 0.3f;
    g.zPositionRange = FloatRange{-2.0f, 6.0f};
    int right = 0, left = 0;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        engine::Random::Seed(seed);
        const float r = engine::Random::Range(0.0f, 1.0f);
        const float z = engine::Random::Range(-2.0f, 6.0f);
        // Seeding again rewinds the sequence to the same r and z, and restarts the draw count,
        // which is why exactly 2 is expected below.
        engine::Random::Seed(seed);
        const PositionGenerator::PositionData d = g.GetPositionData();
        EXPECT_EQ(engine::Random::DrawCount(), 2u);
        const float side = r > 0.5f ? 1.0f : -1.0f;
        EXPECT_EQ(d.position, Vec3(side * 4.0f, 0.3f, z));
        EXPECT_EQ(d.direction, Vec3(-side, 0.0f, 0.0f));
        (side > 0.0f ? right : left)++;
    }
    EXPECT_GT(right, 0);
    EXPECT_GT(left, 0);
}

}  // namespace
