/*
 * Drives the player through a whole level with pushed pointer events, drags and level events, then
 * reads the outcome from the aim, the balls, the haptics and the analytics records. Pointer events
 * are queued and take effect in the next frame, while drags and level events act as soon as they
 * are sent, so the frames between the calls are part of each case. The opponent is kept from
 * shooting, which leaves every shot counted here to the player.
 */
#include "combatants/Player.h"

#include <gtest/gtest.h>

#include "combatants/AI.h"
#include "combatants/AdaptiveDifficulty.h"
#include "engine/runtime/Settings.h"
#include "support/CombatWorld.h"
#include "support/ShippedArena.h"
#include "utility/InputPanel.h"

using engine::Vec3;

namespace {

class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.MakeSides(player, ai);
        // An aim interval of 1000 seconds is far longer than any case runs, so the computer never
        // gets to fire and cannot add balls, paint or haptics.
        ai->aimInterval = FloatRange{1000.0f, 1000.0f};
        ai->aimAnimations = {Easer{}};
        world.Frames(1);
    }

    void Start() {
        // The frame after the event makes a following Press fall into a later frame than the level
        // start.
        GameManager::OnLevelStartEvent.Send();
        world.Frames(1);
    }
    void Press() { engine::Input::PushPointerDown({100.0f, 100.0f}); }
    void Release() { engine::Input::PushPointerUp({100.0f, 100.0f}); }
    void Drag(engine::Vec2 delta) { InputPanel::Instance().OnDragDelta.Invoke(delta); }
    // A shot gives one light haptic, and the count stays after the ball has landed and gone,
    // unlike the number of balls.
    int Shots() const { return engine::Haptics::Count(engine::HapticImpact::Light); }

    combattest::CombatWorld world;
    Player* player = nullptr;
    AI* ai = nullptr;
};

TEST_F(PlayerTest, PressAndReleaseInOneFrameFireOneShotAlongTheDefaultAim) {
    Start();
    // Both events wait for the same frame. The press must still be tracked before the release ends
    // it, or the tap would be lost.
    Press();
    Release();
    world.Frames(1);
    EXPECT_EQ(Shots(), 1);
    EXPECT_FALSE(player->hasInput);
    EXPECT_FALSE(player->trajectory->isActive);
    ASSERT_EQ(world.All<Ball>().size(), 1u);

    world.Seconds(0.5f);
    const auto blocks = world.All<PaintBlock>();
    ASSERT_EQ(blocks.size(), 1u);
    // The ball lands within one physics step of travel past the aim point.
    const SideConfig& side = ShippedArena().player;
    EXPECT_NEAR(blocks[0]->transform().position().x, side.base.x + side.defaultAim.x, 0.1f);
    // Wider than for x because the ball flies mainly along z and can overshoot by a step's travel
    // there.
    EXPECT_NEAR(blocks[0]->transform().position().z, side.base.z + side.defaultAim.z, 0.75f);
}

TEST_F(PlayerTest, DragsMoveTheAimOnlyWhileAPressIsTracked) {
    Start();
    Drag({40.0f, 20.0f});
    // A local position of zero is the resting place of the aim point, so it shows here and below
    // that a drag had no effect.
    EXPECT_EQ(player->trajectory->end->transform().localPosition(), Vec3(0.0f));

    Press();
    world.Frames(1);
    ASSERT_TRUE(player->hasInput);
    EXPECT_TRUE(player->trajectory->isActive);
    Drag({40.0f, 20.0f});
    // From the default aim, the side's sensitivity per drag unit (a 3:4
    // screen scales drags by 1).
    const SideConfig& side = ShippedArena().player;
    const Vec3 moved = player->trajectory->end->transform().position();
    // Drag x moves the aim along world x and drag y along world z, both from the default aim,
    // which the press has put in place.
    EXPECT_NEAR(moved.x, side.base.x + side.defaultAim.x + 40.0f * side.inputSensitivity, 1e-4f);
    EXPECT_NEAR(moved.z, side.base.z + side.defaultAim.z + 20.0f * side.inputSensitivity, 1e-4f);

    Release();
    world.Frames(1);
    EXPECT_EQ(Shots(), 1);
    Drag({40.0f, 20.0f});
    EXPECT_EQ(player->trajectory->end->transform().localPosition(), Vec3(0.0f));
}

TEST_F(PlayerTest, PressDuringTheCooldownIsIgnoredEvenIfReleasedAfterIt) {
    Start();
    Press();
    Release();
    world.Frames(1);
    ASSERT_EQ(Shots(), 1);

    Press();
    world.Frames(10);
    EXPECT_FALSE(player->hasInput);
    // Longer than what is left of the cooldown while the pointer stays down. The press was
    // dropped, not postponed, so the release finds nothing to fire.
    world.Seconds(1.2f);
    ASSERT_TRUE(player->canShoot);
    Release();
    world.Frames(2);
    EXPECT_EQ(Shots(), 1);
}

TEST_F(PlayerTest, AnalyticsReportTheStoredLevelPlusOneAndTheResult) {
    Start();
    GameManager::OnLevelCompleteWithWinnerEvent.Send(player);
    // Set between the two levels, so the first start reports the empty store as level 1 and the
    // second reports 4 + 1 = 5.
    engine::Settings::SetInt("Level", 4);
    engine::Settings::SetInt(AdaptiveDifficulty::kStepKey, 2);
    GameManager::OnLevelResetEvent.Send();
    GameManager::OnLevelStartEvent.Send();
    GameManager::OnLevelCompleteWithWinnerEvent.Send(ai);

    const auto& records = engine::AnalyticsSink::records();
    // Two starts and two completions; the reset between them adds no record.
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].event, "game_started");
    EXPECT_EQ(records[0].level, "1");
    EXPECT_EQ(records[1].event, "game_finished");
    EXPECT_TRUE(records[1].success);
    EXPECT_EQ(records[1].score, 0.0f);
    EXPECT_EQ(records[2].level, "5");
    // The start records the adaptive step the level is played at.
    EXPECT_EQ(records[0].difficultyStep, 0);
    EXPECT_EQ(records[2].difficultyStep, 2);
    EXPECT_FALSE(records[3].success);
    EXPECT_EQ(records[3].level, "5");
}

TEST_F(PlayerTest, CompletionWithoutAWinnerIsALossThatHidesTheAimAndIgnoresDrags) {
    Start();
    Press();
    world.Frames(1);
    ASSERT_TRUE(player->trajectory->isActive);
    GameManager::OnLevelCompleteWithWinnerEvent.Send(nullptr);

    const auto& records = engine::AnalyticsSink::records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].event, "game_finished");
    EXPECT_FALSE(records[1].success);
    EXPECT_NE(player->commanderAnimator->currentStateName(), "Cheering");
    EXPECT_FALSE(player->canShoot);
    // No frame has run since the event, so the aim is hidden by the event itself and not by the
    // input routine later on.
    EXPECT_FALSE(player->trajectory->isActive);

    Drag({40.0f, 20.0f});
    EXPECT_EQ(player->trajectory->end->transform().localPosition(), Vec3(0.0f));
    Release();
    world.Frames(1);
    EXPECT_EQ(Shots(), 0);
}

TEST_F(PlayerTest, ResetDuringAPressDropsItWithoutAShot) {
    Start();
    Press();
    world.Frames(1);
    ASSERT_TRUE(player->hasInput);
    GameManager::OnLevelResetEvent.Send();
    EXPECT_FALSE(player->hasInput);
    Drag({40.0f, 0.0f});
    EXPECT_EQ(player->trajectory->end->transform().localPosition(), Vec3(0.0f));
    world.Frames(1);
    Start();
    // Shooting is allowed again by now, so only the dropped press keeps this release from firing.
    Release();
    world.Frames(1);
    EXPECT_EQ(Shots(), 0);
}

}  // namespace
