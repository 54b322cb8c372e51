/*
 * Creates paint blocks of a given power and follows the splash balls they send out until these
 * have laid their splats. A block lays one central splat at Init and aims power - 1 balls at
 * points on a ring around it; each ball adds its splat to the block's list when it lands. The
 * tests therefore count balls right after Init, let half a second pass and then count and measure
 * splats. Rows that share a world send the level reset in between, which removes the earlier
 * block.
 */
#include "projectiles/PaintBlock.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "combatants/AI.h"
#include "combatants/Player.h"
#include "core/GameLayers.h"
#include "support/CombatWorld.h"

using engine::Vec3;

namespace {

class PaintBlockTest : public ::testing::Test {
protected:
    void SetUp() override { world.MakeSides(player, ai); }

    // A block of `owner` at `at` without random offsets and with nothing
    // listed by its template.
    PaintBlock* Block(const Vec3& at, int power, User* owner) {
        PaintBlock* block =
            engine::InstantiateAs<PaintBlock>(combattest::CombatWorld::PaintBlockTemplate(0.0f), at,
                                              engine::Euler(90.0f, 0.0f, 0.0f), nullptr);
        // The template arrives with a splat of its own. Destroying it keeps it out of counts over
        // the whole world, and clearing the list makes the central splat from Init entry 0, which
        // SplatAngles skips.
        engine::Destroy(&block->paints.front()->gameObject());
        block->paints.clear();
        block->Init(owner, power);
        return block;
    }

    // Ring angles (degrees, from +X towards +Z) of the block's splats other
    // than the central one.
    static std::vector<float> SplatAngles(const PaintBlock& block) {
        std::vector<float> out;
        const Vec3 c = block.transform().position();
        for (std::size_t i = 1; i < block.paints.size(); ++i) {
            const Vec3 p = block.paints[i]->transform().position();
            out.push_back(std::atan2(p.z - c.z, p.x - c.x) * engine::kRad2Deg);
        }
        return out;
    }

    // Brings an angle into the range above -180 up to 180. atan2 reports the splat expected at
    // -308.6 degrees as 51.4; the difference of 360 wraps to 0, so the two compare as equal.
    static float Wrap(float degrees) {
        while (degrees > 180.0f) degrees -= 360.0f;
        while (degrees <= -180.0f) degrees += 360.0f;
        return degrees;
    }

    combattest::CombatWorld world;
    Player* player = nullptr;
    AI* ai = nullptr;
};

TEST_F(PaintBlockTest, PowerOneOrLessLaysOnlyTheCentralSplat) {
    for (int power : {1, 0, -3}) {
        PaintBlock* block = Block(Vec3(0.0f, 0.01f, 0.0f), power, player);
        EXPECT_EQ(block->paints.size(), 1u) << power;
        EXPECT_TRUE(world.All<SplashBall>().empty()) << power;
        GameManager::OnLevelResetEvent.Send();
        world.Frames(1);
    }
}

TEST_F(PaintBlockTest, SplashBallsFanOutEvenlyFromPlusXAndLaySplatsAtTheirTargets) {
    struct Case {
        int power;
        std::vector<float> angles;
    };
    std::vector<float> seven;
    // Power 8 sends seven balls, 360 / 7 or about 51.4 degrees apart. The minus sign means that
    // the fan turns from +X towards -Z.
    for (int k = 0; k < 7; ++k) seven.push_back(-360.0f / 7.0f * static_cast<float>(k));
    for (const Case& c : {Case{2, {0.0f}}, Case{8, seven}}) {
        SCOPED_TRACE(c.power);
        PaintBlock* block = Block(Vec3(1.0f, 0.01f, 2.0f), c.power, player);
        EXPECT_EQ(world.All<SplashBall>().size(), c.angles.size());
        world.Seconds(0.5f);
        ASSERT_EQ(block->paints.size(), c.angles.size() + 1);
        const std::vector<float> got = SplatAngles(*block);
        // Splats are listed in the order of their angles, and the size check above keeps
        // c.angles[i] within bounds.
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(Wrap(got[i] - c.angles[i]), 0.0f, 0.5f) << i;
            const Vec3 p = block->paints[i + 1]->transform().position();
            EXPECT_NEAR(std::hypot(p.x - 1.0f, p.z - 2.0f), block->radius, 1e-3f);
        }
        world.Seconds(0.5f);
        EXPECT_TRUE(world.All<SplashBall>().empty()) << "landed balls shrink away";
        GameManager::OnLevelResetEvent.Send();
        world.Frames(1);
    }
}

TEST_F(PaintBlockTest, TargetOverAGapGetsNoBallAndTheOthersKeepTheirAngles) {
    // Ground everywhere but a hole around (2, 0, 0).
    world.ground->SetActive(false);
    auto piece = [](float x0, float x1, float z0, float z1) {
        engine::GameObject* g = engine::CreateObject("GroundPiece");
        g->SetTag("Ground");
        g->SetLayer(GameLayer::Ground);
        g->transform().SetPosition(Vec3((x0 + x1) * 0.5f, -0.5f, (z0 + z1) * 0.5f));
        g->AddComponent<engine::BoxCollider>(
            [&](engine::BoxCollider& b) { b.size = Vec3(x1 - x0, 1.0f, z1 - z0); });
    };
    // The four pieces leave open x 1.5 to 2.5 and z -0.4 to 0.4, with their tops at height 0 like
    // the usual ground.
    piece(-6.0f, 1.5f, -15.0f, 15.0f);
    piece(2.5f, 6.0f, -15.0f, 15.0f);
    piece(1.5f, 2.5f, 0.4f, 15.0f);
    piece(1.5f, 2.5f, -15.0f, -0.4f);

    PaintBlock* block = engine::InstantiateAs<PaintBlock>(
        combattest::CombatWorld::PaintBlockTemplate(0.0f), Vec3(0.0f, 0.01f, 0.0f),
        engine::Euler(90.0f, 0.0f, 0.0f), nullptr);
    // The template's splat stays in the scene here but leaves the list, and only the list is read
    // below.
    block->paints.clear();
    // Radius 2 puts the first target, at angle 0, on the middle of the hole. The search radius of
    // 0.1 is too small to reach the hole's edges, the nearest of which is 0.4 away.
    block->radius = 2.0f;
    block->positionFindRadius = 0.1f;
    block->Init(player, 8);
    EXPECT_EQ(world.All<SplashBall>().size(), 6u);
    world.Seconds(0.5f);
    const std::vector<float> got = SplatAngles(*block);
    ASSERT_EQ(got.size(), 6u);
    // The first splat must be the one for k = 1, at -51.4 degrees. Six balls spread afresh over
    // the circle would stand 60 degrees apart and fail.
    for (int k = 1; k <= 6; ++k)
        EXPECT_NEAR(
            Wrap(got[static_cast<std::size_t>(k - 1)] + 360.0f / 7.0f * static_cast<float>(k)),
            0.0f, 0.5f);
}

TEST_F(PaintBlockTest, SplatsLieAtHeightOneHundredthAndOnlyThePlayersLandingsBuzz) {
    Block(Vec3(0.0f, 0.8f, 3.0f), 4, player);
    world.Seconds(0.5f);
    // Power 4 sends three balls, each buzzing once as it lands; the central splat adds none.
    EXPECT_EQ(engine::Haptics::Count(engine::HapticImpact::Medium), 3);
    Block(Vec3(0.0f, 0.8f, -3.0f), 4, ai);
    world.Seconds(0.5f);
    EXPECT_EQ(engine::Haptics::Count(engine::HapticImpact::Medium), 3);

    const auto splats = world.All<Paint>();
    // Two blocks with one central splat and three from balls each.
    ASSERT_EQ(splats.size(), 8u);
    for (Paint* p : splats) {
        EXPECT_NEAR(p->transform().position().y, 0.01f, 1e-5f);
        EXPECT_TRUE(p->CompareTag("Paint"));
    }
}

TEST_F(PaintBlockTest, ResetRemovesTheBlockWithItsSplatsAndHoppingBallsLayNothing) {
    PaintBlock* block = Block(Vec3(0.0f, 0.01f, 0.0f), 5, player);
    // The Ref can be asked after the reset whether the block is gone; the plain pointer cannot.
    engine::Ref<PaintBlock> ref = block;
    world.Frames(3);
    ASSERT_EQ(world.All<SplashBall>().size(), 4u);
    GameManager::OnLevelResetEvent.Send();
    world.Frames(1);
    EXPECT_FALSE(ref);
    // Half a second is long enough for a ball to land, so one still hopping after the reset would
    // have laid its splat by now.
    world.Seconds(0.5f);
    EXPECT_TRUE(world.All<SplashBall>().empty());
    EXPECT_TRUE(world.All<Paint>().empty());
}

}  // namespace
