/*
 * Runs the computer opponent in a small simulated world and watches where its aim goes, when it
 * fires and how it reacts to duel and level events. The fixture narrows the random ranges to
 * single values, so the target, the gate's place and the waits are known in advance. Tests set the
 * AI's fields first, then call Start, then step frames and read the trajectory or count balls.
 * Events are sent directly to stand in for the rest of the game, which lets a test report a
 * player's shot without any ball being fired.
 */
#include "combatants/AI.h"

#include <gtest/gtest.h>

#include "combatants/Player.h"
#include "engine/runtime/Settings.h"
#include "flow/DuelEvents.h"
#include "flow/GameManager.h"
#include "flow/LevelManager.h"
#include "support/CombatWorld.h"
#include "support/ShippedArena.h"

using engine::Vec3;

namespace {

Easer Glide(float duration, EaseType ease = EaseType::Linear) {
    Easer e;
    e.duration = duration;
    e.easeType = ease;
    return e;
}

class AITest : public ::testing::Test {
protected:
    void SetUp() override {
        world.MakeSides(player, ai);
        // Both corners are equal, so a random pick inside the borders can only give this point.
        ai->levelBorders = Vector3Range{Vec3(-3.0f, 0.7f, 2.0f), Vec3(-3.0f, 0.7f, 2.0f)};
        ai->aimInterval = FloatRange{0.1f, 0.1f};
        ai->aimAnimations = {Glide(0.5f)};
        generator = engine::CreateObject("Gates")->AddComponent<MultiplierGenerator>(
            [](MultiplierGenerator& g) {
                g.multiplierTemplates = {combattest::CombatWorld::GateTemplate(2)};
                // The gate stands at x = 3 and the free aim point at x = -3, so the end of an aim
                // shows clearly which of the two was chosen.
                g.generationPositionLimits =
                    Vector3Range{Vec3(3.0f, 0.5f, 1.0f), Vec3(3.0f, 0.5f, 1.0f)};
                g.generationInterval = FloatRange{0.05f, 0.05f};
            });
        world.Frames(1);
    }

    // Starts the level with one gate on the field (or none).
    void Start(bool withGate) {
        // Gates come every 0.05 s, so 0.06 s is enough for the first and too short for a second at
        // 0.10 s. Completing the level then stops further gates, while the computer goes on aiming
        // and firing at the one that is left.
        if (withGate) {
            GameManager::OnLevelStartEvent.Send();
            world.Seconds(0.06f);
            GameManager::OnLevelCompleteEvent.Send();
            ASSERT_EQ(generator->generated().size(), 1u);
        } else {
            // Disabled before the start event, so the generator has no chance to place a gate.
            generator->SetEnabled(false);
            GameManager::OnLevelStartEvent.Send();
        }
    }

    // Frames until the next shot; the aim points seen while aiming.
    std::vector<Vec3> AimUntilShot(int maxFrames = 200) {
        // A shot is noticed by a change in the number of balls, so a ball that vanishes ends the
        // loop as well as one that appears. If nothing changes, it gives up after maxFrames (200
        // frames are about 3.3 s) and returns what it has, so a caller that needs a real aim must
        // check the size.
        std::vector<Vec3> seen;
        const int shots = Balls();
        for (int i = 0; i < maxFrames && Balls() == shots; ++i) {
            world.Frames(1);
            if (ai->trajectory->isActive)
                seen.push_back(ai->trajectory->end->transform().position());
        }
        return seen;
    }
    int Balls() const { return static_cast<int>(world.All<Ball>().size()); }
    // The computer's start point on the ground, within its aim limits.
    Vec3 StartOnTheGround() const {
        // Only z is held to the limits; x is taken as it is and y is set to the ground.
        const Vec3 start = ai->trajectory->start->transform().position();
        return Vec3(start.x, 0.0f, ShippedArena().ai.zLimits.Clamp(start.z));
    }

    combattest::CombatWorld world;
    Player* player = nullptr;
    AI* ai = nullptr;
    MultiplierGenerator* generator = nullptr;
};

// One row of the target test: the chance in percent, whether a gate is on the field, and where the
// aim must end.
struct TargetCase {
    float chance;
    bool gate;
    Vec3 target;
};

class AITargetTest : public AITest, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(AITargetTest, ChanceDecidesWhetherTheAimGoesToAGateAtHeightZero) {
    const TargetCase& c = GetParam();
    ai->multiplierTargetChance = c.chance;
    // Without the ground no ball lands, so none uses the gate up: it is
    // there for every shot.
    world.ground->SetActive(false);
    Start(c.gate);
    for (int shot = 0; shot < 3; ++shot) {
        const std::vector<Vec3> seen = AimUntilShot();
        // A glide of 0.5 s gives about 30 frames, so more than 10 points prove a real aim, and
        // back() below needs at least one.
        ASSERT_GT(seen.size(), 10u);
        const Vec3 last = seen.back();
        // The shot goes at the aim of the glide's last frame (1/30 short).
        EXPECT_NEAR(last.x, c.target.x, 0.25f);
        // Tight enough to tell the free point's height of 0.7 from the 0 of an aim at a gate. The
        // gate itself sits at 0.5, so its own height would fail too.
        EXPECT_NEAR(last.y, c.target.y, 0.05f);
        EXPECT_NEAR(last.z, c.target.z, 0.25f);
        // The glide starts at the base's start point on the ground, held
        // within the side's aim limits.
        if (shot == 0) {
            EXPECT_NEAR(seen.front().z, StartOnTheGround().z, 0.5f);
        }
        world.Seconds(0.9f);
    }
}

// With chance 0 a gate is ignored; with 100 it is taken at its x and z but at height 0; with 100
// and no gate on the field the aim falls back to the free point.
INSTANTIATE_TEST_SUITE_P(Chances, AITargetTest,
                         ::testing::Values(TargetCase{0.0f, true, Vec3(-3.0f, 0.7f, 2.0f)},
                                           TargetCase{100.0f, true, Vec3(3.0f, 0.0f, 1.0f)},
                                           TargetCase{100.0f, false, Vec3(-3.0f, 0.7f, 2.0f)}));

TEST_F(AITest, OvershootingGlidesAreClampedToTheTarget) {
    // These two eases run outside 0 to 1 on their way, so without a clamp the aim would pass the
    // target or back away behind the start.
    ai->aimAnimations = {Glide(0.5f, EaseType::BackEaseInOut),
                         Glide(0.5f, EaseType::ElasticEaseOut)};
    ai->multiplierTargetChance = 0.0f;
    Start(false);
    const Vec3 from = StartOnTheGround();
    const Vec3 target(-3.0f, 0.7f, 2.0f);
    for (int shot = 0; shot < 4; ++shot) {
        for (const Vec3& p : AimUntilShot()) {
            // The aim point projected on the line from start to target: 0 at the start, 1 at the
            // target. A point a tenth of the way too far would give 1.1 and fail. Movement to the
            // side of the line is not measured.
            const float t =
                glm::dot(p - from, target - from) / glm::dot(target - from, target - from);
            EXPECT_GE(t, -1e-4f);
            EXPECT_LE(t, 1.0f + 1e-4f);
        }
        world.Seconds(0.9f);
    }
}

TEST_F(AITest, ResetDuringAnAimFiresNothingAndHidesTheAim) {
    ai->multiplierTargetChance = 0.0f;
    Start(false);
    // The aim begins after the 0.1 s wait and lasts 0.5 s, so at 0.3 s the computer is in the
    // middle of it.
    world.Seconds(0.3f);
    ASSERT_TRUE(ai->trajectory->isActive);
    GameManager::OnLevelResetEvent.Send();
    // No frame runs between the event and this check, so the aim has to be hidden by the reset
    // itself. The 2 s that follow are far longer than the rest of the glide, so a shot still
    // pending would show up as a ball.
    EXPECT_FALSE(ai->trajectory->isActive);
    world.Seconds(2.0f);
    EXPECT_TRUE(world.All<Ball>().empty());
}

TEST_F(AITest, WaitingForTheOpponentHoldsTheFirstAimUntilTheOpponentFires) {
    ai->multiplierTargetChance = 0.0f;
    ai->waitsForOpponent = true;
    // Steps through the whole span even once an aim is seen, so the world's clock moves on by the
    // same time either way.
    auto aimsWithin = [&](float seconds) {
        bool aimed = false;
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            world.Frames(1);
            aimed = aimed || ai->trajectory->isActive;
        }
        return aimed;
    };
    Start(false);
    // Without the hold the first aim would begin after 0.1 s, so 3 quiet seconds show that it is
    // really waiting.
    EXPECT_FALSE(aimsWithin(3.0f));
    // Its own shots and nobody's do not count.
    DuelEvents::OnShotFired.Send(ai);
    DuelEvents::OnShotFired.Send(nullptr);
    EXPECT_FALSE(aimsWithin(1.0f));
    EXPECT_TRUE(world.All<Ball>().empty());
    DuelEvents::OnShotFired.Send(player);
    EXPECT_GT(AimUntilShot().size(), 10u);
    // Later shots follow at the usual pace.
    world.Seconds(0.9f);
    EXPECT_GT(AimUntilShot().size(), 10u);

    // A reset holds the next level's first aim again.
    GameManager::OnLevelResetEvent.Send();
    GameManager::OnLevelStartEvent.Send();
    EXPECT_FALSE(aimsWithin(3.0f));
    DuelEvents::OnShotFired.Send(player);
    EXPECT_TRUE(aimsWithin(0.5f));
}

TEST_F(AITest, AnAdaptiveStepEasesTheLevelsGlidesAndGateChanceAndResultsMoveIt) {
    engine::Settings::UseMemory();
    auto level = std::make_shared<LevelObject>();
    level->aiMultiplierChance = 40.0f;
    level->aimAnimations = {Glide(1.2f), Glide(0.9f, EaseType::SineEaseOut)};
    LevelManager* levels = engine::CreateObject("Levels")->AddComponent<LevelManager>();
    ai->adaptive = AdaptiveSettings{0.2f, 0.5f};
    struct Case {
        int storedStep;
        bool enabled;
        int step;
        float factor;
    };
    // Step 1 gives the factor 0.8, so the chance falls from 40 to 32 and the 1.2 s glide stretches
    // to 1.5 s. Step 5 stops at the floor of 0.5: chance 20, glide 2.4 s. With the adaptive
    // difficulty switched off, a stored step of 2 counts as 0.
    for (const Case& c : {Case{0, true, 0, 1.0f}, Case{1, true, 1, 0.8f}, Case{2, false, 0, 1.0f},
                          Case{5, true, 5, 0.5f}}) {
        SCOPED_TRACE(c.storedStep);
        engine::Settings::SetInt(AdaptiveDifficulty::kStepKey, c.storedStep);
        AdaptiveDifficulty::SetEnabled(c.enabled);
        levels->currentLevel = level;
        // The reset is what makes the computer take over the level's values and the stored step,
        // so the settings and the level have to be in place before it is sent.
        GameManager::OnLevelResetEvent.Send();
        EXPECT_EQ(ai->difficultyStep, c.step);
        EXPECT_FLOAT_EQ(ai->multiplierTargetChance, 40.0f * c.factor);
        ASSERT_EQ(ai->aimAnimations.size(), 2u);
        EXPECT_FLOAT_EQ(ai->aimAnimations[0].Duration(), 1.2f / c.factor);
        EXPECT_FLOAT_EQ(ai->aimAnimations[1].Duration(), 0.9f / c.factor);
        EXPECT_EQ(ai->aimAnimations[1].EaseType(), EaseType::SineEaseOut);
        // The level record itself is left as authored.
        EXPECT_FLOAT_EQ(level->aimAnimations[0].Duration(), 1.2f);
    }
    // The computer's wins count as the player's losses, its death as a win.
    AdaptiveDifficulty::SetEnabled(true);
    engine::Settings::SetInt(AdaptiveDifficulty::kStepKey, 0);
    // From step 0, two losses in a row bring the step to 1, and a single win takes it back to 0.
    GameManager::OnLevelCompleteWithWinnerEvent.Send(ai);
    GameManager::OnLevelCompleteWithWinnerEvent.Send(ai);
    EXPECT_EQ(AdaptiveDifficulty::Step(), 1);
    GameManager::OnLevelCompleteWithWinnerEvent.Send(player);
    EXPECT_EQ(AdaptiveDifficulty::Step(), 0);
    engine::Settings::UseMemory();
}

TEST_F(AITest, DeathWinsTheLevelForThePlayer) {
    GameManager* game =
        engine::CreateObject("Game")->AddComponent<GameManager>([&](GameManager& g) {
            g.player = player;
            g.ai = ai;
        });
    User* winner = nullptr;
    GameManager::OnLevelCompleteWithWinnerEvent.AddListener(
        Listener<User*>([&](User* w) { winner = w; }));
    game->OnLevelStart();
    // The winner, and both animation states, are read without running a frame, so all of it has to
    // happen inside this call.
    ai->Health.Set(0);
    EXPECT_EQ(winner, player);
    EXPECT_EQ(player->commanderAnimator->currentStateName(), "Cheering");
    EXPECT_EQ(ai->commanderAnimator->currentStateName(), "Death");
}

}  // namespace
