#include "engine/runtime/Time.h"

#include <gtest/gtest.h>

#include "engine/runtime/Scene.h"

namespace {

// After a million game seconds a 60 Hz frame still moves the clock: a float
// sum would be stuck there (its step is 0.0625 s from 2^19 s on).
TEST(TimeTest, ClockKeepsAdvancingAfterAMillionSeconds) {
    engine::Scene scene;
    // One frame of a million scaled seconds, in a thousand physics steps.
    engine::Time::SetFixedDeltaTime(1000.0f);
    engine::Time::SetMaximumDeltaTime(10.0f);
    engine::Time::SetTimeScale(1.0e5f);
    scene.Frame(10.0f);
    ASSERT_DOUBLE_EQ(engine::Time::preciseTime(), 1.0e6);
    ASSERT_DOUBLE_EQ(engine::Time::preciseFixedTime(), 1.0e6);

    engine::Time::SetFixedDeltaTime(0.02f);
    engine::Time::SetMaximumDeltaTime(1.0f / 3.0f);
    engine::Time::SetTimeScale(1.0f);
    for (int i = 0; i < 60; ++i) scene.Frame(1.0f / 60.0f);
    EXPECT_NEAR(engine::Time::preciseTime() - 1.0e6, 1.0, 1e-6);
    EXPECT_NEAR(engine::Time::preciseFixedTime() - 1.0e6, 1.0, 0.02 + 1e-6);
    EXPECT_NEAR(engine::Time::time(), 1.0e6f + 1.0f, 0.0625f);
    engine::Time::Reset();
}

}  // namespace
