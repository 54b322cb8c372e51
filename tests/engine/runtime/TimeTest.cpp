#include "engine/runtime/Time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/runtime/Scene.h"

using namespace engine;

namespace {

class Waiter : public Component {
public:
    bool done = false;
    Routine Second() {
        co_await WaitSeconds(1.0f);
        done = true;
    }
};

class TimeTest : public ::testing::Test {
protected:
    void TearDown() override { Time::Reset(); }

    // Moves the clocks of `scene` to `seconds` (a power of two, at least 2^10)
    // in one frame of big physics steps, then back to 60 Hz frames.
    static void JumpTo(Scene& scene, double seconds) {
        Time::SetMaximumDeltaTime(1.0f);
        Time::SetTimeScale(static_cast<float>(seconds));
        Time::SetFixedDeltaTime(static_cast<float>(seconds / 1024.0));
        scene.Frame(1.0f);
        ASSERT_EQ(Time::preciseTime(), seconds);
        ASSERT_EQ(Time::preciseFixedTime(), seconds);
        Time::SetMaximumDeltaTime(1.0f / 3.0f);
        Time::SetTimeScale(1.0f);
        Time::SetFixedDeltaTime(0.02f);
    }
};

// Far into a run every frame still moves the clocks by its length: a float
// sum stops at 2^19 s, where half its last bit outweighs a 60 Hz frame.
TEST_F(TimeTest, ClocksAdvanceByEveryStepFarIntoARun) {
    const float frame = 1.0f / 60.0f;
    for (const double start : {std::ldexp(1.0, 20), std::ldexp(1.0, 24), std::ldexp(1.0, 30)}) {
        SCOPED_TRACE("from " + std::to_string(start) + " s");
        Scene scene;
        JumpTo(scene, start);
        double before = Time::preciseTime();
        for (int i = 1; i <= 60; ++i) {
            scene.Frame(frame);
            EXPECT_NEAR(Time::preciseTime() - before, frame, 1e-6) << "frame " << i;
            before = Time::preciseTime();
        }
        // 60 frames of 1/60 s hold 50 steps of 0.02 s (give or take the one
        // the accumulator carries).
        EXPECT_NEAR(Time::preciseFixedTime() - start, 1.0, 0.02 + 1e-6);
        // The float views are the clocks rounded.
        EXPECT_EQ(Time::time(), static_cast<float>(Time::preciseTime()));
        EXPECT_EQ(Time::fixedTime(), static_cast<float>(Time::preciseFixedTime()));
    }
}

// What waits on the game clock still ends on the frame it is due: a wait
// of a routine and a delayed removal, a second after 2^20 s (a float clock
// would hold them, and the game, still).
TEST_F(TimeTest, WaitsFarIntoARunEndOnTheirFrame) {
    Scene scene;
    JumpTo(scene, std::ldexp(1.0, 20));
    Waiter* waiter = scene.CreateObject("waiter")->AddComponent<Waiter>();
    waiter->StartRoutine("second", waiter->Second());
    Ref<GameObject> doomed(scene.CreateObject("doomed"));
    scene.Destroy(doomed.get(), 1.0f);
    int waited = 0, removed = 0;
    for (int frame = 1; frame <= 120; ++frame) {
        scene.Frame(1.0f / 60.0f);
        if (waiter->done && waited == 0) waited = frame;
        if (!doomed && removed == 0) removed = frame;
    }
    // 60 frames of float(1/60) are a hair over a second.
    EXPECT_EQ(waited, 60);
    EXPECT_EQ(removed, 60);
}

// Pause holds compose: time stands still while any is held, holding twice
// counts once, and the speed set meanwhile is the one in force after the
// last release. A hold from before a reset (a new scene) counts no more.
TEST_F(TimeTest, PauseHoldsComposeAndKeepTheSpeed) {
    Scene scene;
    Time::SetTimeScale(0.5f);
    PauseHold a, b;
    a.Hold();
    a.Hold();
    b.Hold();
    EXPECT_TRUE(Time::paused());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    Time::SetTimeScale(2.0f);
    EXPECT_EQ(Time::baseTimeScale(), 2.0f);
    const double before = Time::preciseTime();
    scene.Frame(0.1f);
    EXPECT_EQ(Time::preciseTime(), before);
    a.Release();
    EXPECT_EQ(Time::timeScale(), 0.0f) << "b still holds";
    b.Release();
    b.Release();
    EXPECT_FALSE(Time::paused());
    EXPECT_EQ(Time::timeScale(), 2.0f);
    scene.Frame(0.1f);
    EXPECT_FLOAT_EQ(static_cast<float>(Time::preciseTime() - before), 0.2f);

    a.Hold();
    Time::Reset();
    EXPECT_FALSE(a.held());
    EXPECT_FALSE(Time::paused());
    b.Hold();
    a.Release();  // from before the reset: leaves b's hold alone
    EXPECT_TRUE(Time::paused());
    b.Release();
    EXPECT_FALSE(Time::paused());
}

}  // namespace
