/*
 * Checks how the AnimatorExtensions helpers measure, start and wait for clips on an engine
 * Animator. Each test gets a fresh scene with one animator resting in Idle, and a controller whose
 * states differ in clip name, length and speed. Most tests call a helper directly, then read the
 * animator's current state and transition flag to see whether anything was played. The last one
 * runs a routine in scene time instead, because its wait ends only as frames advance.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/render/Animator.h"
#include "engine/render/AnimatorController.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/Time.h"
#include "utility/AnimatorExtensions.h"

using PT = AnimationPlayType;

namespace {

class AnimatorExtensionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto controller = std::make_shared<engine::AnimatorController>("stickman");
        // Idle is the state the animator starts in, so a test that still finds it current knows
        // that nothing was played.
        controller->AddState({"Idle", "Idle", 2.0f, true, 1.0f});
        controller->AddState({"Death", "Death", 1.25f, false, 2.0f});
        // A state whose clip carries another name: no clip is named like it.
        controller->AddState({"Fall", "FallClip", 0.8f, false, 1.0f});
        go = scene.CreateObject("stickman");
        animator = go->AddComponent<engine::Animator>();
        animator->SetController(controller);
    }
    engine::Scene scene;
    engine::GameObject* go = nullptr;
    engine::Animator* animator = nullptr;
};

TEST_F(AnimatorExtensionsTest, DurationOnlyMeasuresWithoutPlaying) {
    EXPECT_EQ(AnimatorExtensions::Duration(*animator, "Death"), 1.25f);
    EXPECT_EQ(animator->currentStateName(), "Idle");
}

// With the animator at speed 3 and the state at 2, a length adjusted for speed would be 1.25 / 6,
// about 0.21 s. The plain clip length is expected instead.
TEST_F(AnimatorExtensionsTest, DurationIgnoresPlaybackSpeeds) {
    animator->speed = 3.0f;  // and the state itself plays at speed 2
    EXPECT_EQ(AnimatorExtensions::Duration(*animator, "Death", PT::Regular), 1.25f);
    EXPECT_EQ(animator->currentStateName(), "Death");
}

TEST_F(AnimatorExtensionsTest, DurationPlaysAsAskedAndNothingForAnUnknownClip) {
    EXPECT_EQ(AnimatorExtensions::Duration(*animator, "Death", PT::CrossFade, 0.2f), 1.25f);
    EXPECT_EQ(animator->currentStateName(), "Death");
    EXPECT_TRUE(animator->IsInTransition());

    // "Fall" is a state, but no clip has its name: 0, and it is not played.
    EXPECT_EQ(AnimatorExtensions::Duration(*animator, "Fall", PT::Regular), 0.0f);
    EXPECT_EQ(AnimatorExtensions::Duration(*animator, "Missing", PT::CrossFade), 0.0f);
    EXPECT_EQ(animator->currentStateName(), "Death");
}

// An id is the hash of the clip's name, so it finds the same clip as the name does. An id that
// matches no clip gives 0, as an unknown name does.
TEST_F(AnimatorExtensionsTest, IntegerIdsMatchClipIds) {
    const int deathId = engine::Animator::StringToHash("Death");
    EXPECT_EQ(AnimatorExtensions::Duration(*animator, deathId, PT::Regular), 1.25f);
    EXPECT_EQ(animator->currentStateName(), "Death");
    EXPECT_EQ(AnimatorExtensions::Duration(*animator, 12345, PT::Regular), 0.0f);
}

TEST_F(AnimatorExtensionsTest, SafeOperationsIgnoreAMissingAnimator) {
    AnimatorExtensions::SafePlay(nullptr, "Death");
    AnimatorExtensions::SafeCrossFade(nullptr, "Death");
    AnimatorExtensions::SafePlay(animator, "Death");
    EXPECT_EQ(animator->currentStateName(), "Death");
    // During a cross-fade the reported state is already the target, so Idle is current while the
    // transition still runs.
    AnimatorExtensions::SafeCrossFade(animator, "Idle", 0.5f);
    EXPECT_EQ(animator->currentStateName(), "Idle");
    EXPECT_TRUE(animator->IsInTransition());
    AnimatorExtensions::PlayAnimationByType(*animator, "Death", PT::DurationOnly);
    EXPECT_EQ(animator->currentStateName(), "Idle");
}

struct Waiter : engine::Component {
    engine::Animator* animator = nullptr;
    const char* state = "";
    // Negative until the routine resumes; scene time does not go below 0, so the sign tells
    // whether the wait has ended.
    float resumedAt = -1.0f;
    engine::Routine Run() {
        co_await AnimatorExtensions::YieldDuration(*animator, state);
        resumedAt = engine::Time::time();
    }
};

TEST_F(AnimatorExtensionsTest, YieldDurationWaitsTheClipLengthOrOneFrame) {
    auto* waiter = go->AddComponent<Waiter>();
    waiter->animator = animator;
    waiter->state = "Death";
    waiter->StartRoutine("wait", waiter->Run());
    // Steps of 0.05 s stop at 1.20, short of the 1.25 s clip. The next two reach 1.30, and the
    // tolerance of just over one step allows for resuming a frame early or late.
    scene.Advance(1.2f, 0.05f);
    EXPECT_LT(waiter->resumedAt, 0.0f);
    scene.Advance(0.1f, 0.05f);
    EXPECT_NEAR(waiter->resumedAt, 1.25f, 0.051f);

    auto* quick = go->AddComponent<Waiter>();
    quick->animator = animator;
    quick->state = "Missing";
    quick->StartRoutine("wait", quick->Run());
    EXPECT_LT(quick->resumedAt, 0.0f);  // a next-frame wait, not none
    const float before = engine::Time::time();
    scene.Frame(0.05f);
    EXPECT_NEAR(quick->resumedAt, before + 0.05f, 1e-4f);
}

}  // namespace
