// The player's waiting ball in the real arena with the visual touches on,
// driven through the pointer queue: the ready moment pops the drawn ball
// past its size and rings once in the player's colour, a press while
// charging shakes it sideways, and the computer's ball keeps its plain pulse.

#include "app/feel/WaitingBallFeedback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/feel/Feel.h"
#include "combatants/AI.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "support/ArenaSessionTest.h"
#include "support/ShippedArena.h"

using engine::Vec3;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class WaitingBallFeedbackTest : public ArenaSessionTest {
protected:
    void SetUp() override {
        ArenaSessionTest::SetUp();
        if (HasFatalFailure()) return;
        AddFeel(session->scene(), session->arena(), ShippedArena());
        feedback = session->scene().FindObjectOfType<WaitingBallFeedback>();
        ASSERT_NE(feedback, nullptr);
        ASSERT_TRUE(feedback->drawn && feedback->ring);
        WaitForTapToPlay();
        if (HasFatalFailure()) return;
        StartLevel();
        if (HasFatalFailure()) return;
        drawn = &feedback->drawn->transform();
        restScale = drawn->localScale();
        restPosition = drawn->localPosition();
        engine::Transform& aiBall = session->arena().ai->ballVisual->transform();
        ASSERT_FALSE(aiBall.children().empty());
        aiDrawn = aiBall.children().front();
        aiRestScale = aiDrawn->localScale();
    }
    // A frame after which the computer's drawn ball must still be at rest.
    void PlainFrame() {
        Frame();
        EXPECT_EQ(aiDrawn->localScale(), aiRestScale) << "the computer's ball popped";
    }
    float Factor() const { return drawn->localScale().x / restScale.x; }

    const ReadyLook& ready = ShippedArena().feel.ready;
    const NotYetLook& notYet = ShippedArena().feel.notYet;
    WaitingBallFeedback* feedback = nullptr;
    engine::Transform* drawn = nullptr;
    engine::Transform* aiDrawn = nullptr;
    Vec3 restScale{1.0f}, restPosition{0.0f}, aiRestScale{1.0f};
};

TEST_F(WaitingBallFeedbackTest, ReadyMomentPopsTheBallAndRingsOnceInThePlayersColour) {
    Tap(Middle());
    ASSERT_FALSE(player->canShoot);
    // Charging grows the ball itself; its drawn sphere stays as it is.
    for (int i = 0; i < 600 && !player->canShoot; ++i) {
        PlainFrame();
        ASSERT_EQ(drawn->localScale(), restScale) << "frame " << i;
        ASSERT_EQ(feedback->ring->enabled(), player->canShoot) << "frame " << i;
    }
    ASSERT_TRUE(player->canShoot);
    // The frame the shot became ready shows the ring at its start.
    engine::SpriteRenderer& ring = *feedback->ring;
    ASSERT_TRUE(ring.enabled());
    // The player's colour, lightened so it shows over the player's own base.
    const Vec3 side(player->stickmanColor);
    EXPECT_LT(engine::Distance(Vec3(ring.color), side + (Vec3(1.0f) - side) * ready.ringLighten),
              1e-5f);
    EXPECT_FLOAT_EQ(ring.color.a, ready.ringAlpha);
    EXPECT_FLOAT_EQ(ring.size.x, ready.ringStartSize);
    EXPECT_LT(engine::Distance(ring.transform().position(), drawn->position()), 1e-4f);

    float peak = 1.0f, lowest = 1.0f, lastSize = ring.size.x, lastAlpha = ring.color.a;
    int popFrames = 0, ringFrames = 1;
    for (int i = 0; i < 120 && (feedback->popping() || feedback->ringing()); ++i) {
        PlainFrame();
        peak = std::max(peak, Factor());
        lowest = std::min(lowest, Factor());
        popFrames += feedback->popping();
        if (!ring.enabled()) continue;
        ++ringFrames;
        EXPECT_GT(ring.size.x, lastSize);
        EXPECT_LT(ring.color.a, lastAlpha);
        lastSize = ring.size.x;
        lastAlpha = ring.color.a;
    }
    EXPECT_NEAR(peak, ready.popScale, 0.03f) << "the pop's overshoot";
    EXPECT_LT(lowest, 1.0f) << "it settles with a small dip";
    EXPECT_GT(lowest, 0.85f);
    EXPECT_NEAR(popFrames * kFrame, ready.popDuration, 2 * kFrame);
    EXPECT_NEAR(ringFrames * kFrame, ready.ringDuration, 2 * kFrame);
    EXPECT_GT(lastSize, 0.8f * ready.ringEndSize) << "the ring spread";
    // Both are over: the ball at rest exactly, the ring gone.
    EXPECT_EQ(drawn->localScale(), restScale);
    EXPECT_FALSE(ring.enabled());
    for (int i = 0; i < 30; ++i) PlainFrame();
    EXPECT_FALSE(ring.enabled());
}

TEST_F(WaitingBallFeedbackTest, AShotDuringThePopEndsIt) {
    Tap(Middle());
    for (int i = 0; i < 600 && !player->canShoot; ++i) Frame();
    Frame();
    ASSERT_TRUE(feedback->popping());
    ASSERT_GT(Factor(), 1.0f);
    Tap(Middle());
    ASSERT_FALSE(player->canShoot) << "the shot during the pop fired";
    EXPECT_FALSE(feedback->popping());
    EXPECT_EQ(drawn->localScale(), restScale);
}

TEST_F(WaitingBallFeedbackTest, PressWhileChargingShakesTheBallSideways) {
    Tap(Middle());
    // Half way into the cooldown the ball is big enough to see move.
    for (int i = 0; i < 30; ++i) Frame();
    ASSERT_FALSE(player->canShoot);
    const engine::Vec3 right = session->arena().camera->transform().right();
    const engine::Transform& ball = *drawn->parent();
    engine::Input::PushPointerDown(Middle());
    float widest = 0.0f, across = 0.0f;
    int frames = 0, sides = 0;
    float lastSide = 0.0f;
    do {
        Frame();
        ++frames;
        // Where the drawn ball is against where it rests, in world units.
        const Vec3 off = drawn->position() - ball.TransformPoint(restPosition);
        const float side = glm::dot(off, right);
        widest = std::max(widest, std::abs(side));
        across = std::max(across, glm::length(off - right * side));
        if (side != 0.0f && lastSide != 0.0f && (side > 0.0f) != (lastSide > 0.0f)) ++sides;
        if (side != 0.0f) lastSide = side;
        EXPECT_EQ(drawn->localScale(), restScale) << "a refusal does not pop";
    } while (feedback->shaking() && frames < 120);
    EXPECT_GT(widest, 0.7f * notYet.shakeAmplitude);
    EXPECT_LE(widest, notYet.shakeAmplitude + 1e-4f);
    EXPECT_LT(across, 1e-4f) << "only sideways";
    EXPECT_GE(sides, 3) << "a shake swings both ways";
    EXPECT_NEAR(frames * kFrame, notYet.shakeDuration, 2 * kFrame);
    EXPECT_EQ(drawn->localPosition(), restPosition);
    EXPECT_FALSE(player->canShoot) << "still charging: the press fired nothing";
    engine::Input::PushPointerUp(Middle());
    Frame();
}

}  // namespace
