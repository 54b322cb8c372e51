/*
 * Checks that GetSpeed maps a shot's magnitude to a speed on a falling line that is clamped at
 * both ends.
 */
#include "flow/SharedVariables.h"

#include <gtest/gtest.h>

namespace {

TEST(SharedVariablesTest, GetSpeedMapsShortShotsToTheHighestSpeed) {
    SharedVariables v;
    v.magnitudes = {2.0f, 10.0f};
    v.speedLimits = {4.0f, 8.0f};
    // For 4 the way is (4 - 2) / (10 - 2) = 0.25, so the speed is 8 - 0.25 * (8 - 4) = 7.
    const struct {
        float magnitude, speed;
    } cases[] = {{-5.0f, 8.0f}, {2.0f, 8.0f},  {4.0f, 7.0f},
                 {6.0f, 6.0f},  {10.0f, 4.0f}, {25.0f, 4.0f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(v.GetSpeed(c.magnitude), c.speed) << c.magnitude;
}

TEST(SharedVariablesTest, GetSpeedWithCoincidentBoundsGivesTheHighestSpeed) {
    SharedVariables v;
    // Equal bounds leave a range of zero, which cannot be divided by.
    v.magnitudes = {5.0f, 5.0f};
    v.speedLimits = {4.0f, 8.0f};
    for (float m : {0.0f, 5.0f, 100.0f}) EXPECT_FLOAT_EQ(v.GetSpeed(m), 8.0f) << m;
}

}  // namespace
