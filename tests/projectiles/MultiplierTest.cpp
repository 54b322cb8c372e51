/*
 * Runs a MultiplierGenerator through level start, completion and reset and checks when gates
 * appear, where they are placed and how they go away. The level events drive the generator, the
 * world's clock triggers its intervals, and the tests read its list of live gates. The fixture
 * fixes the interval at 2 s, so the number of listed gates follows from the elapsed time.
 */
#include "projectiles/MultiplierGenerator.h"

#include <gtest/gtest.h>

#include "projectiles/Multiplier.h"
#include "support/CombatWorld.h"

using engine::Vec3;

namespace {

class MultiplierTest : public ::testing::Test {
protected:
    void SetUp() override {
        generator = engine::CreateObject("Gates")->AddComponent<MultiplierGenerator>(
            [](MultiplierGenerator& g) {
                g.multiplierTemplates = {combattest::CombatWorld::GateTemplate(2),
                                         combattest::CombatWorld::GateTemplate(3)};
                g.generationPositionLimits =
                    Vector3Range{Vec3(-2.0f, 0.0f, -1.0f), Vec3(2.0f, 0.0f, 1.0f)};
                // Equal limits take the chance out of the interval: gates are due at 2 s and 4 s
                // after the start. The tests look shortly before or after those moments.
                g.generationInterval = FloatRange{2.0f, 2.0f};
            });
    }

    combattest::CombatWorld world;
    MultiplierGenerator* generator = nullptr;
};

TEST_F(MultiplierTest, GatesAppearOneIntervalAfterTheStartAndEveryIntervalUntilCompletion) {
    GameManager::OnLevelStartEvent.Send();
    world.Seconds(1.95f);
    EXPECT_TRUE(generator->generated().empty());
    world.Seconds(0.1f);
    ASSERT_EQ(generator->generated().size(), 1u);
    const Vec3 p = generator->generated()[0]->transform().position();
    EXPECT_TRUE(
        (Vector3Range{Vec3(-2.0f, 0.0f, -1.0f), Vec3(2.0f, 0.0f, 1.0f)}.IsInRangeInclusive(p)));
    world.Seconds(2.0f);
    EXPECT_EQ(generator->generated().size(), 2u);
    GameManager::OnLevelCompleteEvent.Send();
    // Two more gates would fall due in these 5 s if completion did not stop the generator.
    world.Seconds(5.0f);
    EXPECT_EQ(generator->generated().size(), 2u);
}

TEST_F(MultiplierTest, GatesGrowInAndAUsedGateIsNeverReturned) {
    GameManager::OnLevelStartEvent.Send();
    world.Seconds(4.05f);
    ASSERT_EQ(generator->generated().size(), 2u);
    engine::Ref<Multiplier> used = generator->generated()[0].get();
    // The first gate is about 2 s old here, long enough to have finished growing to full scale.
    EXPECT_NEAR(used->transform().localScale().x, 1.0f, 1e-4f);
    used->Die();
    // Die takes the gate off the list and removes its collider at once, while the object stays to
    // shrink and is gone within 0.5 s. Code holding such a gate must therefore not take its
    // existence as a sign that it can still be used.
    EXPECT_EQ(generator->generated().size(), 1u);
    EXPECT_EQ(used->GetComponent<engine::Collider>(), nullptr);
    for (int i = 0; i < 50; ++i) EXPECT_NE(generator->GetRandomMultiplier(), used.get());
    world.Seconds(0.1f);
    ASSERT_TRUE(used) << "still shrinking";
    world.Seconds(0.4f);
    EXPECT_FALSE(used);
}

TEST_F(MultiplierTest, ResetRemovesEveryListedGateAndRestartsTheInterval) {
    EXPECT_EQ(generator->GetRandomMultiplier(), nullptr);
    GameManager::OnLevelStartEvent.Send();
    world.Seconds(4.05f);
    // Copied before the reset empties the generator's list; these references then show that the
    // objects themselves were destroyed.
    std::vector<engine::Ref<Multiplier>> gates(generator->generated().begin(),
                                               generator->generated().end());
    GameManager::OnLevelCompleteEvent.Send();
    GameManager::OnLevelResetEvent.Send();
    EXPECT_TRUE(generator->generated().empty());
    EXPECT_EQ(generator->GetRandomMultiplier(), nullptr);
    world.Frames(1);
    for (const auto& g : gates) EXPECT_FALSE(g);

    GameManager::OnLevelStartEvent.Send();
    // The earlier run stopped 0.05 s into an interval. No gate after 1.9 s shows that the new
    // start waits a full interval.
    world.Seconds(1.9f);
    EXPECT_TRUE(generator->generated().empty());
    world.Seconds(0.2f);
    EXPECT_EQ(generator->generated().size(), 1u);
}

TEST_F(MultiplierTest, GatesKeepOffTheObstaclesAndApartFromEachOther) {
    // A field with room for a few gates only: a post in the middle, gates at
    // least 1.5 apart and 0.9 from the post.
    generator->obstacles = {Vec3(0.0f, 0.0f, 0.0f)};
    generator->obstacleClearance = 0.9f;
    generator->minGateDistance = 1.5f;
    generator->placementTries = 50;
    // In 6 s this gives about 60 attempts on the 4 by 2 field, far more than the spacing leaves
    // room for.
    generator->generationInterval = FloatRange{0.1f, 0.1f};
    GameManager::OnLevelStartEvent.Send();
    world.Seconds(6.0f);

    const auto& gates = generator->generated();
    ASSERT_GE(gates.size(), 3u) << "the field holds several gates";
    EXPECT_LE(gates.size(), 8u) << "a full field skips gates rather than crowding them";
    for (size_t i = 0; i < gates.size(); ++i) {
        const Vec3 a = gates[i]->transform().position();
        // Distances are measured on the ground plane, without height. The 1e-4 absorbs float
        // rounding.
        EXPECT_GE(glm::length(glm::vec2(a.x, a.z)), 0.9f - 1e-4f) << "gate " << i << " on the post";
        for (size_t j = i + 1; j < gates.size(); ++j) {
            const Vec3 b = gates[j]->transform().position();
            EXPECT_GE(glm::length(glm::vec2(a.x - b.x, a.z - b.z)), 1.5f - 1e-4f) << i << "," << j;
        }
    }
}

}  // namespace
