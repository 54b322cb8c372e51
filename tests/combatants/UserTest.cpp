/*
 * Takes the behaviour shared by both combatants through shots, cooldowns, level events, hits and
 * paint, using a class that never fires on its own. SendBall starts a cooldown that blocks further
 * shots while the indicator and the waiting ball charge, and a short pulse then completes both.
 * Shooting also depends on the level: the start event allows it, and completion or reset takes it
 * away until the next start. Frame counts matter, since the cases stop just before and just after
 * the cooldown ends at 60 frames a second.
 */
#include "combatants/User.h"

#include <cmath>

#include <gtest/gtest.h>

#include "support/CombatWorld.h"
#include "support/ShippedArena.h"
#include "utility/EaseType.h"
#include "utility/Easing.h"

using engine::Vec3;

namespace {

// A combatant without aiming of its own, so the tests fire by hand.
class ProbeUser : public User {
public:
    using User::SendBall;
    int deaths = 0;

protected:
    engine::Routine InputRoutine() override {
        for (;;) co_await engine::NextFrame();
    }
    void OnDeath() override {
        ++deaths;
        // Counts first and then runs the base version, which the case on death relies on for the
        // Death animation.
        User::OnDeath();
    }
};

class UserTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.MakeSides(user, enemy);
        world.Frames(1);
        // Without this event no shot would be accepted. The frame before it lets the new objects
        // run once.
        GameManager::OnLevelStartEvent.Send();
    }

    float Offset() const {
        // The w component is the vertical offset of the texture, read from the renderer's own
        // property block and not from the shared material.
        return user->cooldownRenderer->propertyBlock().GetVector("_MainTex_ST").w;
    }
    float VisualScale() const { return user->ballVisual->transform().localScale().x; }
    std::size_t Balls() const { return world.All<Ball>().size(); }

    combattest::CombatWorld world;
    ProbeUser* user = nullptr;
    ProbeUser* enemy = nullptr;
};

TEST_F(UserTest, ShotIsRefusedWhileCoolingDownAndAllowedAgainWhenTheEaserCompletes) {
    user->SendBall();
    EXPECT_FALSE(user->canShoot);
    EXPECT_EQ(Balls(), 1u);
    EXPECT_EQ(user->commanderAnimator->currentStateName(), "Charge");
    // Puts the animator back to Idle, so a refused shot that still played Charge would be noticed.
    user->commanderAnimator->Play("Idle");

    world.Frames(30);
    user->SendBall();
    EXPECT_EQ(Balls(), 1u);
    EXPECT_EQ(user->commanderAnimator->currentStateName(), "Idle");

    world.Frames(31);
    EXPECT_TRUE(user->canShoot);
    // Counted anew because the first ball may have landed and vanished by now.
    const std::size_t before = Balls();
    user->SendBall();
    EXPECT_EQ(Balls(), before + 1);
}

TEST_F(UserTest, IndicatorRunsFromHalfToAQuarterWhileChargingThenToZeroInThePulse) {
    user->SendBall();
    EXPECT_NEAR(Offset(), 0.5f, 0.01f);
    EXPECT_NEAR(VisualScale(), 0.0f, 0.01f);
    EXPECT_TRUE(user->ballVisual->activeSelf());

    // Half way: the shot's frame and 30 more of the side's 1 s cooldown, at
    // the side's ease.
    world.Frames(30);
    EaseType ease = EaseType::Linear;
    ASSERT_TRUE(ParseEaseType(ShippedArena().player.cooldownEase, ease));
    // 31 frames are 31 / 60 = 0.517 of the 1 s cooldown. With a linear ease the offset would be
    // 0.5 - 0.25 * 0.517 = 0.371 and the scale 0.5 * 0.517 = 0.258.
    const float half = Easing::Interpolate(31.0f / 60.0f / ShippedArena().player.cooldown, ease);
    EXPECT_NEAR(Offset(), 0.5f - 0.25f * half, 0.01f);
    EXPECT_NEAR(VisualScale(), 0.5f * half, 0.01f);

    world.Frames(29);
    // The charge has reached its end values, yet shooting is still blocked; the two frames below
    // bring the release.
    EXPECT_FALSE(user->canShoot);
    EXPECT_NEAR(Offset(), 0.25f, 0.01f);
    EXPECT_NEAR(VisualScale(), 0.5f, 0.01f);

    world.Frames(2);
    ASSERT_TRUE(user->canShoot);
    world.Seconds(0.3f);
    EXPECT_NEAR(Offset(), 0.0f, 1e-4f);
    EXPECT_NEAR(VisualScale(), 1.0f, 1e-4f);
}

TEST_F(UserTest, PulseFromAFullScaleChargeEndsAtFullScaleAndOffsetZero) {
    // The charge now ends at the scale the pulse aims for, so the pulse covers a range of zero,
    // and dividing by that range would give NaN.
    world.shared->scaleTarget = 1.0f;
    user->SendBall();
    // Covers the cooldown of 1 s and the pulse after it, with some time to spare.
    world.Seconds(1.4f);
    ASSERT_TRUE(user->canShoot);
    EXPECT_FALSE(std::isnan(Offset()));
    EXPECT_NEAR(Offset(), 0.0f, 1e-5f);
    EXPECT_NEAR(VisualScale(), 1.0f, 1e-5f);
}

TEST_F(UserTest, ShotDuringTheEndPulseIsAcceptedAndThePulseRunsOn) {
    user->SendBall();
    world.Frames(61);
    ASSERT_TRUE(user->canShoot);
    ASSERT_GT(engine::Tweens::ActiveCount(*user), 0);

    const std::size_t before = Balls();
    user->SendBall();
    EXPECT_EQ(Balls(), before + 1);
    EXPECT_FALSE(user->canShoot);
    EXPECT_GT(engine::Tweens::ActiveCount(*user), 0);
}

TEST_F(UserTest, ResetDuringACooldownRestoresTheVisualsAndLeavesShootingToTheNextStart) {
    user->SendBall();
    world.Frames(20);
    GameManager::OnLevelResetEvent.Send();
    // No frame has run since the reset, so the visuals must be restored by the event itself.
    EXPECT_NEAR(VisualScale(), 1.0f, 1e-5f);
    EXPECT_NEAR(Offset(), 0.0f, 1e-5f);
    EXPECT_FALSE(user->trajectory->isActive);

    // 20 + 90 frames go well past the cooldown's 60, so one that was still running would have
    // allowed shooting again.
    world.Frames(90);
    EXPECT_FALSE(user->canShoot);
    EXPECT_NEAR(VisualScale(), 1.0f, 1e-5f);
    GameManager::OnLevelStartEvent.Send();
    EXPECT_TRUE(user->canShoot);
}

TEST_F(UserTest, CompletionDuringACooldownStopsItAndKeepsThePartialScale) {
    user->SendBall();
    world.Frames(20);
    const float partial = VisualScale();
    GameManager::OnLevelCompleteWithWinnerEvent.Send(enemy);
    world.Frames(90);
    EXPECT_FALSE(user->canShoot);
    // The scale neither grows on nor jumps to its end value, which shows that the charge was
    // stopped and not completed.
    EXPECT_NEAR(VisualScale(), partial, 1e-5f);
    EXPECT_EQ(enemy->commanderAnimator->currentStateName(), "Cheering");
}

TEST_F(UserTest, HealthDisplayFollowsChangesAndDeathComesOnceAtZero) {
    // A fill range that does not start at 0, so that the mapping shows.
    user->fillAmountRange = FloatRange{0.1f, 0.9f};
    const float baseZ = user->transform().position().z;
    user->Health.Set(5);
    EXPECT_EQ(user->healthText->text, "5");
    // The fill maps health onto the range in a straight line: 0.1 + 0.8 * 5 / 10 = 0.5, and at
    // health 0 it rests at 0.1.
    EXPECT_NEAR(user->healthBarImages[0]->fillAmount(), 0.5f, 1e-5f);
    EXPECT_EQ(user->commanderAnimator->currentStateName(), "GetHit");

    // The first runner takes the last point. The other two arrive at health 0, where they must be
    // removed without a second death or a negative value.
    user->Health.Set(1);
    for (int i = 0; i < 3; ++i) {
        engine::Ref<Humanoid> runner =
            world.Stickman(Vec3(0.2f * static_cast<float>(i), 0.0f, baseZ), enemy);
        world.Frames(2);
        EXPECT_FALSE(runner) << "an enemy at the base is removed, also at health 0";
        EXPECT_TRUE(enemy->humanoids.empty());
    }
    EXPECT_EQ(user->Health.Get(), 0);
    EXPECT_EQ(user->deaths, 1);
    EXPECT_EQ(user->healthText->text, "0");
    EXPECT_NEAR(user->healthBarImages[0]->fillAmount(), 0.1f, 1e-5f);
    EXPECT_EQ(user->commanderAnimator->currentStateName(), "Death");

    // Own stickmen walk into their base without harm.
    world.Stickman(Vec3(0.5f, 0.0f, baseZ), user);
    // Raised above 0 first, since a loss could not show at 0.
    user->Health.Set(3);
    world.Frames(2);
    EXPECT_EQ(user->Health.Get(), 3);
}

TEST_F(UserTest, ResetAtFullHealthLeavesTheAuthoredDisplayAndAStrayHitIsIgnored) {
    // A marker text: any refresh of the display would overwrite it with a number.
    user->healthText->text = "authored";
    user->healthBarImages[0]->SetFillAmount(1.0f);
    GameManager::OnLevelResetEvent.Send();
    EXPECT_EQ(user->healthText->text, "authored");
    EXPECT_EQ(user->healthBarImages[0]->fillAmount(), 1.0f);
    EXPECT_EQ(user->commanderAnimator->currentStateName(), "Idle");

    // A neutral stickman walking into the base costs nothing and stays.
    engine::Ref<Humanoid> neutral =
        world.Stickman(Vec3(0.0f, 0.0f, user->transform().position().z));
    world.Frames(2);
    EXPECT_TRUE(neutral);
    EXPECT_EQ(user->Health.Get(), User::MaxHealth);
    EXPECT_EQ(user->healthText->text, "authored");
}

TEST_F(UserTest, PaintBlockIsPlacedFlatAtItsHeightWithTheFirstPaintRemovedOnRequest) {
    // The height of 3 passed in is dropped and the block lies at 0.01, just above the ground. The
    // two calls differ in the last argument, which decides whether one or two paints remain.
    user->PlacePaintBlock(Vec3(1.0f, 3.0f, 2.0f), 1, true);
    user->PlacePaintBlock(Vec3(-1.0f, 0.0f, 2.0f), 1, false);
    const auto blocks = world.All<PaintBlock>();
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_NEAR(blocks[0]->transform().position().y, 0.01f, 1e-5f);
    EXPECT_LT(engine::Angle(blocks[0]->transform().rotation(), engine::Euler(90.0f, 0.0f, 0.0f)),
              0.01f);
    EXPECT_EQ(blocks[0]->paints.size(), 1u);
    EXPECT_EQ(blocks[1]->paints.size(), 2u);
    EXPECT_TRUE(blocks[0]->parentUser.Is(user));
}

TEST_F(UserTest, OpponentDirectionIsHorizontalAndForwardWithoutAnOpponent) {
    // From (3, 2, 0) to the computer's base on the ground.
    const Vec3 to = ShippedArena().ai.base - Vec3(3.0f, 0.0f, 0.0f);
    const Vec3 d = user->GetOpponentDirection(Vec3(3.0f, 2.0f, 0.0f));
    EXPECT_NEAR(d.y, 0.0f, 1e-6f);
    EXPECT_NEAR(d.x, to.x / glm::length(to), 1e-3f);
    EXPECT_NEAR(d.z, to.z / glm::length(to), 1e-3f);
    // With no opponent there is nothing to point at, so the direction falls back to plain forward.
    user->opponent.reset();
    const Vec3 f = user->GetOpponentDirection(Vec3(3.0f, 2.0f, 0.0f));
    EXPECT_EQ(f, Vec3(0.0f, 0.0f, 1.0f));
}

}  // namespace
