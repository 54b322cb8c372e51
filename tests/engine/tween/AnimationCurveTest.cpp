/*
 * Checks curve evaluation against values worked out by hand: a curve sorts its keys by time, finds
 * the segment around the requested time and blends its two ends by a cubic Hermite formula. Times
 * outside the keys give the nearest end value.
 */
#include "engine/tween/AnimationCurve.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(AnimationCurveTest, EmptyCurveGivesZero) {
    AnimationCurve c;
    EXPECT_TRUE(c.empty());
    EXPECT_EQ(c.Evaluate(0.5f), 0.0f);
}

TEST(AnimationCurveTest, ClampsToTheEndKeysOutsideTheirTimes) {
    // Runs from value 2 at time 1 to value 6 at time 3, a slope of 2.
    const auto c = AnimationCurve::Linear(1.0f, 2.0f, 3.0f, 6.0f);
    EXPECT_EQ(c.Evaluate(0.0f), 2.0f);
    EXPECT_EQ(c.Evaluate(1.0f), 2.0f);
    EXPECT_EQ(c.Evaluate(3.0f), 6.0f);
    EXPECT_EQ(c.Evaluate(10.0f), 6.0f);
}

TEST(AnimationCurveTest, LinearCurveIsAStraightLine) {
    const auto c = AnimationCurve::Linear(1.0f, 2.0f, 3.0f, 6.0f);
    for (float t : {1.25f, 2.0f, 2.9f})
        EXPECT_NEAR(c.Evaluate(t), 2.0f + (t - 1.0f) * 2.0f, 1e-5f) << t;
}

TEST(AnimationCurveTest, HermiteHonoursTangentsAndSegmentLength) {
    // Zero tangents: smoothstep, 3s^2 - 2s^3.
    const auto smooth = AnimationCurve::EaseInOut(0.0f, 0.0f, 2.0f, 4.0f);
    EXPECT_NEAR(smooth.Evaluate(1.0f), 2.0f, 1e-5f);
    // Time 0.5 of 2 is s = 0.25, and 3/16 - 2/64 = 0.15625.
    EXPECT_NEAR(smooth.Evaluate(0.5f), 4.0f * 0.15625f, 1e-5f);

    // Out tangent 2 at the first key, in tangent 0 at the second, over a
    // segment of length 2: h10 * 2 * 2 + h01 * 1 at s = 0.5.
    const AnimationCurve c({Keyframe{0.0f, 0.0f, 0.0f, 2.0f}, Keyframe{2.0f, 1.0f, 0.0f, 0.0f}});
    // With h10 = 0.125 and h01 = 0.5 the result is 1.0; leaving out the segment length would give
    // 0.75.
    EXPECT_NEAR(c.Evaluate(1.0f), 0.125f * 4.0f + 0.5f, 1e-5f);
}

TEST(AnimationCurveTest, KeysAreSortedAndTheRightSegmentIsUsed) {
    const AnimationCurve c({Keyframe{2.0f, 0.0f, -1.0f, -1.0f}, Keyframe{0.0f, 0.0f, 1.0f, 1.0f},
                            Keyframe{1.0f, 1.0f, 0.0f, 0.0f}});
    ASSERT_EQ(c.keys().size(), 3u);
    EXPECT_EQ(c.keys()[0].time, 0.0f);
    EXPECT_EQ(c.keys()[2].time, 2.0f);
    EXPECT_EQ(c.Evaluate(1.0f), 1.0f);
    // Second segment (1 -> 0) is the mirror of the first (0 -> 1).
    EXPECT_NEAR(c.Evaluate(1.5f), c.Evaluate(0.5f), 1e-5f);
    // The starting tangent of 1 lifts the midpoint to 0.125 + 0.5 = 0.625.
    EXPECT_GT(c.Evaluate(0.5f), 0.5f);
}

TEST(AnimationCurveTest, KeysAtTheSameTimeMakeAStep) {
    // Sorting has to keep the given order of the two keys at time 1, as the later one supplies the
    // value from there on.
    const AnimationCurve c(
        {Keyframe{0.0f, 0.0f}, Keyframe{1.0f, 0.0f}, Keyframe{1.0f, 5.0f}, Keyframe{2.0f, 5.0f}});
    EXPECT_EQ(c.Evaluate(0.999f), 0.0f);
    EXPECT_EQ(c.Evaluate(1.0f), 5.0f);
    EXPECT_EQ(c.Evaluate(1.5f), 5.0f);
}

}  // namespace
}  // namespace engine
