/*
 * Drops or launches balls in a small combat world and checks what the landing leaves behind: a
 * paint block, new stickmen, used gates or nothing at all. Most tests place stickmen, gates or
 * colliders first, release a ball above them and step frames through Land until it is down. They
 * then compare the world with numbers derived from the shipped ball's generationPower, so retuning
 * that value does not break them. The last test leaves out the landing and checks the flight along
 * the trajectory instead.
 */
#include "projectiles/Ball.h"

#include <cmath>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "combatants/AI.h"
#include "combatants/Player.h"
#include "core/GameLayers.h"
#include "support/CombatWorld.h"

using engine::Vec3;

namespace {

class BallTest : public ::testing::Test {
protected:
    void SetUp() override { world.MakeSides(player, ai); }

    // Runs frames until `ball` has landed or is gone; false when neither
    // happened within `maxFrames`.
    bool Land(const engine::Ref<Ball>& ball, int maxFrames = 120) {
        // The check comes before the frame, so a ball that is already down costs no extra frame;
        // the check after the loop catches a landing in the very last one. A true result does not
        // tell a landed ball from a removed one, so callers that care test the Ref themselves.
        for (int i = 0; i < maxFrames; ++i) {
            if (!ball || ball->isDead) return true;
            world.Frames(1);
        }
        return !ball || ball->isDead;
    }

    // Spot i of n, evenly spaced on a circle of radius 0.2 about the origin, so that stickmen near
    // the landing point do not share a place. With n = 2 the spots are at x 0.2 and -0.2. An n of
    // 0 counts as 1 to avoid dividing by zero.
    static Vec3 Around(int i, int n) {
        const float a = 6.2831855f * static_cast<float>(i) / static_cast<float>(n > 0 ? n : 1);
        return Vec3(0.2f * std::cos(a), 0.0f, 0.2f * std::sin(a));
    }

    combattest::CombatWorld world;
    Player* player = nullptr;
    AI* ai = nullptr;
};

// One row of the landing table: the first fields say what is placed around the landing point, the
// later ones what must be found afterwards.
struct LandingCase {
    const char* name;
    bool aiShoots;
    int neutrals;
    int enemies;
    int own;
    std::vector<int> gates;
    int blockPower;           // -1: no paint block
    std::size_t blockPaints;  // its splats right after the landing
    std::size_t owned;        // the launcher's stickmen after the landing
    int heavy;
};

TEST_F(BallTest, LandingsProduceWhatLiesInTheSphereDecides) {
    // The shipped ball's power: a plain landing lays this many splats.
    const int p = ShippedArena().ball.generationPower;
    const std::size_t n = static_cast<std::size_t>(p);
    // With power p, a gate multiplies the block's power, while crushed enemies take off 1 in all,
    // even when there are two. Stickmen in place of paint come to p + 1 beside one of the
    // shooter's own, but to 2p for a neutral with an x2 gate, since the converted neutral is one
    // of the 2p. The heavy buzz goes with new stickmen from the player's ball only.
    const std::vector<LandingCase> cases = {
        {"nothing", false, 0, 0, 0, {}, p, 2, 0, 0},
        {"one x2 gate", false, 0, 0, 0, {2}, 2 * p, 2, 0, 0},
        {"two gates use the first only", false, 0, 0, 0, {2, 3}, 2 * p, 2, 0, 0},
        {"one x3 gate", false, 0, 0, 0, {3}, 3 * p, 2, 0, 0},
        {"neutral and gate", false, 1, 0, 0, {2}, -1, 0, 2 * n, 1},
        {"enemies only", false, 0, 2, 0, {}, p - 1, 1, 0, 0},
        {"own only", false, 0, 0, 1, {}, -1, 0, n + 1, 1},
        {"own only, computer's ball", true, 0, 0, 1, {}, -1, 0, n + 1, 0},
        {"enemy and neutral", false, 1, 1, 0, {}, p - 1, 1, 1, 0},
    };
    for (const LandingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Player* and AI* have no common type for the conditional operator, so one branch is cast
        // to User* and the other converts to it.
        User* shooter = c.aiShoots ? static_cast<User*>(ai) : player;
        User* enemy = c.aiShoots ? static_cast<User*>(player) : ai;
        // This n is the number of stickmen to spread with Around; it hides the outer n, which
        // holds the ball's power.
        const int n = c.neutrals + c.enemies + c.own;
        int slot = 0;
        for (int i = 0; i < c.neutrals; ++i) world.Stickman(Around(slot++, n));
        std::vector<engine::Ref<Humanoid>> enemies;
        for (int i = 0; i < c.enemies; ++i)
            enemies.emplace_back(world.Stickman(Around(slot++, n), enemy));
        for (int i = 0; i < c.own; ++i) world.Stickman(Around(slot++, n), shooter);
        std::vector<engine::Ref<Multiplier>> gates;
        // The gates stand at x -0.15 and 0.15, equally far from the ball, so the order in which
        // they were made has to decide which one is first.
        for (std::size_t i = 0; i < c.gates.size(); ++i)
            gates.emplace_back(
                world.Gate(Vec3(-0.15f + 0.3f * static_cast<float>(i), 0.1f, -0.1f), c.gates[i]));
        // The haptic counts are global and would otherwise carry over from the previous row.
        engine::Haptics::ResetCounts();

        engine::Ref<Ball> ball = world.DropBall(Vec3(0.0f, 0.6f, 0.0f), shooter);
        ASSERT_TRUE(Land(ball));

        // Read before another frame runs: splash balls add splats to a block as they come down,
        // which would spoil the blockPaints count.
        const auto blocks = world.All<PaintBlock>();
        if (c.blockPower < 0) {
            EXPECT_TRUE(blocks.empty());
        } else {
            ASSERT_EQ(blocks.size(), 1u);
            EXPECT_EQ(blocks[0]->generationPower, c.blockPower);
            EXPECT_EQ(blocks[0]->paints.size(), c.blockPaints);
            EXPECT_TRUE(blocks[0]->parentUser.Is(shooter));
        }
        EXPECT_EQ(shooter->humanoids.size(), c.owned);
        EXPECT_EQ(engine::Haptics::Count(engine::HapticImpact::Heavy), c.heavy);
        // Removal of crushed enemies shows in their Refs only after a further frame. A used gate
        // shrinks for a while first, so gates[0] can still be read below.
        world.Frames(1);
        for (const auto& e : enemies) EXPECT_FALSE(e) << "crushed enemies are removed";
        EXPECT_TRUE(enemy->humanoids.empty());
        if (c.gates.size() == 2) {
            EXPECT_TRUE(gates[0]->isUsed());
            EXPECT_TRUE(gates[1] && !gates[1]->isUsed()) << "only the first gate counts";
        } else if (c.gates.size() == 1) {
            EXPECT_TRUE(gates[0]->isUsed());
        }

        // Empties the world for the next row. The reset event clears the paint blocks, the gates
        // and stickmen are destroyed by hand, and both sides' lists are cleared so that the next
        // owned count starts at 0.
        GameManager::OnLevelResetEvent.Send();
        world.Frames(2);
        for (Multiplier* g : world.All<Multiplier>()) engine::Destroy(&g->gameObject());
        for (Humanoid* h : world.All<Humanoid>()) engine::Destroy(&h->gameObject());
        player->humanoids.clear();
        ai->humanoids.clear();
        world.Frames(1);
    }
}

TEST_F(BallTest, StickmenSpawnAroundTheBallOrTheConvertedStickman) {
    world.Stickman(Vec3(0.3f, 0.0f, 0.0f), player);
    engine::Ref<Ball> ball = world.DropBall(Vec3(-0.1f, 0.6f, 0.0f), player);
    ASSERT_TRUE(Land(ball));
    ASSERT_EQ(player->humanoids.size(),
              static_cast<std::size_t>(ShippedArena().ball.generationPower) + 1);
    // Index 0 is the stickman placed at x 0.3. The others must gather round the ball's x of -0.1,
    // not round him.
    for (std::size_t i = 1; i < player->humanoids.size(); ++i) {
        const Vec3 p = player->humanoids[i]->transform().position();
        EXPECT_NEAR(p.x, -0.1f, 0.05f);
        EXPECT_NEAR(p.z, 0.0f, 0.05f);
    }
}

TEST_F(BallTest, GateListedBeforeANeutralStillMultipliesAndTheRingCentresOnTheConvert) {
    // The gate is enabled first, so the landing overlap lists it first.
    engine::Ref<Multiplier> gate = world.Gate(Vec3(-0.15f, 0.1f, -0.1f), 2);
    engine::Ref<Humanoid> neutral = world.Stickman(Vec3(0.25f, 0.0f, 0.1f));
    engine::Ref<Ball> ball = world.DropBall(Vec3(0.0f, 0.6f, 0.0f), player);
    ASSERT_TRUE(Land(ball));

    EXPECT_TRUE(world.All<PaintBlock>().empty());
    ASSERT_TRUE(neutral);
    EXPECT_TRUE(neutral->owner.Is(player));
    EXPECT_TRUE(gate->isUsed());
    // The convert counts towards the doubled power, so 2p - 1 stickmen are spawned and he stands
    // first in the list, which is why the loop below starts at 1.
    ASSERT_EQ(player->humanoids.size(),
              2 * static_cast<std::size_t>(ShippedArena().ball.generationPower));
    EXPECT_TRUE(player->humanoids.front().Is(neutral.get()));
    for (std::size_t i = 1; i < player->humanoids.size(); ++i) {
        const Vec3 p = player->humanoids[i]->transform().position();
        EXPECT_NEAR(p.x, 0.25f, 0.05f) << i;
        EXPECT_NEAR(p.z, 0.1f, 0.05f) << i;
    }
}

TEST_F(BallTest, WaterRemovesTheBallWithoutPaintAndOtherCollidersAreFlownThrough) {
    engine::GameObject* water = engine::CreateObject("Water");
    water->SetTag("Water");
    water->SetLayer(GameLayer::Hazard);
    water->transform().SetPosition(Vec3(3.0f, 0.05f, 0.0f));
    water->AddComponent<engine::BoxCollider>(
        [](engine::BoxCollider& b) { b.size = Vec3(1.0f, 0.1f, 1.0f); });
    engine::GameObject* crate = engine::CreateObject("Crate");
    // The crate spans heights 0.3 to 0.5, right in the path of the ball dropped from 1.0.
    crate->transform().SetPosition(Vec3(-3.0f, 0.4f, 0.0f));
    crate->AddComponent<engine::BoxCollider>(
        [](engine::BoxCollider& b) { b.size = Vec3(0.5f, 0.2f, 0.5f); });

    engine::Ref<Ball> wet = world.DropBall(Vec3(3.0f, 0.8f, 0.0f), player);
    engine::Ref<Ball> dry = world.DropBall(Vec3(-3.0f, 1.0f, 0.0f), player);
    ASSERT_TRUE(Land(wet));
    world.Frames(1);
    EXPECT_FALSE(wet);
    // The dry ball starts higher and has further to fall than the wet one, so it is still in the
    // air here and any block would come from the water.
    EXPECT_TRUE(world.All<PaintBlock>().empty());
    ASSERT_TRUE(Land(dry));
    // Land is also true for a ball that is gone, so this makes sure the dry one really landed.
    ASSERT_TRUE(dry);
    ASSERT_EQ(world.All<PaintBlock>().size(), 1u);
    EXPECT_NEAR(world.All<PaintBlock>()[0]->transform().position().x, -3.0f, 0.05f);
}

TEST_F(BallTest, WaterAndGroundMetInOneStepPaintNothing) {
    // A water slab whose top is the ground's top: both contacts begin in the
    // same physics step.
    engine::GameObject* water = engine::CreateObject("Water");
    water->SetTag("Water");
    water->SetLayer(GameLayer::Hazard);
    water->transform().SetPosition(Vec3(3.0f, -0.5f, 0.0f));
    water->AddComponent<engine::BoxCollider>(
        [](engine::BoxCollider& b) { b.size = Vec3(1.0f, 1.0f, 1.0f); });
    // Touches are delivered in the order the colliders were enabled: put the
    // water's first. The ground touch is then skipped twice over: the ball's
    // object is marked for removal, and the ball counts itself as landed.
    auto* groundCollider = world.ground->GetComponent<engine::BoxCollider>();
    // Enabling the ground again makes it the later of the two colliders, although it existed
    // before the water.
    groundCollider->SetEnabled(false);
    groundCollider->SetEnabled(true);
    engine::Ref<Ball> wet = world.DropBall(Vec3(3.0f, 0.8f, 0.0f), player);
    ASSERT_TRUE(Land(wet));
    world.Frames(2);
    EXPECT_FALSE(wet);
    EXPECT_TRUE(world.All<PaintBlock>().empty());
}

TEST_F(BallTest, BallsThatNeverLandAreRemovedBelowTheGroundAndAtTheReset) {
    engine::Ref<Ball> falling = world.DropBall(Vec3(50.0f, 1.0f, 0.0f), player);
    // After 1 s the ball is about 4 below the ground's top and must still exist; only the lower
    // limit removes it.
    world.Seconds(1.0f);
    ASSERT_TRUE(falling);
    world.Seconds(1.3f);  // y < -20 after about 2.07 s
    EXPECT_FALSE(falling);

    engine::Ref<Ball> flying = world.DropBall(Vec3(50.0f, 1.0f, 0.0f), player);
    world.Frames(3);
    GameManager::OnLevelResetEvent.Send();
    world.Frames(1);
    EXPECT_FALSE(flying);
}

TEST_F(BallTest, FlightReachesTheAimPointAfterOneOverSpeedSeconds) {
    // Distance 8 gives speed 5: ten arc increments of 0.02 s, the first at
    // the launch itself.
    const Vec3 start = player->trajectory->start->transform().position();
    // The aim point's parent is moved, keeping the start's x, so the distance of 8 lies wholly
    // along z. The trajectory is reset before its data is read, so that the speed belongs to the
    // new distance.
    player->trajectory->end->transform().parent()->SetPosition(Vec3(start.x, 0.0f, start.z + 8.0f));
    player->trajectory->ResetTrajectory();
    const TrajectoryData data = player->trajectory->CalculateTrajectoryData();
    ASSERT_NEAR(data.speed, 5.0f, 1e-4f);
    const Vec3 aim = player->trajectory->end->transform().position();
    // Without the ground the ball cannot land and stop short of the aim point.
    world.ground->SetActive(false);
    Ball* ball = engine::InstantiateAs<Ball>(combattest::CombatWorld::BallTemplate(),
                                             player->trajectory->start->transform().position(),
                                             engine::Quat(1.0f, 0.0f, 0.0f, 0.0f), nullptr);
    ball->Launch(data, player);
    // Launch makes the first increment, so nine frames complete the ten: 10 x 0.02 s = 0.2 s,
    // which is 1 / 5.
    for (int i = 0; i < 9; ++i) world.scene->Frame(0.02f);
    const Vec3 p = ball->transform().position();
    EXPECT_NEAR(p.x, aim.x, 0.05f);
    EXPECT_NEAR(p.y, aim.y, 0.05f);
    EXPECT_NEAR(p.z, aim.z, 0.05f);
}

}  // namespace
