/*
 * Drives the stickman factory through a simulated level: level events start and stop the neutral
 * spawning, while direct calls create owned stickmen that glide outward from a spot. Random
 * results are predicted by seeding, making the same draws as the factory, and seeding again before
 * the call under test. Tests about neutrals build the world without sides or disable both
 * combatants before sending the start event. References held across a frame show whether a
 * stickman is really gone, since destruction is checked only after a frame has run.
 */
#include "stickmen/StickmanFactory.h"

#include <cmath>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "engine/runtime/Random.h"
#include "stickmen/StickmenWorld.h"

using engine::Vec3;
using stickmentest::StickmenWorld;

namespace {

bool Lists(const StickmanFactory& f, const Humanoid* h) {
    for (const auto& r : f.generatedHumanoids())
        if (r.Is(h)) return true;
    return false;
}

// Runs frames until every one of `hs` has ended its glide (it then runs);
// false when that took longer than a second.
bool GlideEnds(StickmenWorld& w, const std::vector<engine::Ref<Humanoid>>& hs) {
    // The state is read before each frame and the loop stops as soon as all are running, so
    // callers can compare positions with the glide's target before the run carries the stickmen
    // away from it.
    for (int i = 0; i < 60; ++i) {
        bool all = true;
        for (const auto& h : hs) all = all && StickmenWorld::State(*h) == "Running";
        if (all) return true;
        w.Frames(1);
    }
    return false;
}

TEST(StickmanFactoryTest, LevelStartReleasesANeutralAtASideEdgeAtOnce) {
    std::set<float> edges;
    for (std::uint32_t seed : {3u, 5u, 8u, 13u, 21u, 34u}) {
        SCOPED_TRACE(seed);
        StickmenWorld w(false);
        StickmanFactory& f = w.Factory();
        f.positionGenerator.zPositionRange = FloatRange{-3.0f, 3.0f};
        engine::Random::Seed(seed);
        const PositionGenerator::PositionData expected = f.positionGenerator.GetPositionData();
        engine::Random::Seed(seed);

        // No frame runs between this event and the checks, so the first spawn has to happen inside
        // the event itself.
        GameManager::OnLevelStartEvent.Send();
        ASSERT_EQ(f.generatedHumanoids().size(), 1u) << "in the frame of the start";
        Humanoid* h = f.generatedHumanoids()[0].get();
        EXPECT_EQ(h->transform().position(), expected.position);
        EXPECT_EQ(std::abs(expected.position.x), 5.25f);
        EXPECT_NEAR(glm::dot(h->transform().forward(), expected.direction), 1.0f, 1e-5f);
        EXPECT_EQ(h->transform().localScale(), Vec3(0.0f));
        EXPECT_FALSE(h->owner);
        EXPECT_EQ(h->gameObject().tag(), "Neutral");
        edges.insert(expected.position.x);

        // Grows in over scaleUpDuration, then walks towards the other edge.
        w.Seconds(f.scaleUpDuration * 0.5f);
        // Halfway through the growth the stickman must still stand exactly on its spawn point;
        // walking starts only after it has grown in.
        EXPECT_EQ(h->transform().position(), expected.position);
        w.Seconds(f.scaleUpDuration * 0.5f + 0.1f);
        EXPECT_NEAR(h->transform().localScale().x, 1.0f, 1e-5f);
        EXPECT_EQ(StickmenWorld::State(*h), "Running");
        EXPECT_EQ(h->targetDirection(), expected.direction);
        // Multiplying by the direction makes one check fit both edges: starting at 5.25 and facing
        // -1, a move to 5.0 gives -0.25 times -1, which is positive.
        EXPECT_GT((h->transform().position().x - expected.position.x) * expected.direction.x, 0.0f);
        EXPECT_FLOAT_EQ(h->transform().position().z, expected.position.z);
    }
    EXPECT_EQ(edges.size(), 2u) << "both edges over these seeds";
}

TEST(StickmanFactoryTest, SpawnsEveryIntervalUntilTheLevelCompletes) {
    StickmenWorld w(false);
    StickmanFactory& f = w.Factory();
    // Equal bounds fix the interval at one second. Spawns fall at 0 and 1 s, so one stickman is
    // out after 0.5 s and two after 1.25 s.
    f.generationInterval = FloatRange{1.0f, 1.0f};
    GameManager::OnLevelStartEvent.Send();
    w.Seconds(0.5f);
    EXPECT_EQ(w.world.All<Humanoid>().size(), 1u);
    w.Seconds(0.75f);
    EXPECT_EQ(w.world.All<Humanoid>().size(), 2u);
    w.Complete(nullptr);
    // Long enough for four more spawns, at 2, 3, 4 and 5 s, had the completion not stopped them.
    w.Seconds(4.0f);
    const auto all = w.world.All<Humanoid>();
    EXPECT_EQ(all.size(), 2u);
    // The stickmen already out stop with the level, the one still growing
    // in as soon as it starts to walk.
    for (Humanoid* h : all) EXPECT_EQ(StickmenWorld::State(*h), "Idle");
}

TEST(StickmanFactoryTest, OneOwnedStickmanGlidesToARandomPointWithinTheRadius) {
    for (std::uint32_t seed : {1u, 2u, 7u, 99u, 1234u}) {
        SCOPED_TRACE(seed);
        StickmenWorld w;
        StickmanFactory& f = w.Factory();
        f.positionGenerator.yPosition = 0.2f;
        // The height of 3 differs from yPosition on purpose: the stickman must start and end at
        // 0.2, taking only x and z from the spot.
        const Vec3 spot(1.0f, 3.0f, -2.0f);
        engine::Random::Seed(seed);
        const glm::vec2 r = engine::Random::InsideUnitCircle();
        // The circle's second component becomes z. With r = (0.4, -0.6) the target would be (1.6,
        // 0.2, -2.9).
        const Vec3 target(spot.x + 1.5f * r.x, 0.2f, spot.z + 1.5f * r.y);
        engine::Random::Seed(seed);

        f.SpawnStickmanCircular(spot, w.player, 1);
        ASSERT_EQ(w.player->humanoids.size(), 1u);
        engine::Ref<Humanoid> h = w.player->humanoids[0];
        EXPECT_EQ(engine::Random::DrawCount(), 2u);
        EXPECT_NEAR(glm::length(h->transform().position() - Vec3(spot.x, 0.2f, spot.z)), 0.0f,
                    1e-5f);
        EXPECT_EQ(h->transform().localScale(), Vec3(0.0f));
        EXPECT_FALSE(Lists(f, h.get()));

        ASSERT_TRUE(GlideEnds(w, {h}));
        EXPECT_NEAR(glm::length(h->transform().position() - target), 0.0f, 1e-4f);
        EXPECT_LE(glm::length(glm::vec2(target.x - spot.x, target.z - spot.z)), 1.5f + 1e-5f);
        EXPECT_NEAR(h->transform().localScale().x, 1.0f, 1e-5f);
        // The running direction is taken from where the glide ends, not from the spot where the
        // stickman appeared.
        EXPECT_NEAR(h->targetDirection().z, w.player->GetOpponentDirection(target).z, 1e-5f);
    }
}

TEST(StickmanFactoryTest, RingOfEightFansOutFromTheSpot) {
    StickmenWorld w;
    StickmanFactory& f = w.Factory();
    const Vec3 spot(0.5f, 0.0f, 1.0f);
    f.SpawnStickmanCircular(spot, w.ai, 8);
    ASSERT_EQ(w.ai->humanoids.size(), 8u);
    // Copies the references in creation order, because the angle check below pairs each index with
    // its place on the ring.
    std::vector<engine::Ref<Humanoid>> ring(w.ai->humanoids.begin(), w.ai->humanoids.end());
    for (const auto& h : ring)
        EXPECT_NEAR(glm::length(h->transform().position() - spot), 0.0f, 1e-5f);

    ASSERT_TRUE(GlideEnds(w, ring));
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        // -45, -90, ... -360 degrees, from +x towards +z, 2 x 1.5 away.
        const float a = glm::radians(-45.0f * static_cast<float>(k + 1));
        // For k = 1 the angle is -90 degrees, so the offset is (0, 0, -3) and the expected point
        // (0.5, 0, -2).
        const Vec3 expected = spot + 3.0f * Vec3(std::cos(a), 0.0f, std::sin(a));
        EXPECT_NEAR(glm::length(ring[k]->transform().position() - expected), 0.0f, 1e-4f);
    }
    EXPECT_TRUE(f.generatedHumanoids().empty());
}

TEST(StickmanFactoryTest, NoAmountCreatesNothing) {
    StickmenWorld w;
    for (int amount : {0, -1}) {
        // An amount of zero or less must not use up random numbers either, as that would shift
        // every later draw of a seeded run.
        const auto draws = engine::Random::DrawCount();
        w.Factory().SpawnStickmanCircular(Vec3(0.0f), w.player, amount);
        EXPECT_TRUE(w.world.All<Humanoid>().empty()) << amount;
        EXPECT_EQ(engine::Random::DrawCount(), draws);
    }
}

TEST(StickmanFactoryTest, DestroyTakesTheStickmanOutOfEveryListWithoutADeath) {
    StickmenWorld w;
    StickmanFactory& f = w.Factory();
    // Disabled before the start event, so that the sides do not begin aiming and only the factory
    // reacts to it.
    w.player->SetEnabled(false);
    w.ai->SetEnabled(false);
    GameManager::OnLevelStartEvent.Send();
    engine::Ref<Humanoid> neutral = f.generatedHumanoids()[0];
    engine::Ref<Humanoid> owned(w.Owned(Vec3(0.0f, 0.0f, -3.0f), w.player));
    engine::Ref<Humanoid> other(w.Owned(Vec3(1.0f, 0.0f, -3.0f), w.player));

    f.DestroyHumanoid(owned.get());
    // The second call comes before any frame has run. It must be harmless and leave the other
    // stickman in the player's list, just as the null call below must be.
    f.DestroyHumanoid(owned.get());
    f.DestroyHumanoid(neutral.get());
    f.DestroyHumanoid(nullptr);
    EXPECT_TRUE(f.generatedHumanoids().empty());
    ASSERT_EQ(w.player->humanoids.size(), 1u);
    EXPECT_TRUE(w.player->humanoids[0] == other);
    w.Frames(1);
    EXPECT_FALSE(owned);
    EXPECT_FALSE(neutral);
    EXPECT_TRUE(other);
    // The contact effect serves as the sign of a death, so finding none shows that the removal did
    // not go through one.
    EXPECT_TRUE(w.Effects(stickmentest::kContactEffect).empty());
}

TEST(StickmanFactoryTest, JoinedAndResetStickmenLeaveTheNeutralList) {
    StickmenWorld w;
    StickmanFactory& f = w.Factory();
    f.generationInterval = FloatRange{0.5f, 0.5f};
    w.player->SetEnabled(false);
    w.ai->SetEnabled(false);
    GameManager::OnLevelStartEvent.Send();
    engine::Ref<Humanoid> first = f.generatedHumanoids()[0];
    // Giving a neutral an owner takes it off the factory's list at once, without a call to
    // RemoveHumanoid.
    first->Initialize(w.player, false, true);
    EXPECT_FALSE(Lists(f, first.get()));
    // Spawns at 0.5 and 1.0 s account for the two listed stickmen; the first one is no longer
    // counted.
    w.Seconds(1.2f);
    EXPECT_EQ(f.generatedHumanoids().size(), 2u);
    f.RemoveHumanoid(first.get());
    EXPECT_EQ(f.generatedHumanoids().size(), 2u) << "not listed: nothing to remove";

    w.player->SetEnabled(true);
    w.ai->SetEnabled(true);
    w.Complete(nullptr);
    GameManager::OnLevelResetEvent.Send();
    EXPECT_TRUE(f.generatedHumanoids().empty());
    // The list is already empty after the reset, but the objects themselves are checked a frame
    // later. The joined stickman has to be gone as well as the neutrals.
    w.Frames(1);
    EXPECT_TRUE(w.world.All<Humanoid>().empty());
}

}  // namespace
