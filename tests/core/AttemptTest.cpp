/*
 * Checks an action without a lasting state: Try asks a tryer for permission and, if it agrees,
 * calls the listeners and records the game time.
 */
#include "core/Attempt.h"

#include <gtest/gtest.h>

#include "engine/runtime/Scene.h"

namespace {

TEST(AttemptTest, TryerDecidesAndListenersStampTheTime) {
    engine::Scene scene;
    Attempt shoot;
    EXPECT_FALSE(shoot.Try());  // no tryer

    bool allow = false;
    shoot.SetTryer([&] { return allow; });
    int fired = 0;
    EXPECT_FALSE(shoot.Try());
    allow = true;
    scene.Frame(0.25f);
    EXPECT_TRUE(shoot.Try());  // no listener: time kept
    EXPECT_EQ(shoot.LastExecutionTime(), 0.0f);

    shoot.AddListener(Listener<>([&] { ++fired; }));
    scene.Frame(0.25f);
    EXPECT_TRUE(shoot.Try());
    EXPECT_EQ(fired, 1);
    EXPECT_FLOAT_EQ(shoot.LastExecutionTime(), 0.5f);

    allow = false;
    // Time has moved to 0.75, so a refused attempt that still stamped would show here.
    scene.Frame(0.25f);
    EXPECT_FALSE(shoot.Try());
    EXPECT_EQ(fired, 1);
    EXPECT_FLOAT_EQ(shoot.LastExecutionTime(), 0.5f);
}

TEST(AttemptTest, TryerMayReplaceItselfWhileAsked) {
    Attempt a;
    int calls = 0;
    a.SetTryer([&] {
        ++calls;
        // The tryer drops itself while it is running, so Try has to keep the callable alive until
        // it returns. Its answer still counts; the next Try finds no tryer and is refused.
        a.SetTryer(nullptr);
        return true;
    });
    EXPECT_TRUE(a.Try());
    EXPECT_FALSE(a.Try());
    EXPECT_EQ(calls, 1);
}

}  // namespace
