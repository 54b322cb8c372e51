/*
 * Runs the step that eases the game after losses against a settings store kept in memory. Record
 * turns wins and losses into a stored step and loss count, Step reads the step back, and Factor
 * maps a step to a multiplier between 1 and a floor. The calls of a case share state only through
 * engine::Settings, so their order matters and each expectation depends on the calls before it.
 */
#include "combatants/AdaptiveDifficulty.h"

#include <gtest/gtest.h>

#include "engine/runtime/Settings.h"

namespace {

class AdaptiveDifficultyTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Settings::UseMemory(); }
    void TearDown() override { engine::Settings::UseMemory(); }
    AdaptiveSettings s{0.15f, 0.6f};
};

TEST_F(AdaptiveDifficultyTest, FactorFallsByTheStepDownToTheFloor) {
    EXPECT_EQ(AdaptiveDifficulty::Factor(0, s), 1.0f);
    EXPECT_FLOAT_EQ(AdaptiveDifficulty::Factor(1, s), 0.85f);
    EXPECT_FLOAT_EQ(AdaptiveDifficulty::Factor(2, s), 0.7f);
    // 1 - 3 * 0.15 = 0.55 lies under the floor, so 0.6 holds from here on. MaxStep is the first
    // step on the floor: 0.4 / 0.15 = 2.67, rounded up to 3.
    EXPECT_FLOAT_EQ(AdaptiveDifficulty::Factor(3, s), 0.6f);
    EXPECT_FLOAT_EQ(AdaptiveDifficulty::Factor(9, s), 0.6f);
    EXPECT_EQ(AdaptiveDifficulty::MaxStep(s), 3);
    EXPECT_EQ(AdaptiveDifficulty::MaxStep(AdaptiveSettings{0.1f, 0.6f}), 4);
}

TEST_F(AdaptiveDifficultyTest, TwoLossesInARowStepDownAWinStepsBack) {
    // (result, step after, losses after)
    struct Turn {
        bool won;
        int step, losses;
    };
    // One sequence, not separate cases: step and losses carry over from turn to turn. A second
    // loss at step 3 clears the count but adds no step, and a win at step 0 stays at 0.
    const Turn turns[] = {{false, 0, 1}, {true, 0, 0},  {false, 0, 1}, {false, 1, 0}, {false, 1, 1},
                          {false, 2, 0}, {true, 1, 0},  {false, 1, 1}, {false, 2, 0}, {false, 2, 1},
                          {false, 3, 0}, {false, 3, 1}, {false, 3, 0}, {true, 2, 0},  {true, 1, 0},
                          {true, 0, 0},  {true, 0, 0}};
    int n = 0;
    for (const Turn& t : turns) {
        SCOPED_TRACE(n++);
        AdaptiveDifficulty::Record(t.won, s);
        EXPECT_EQ(AdaptiveDifficulty::Step(), t.step);
        EXPECT_EQ(engine::Settings::GetInt(AdaptiveDifficulty::kLossesKey, -1), t.losses);
    }
    // The record is never kept in the level counter.
    EXPECT_EQ(engine::Settings::GetInt("Level", -1), -1);
}

TEST_F(AdaptiveDifficultyTest, OffPlaysTheAuthoredTuningAndKeepsTheRecordStill) {
    EXPECT_TRUE(AdaptiveDifficulty::Enabled());  // on by default
    AdaptiveDifficulty::Record(false, s);
    AdaptiveDifficulty::Record(false, s);
    ASSERT_EQ(AdaptiveDifficulty::Step(), 1);
    AdaptiveDifficulty::SetEnabled(false);
    // Off, Step reads 0 although 1 is stored; switching on again brings the 1 back.
    EXPECT_EQ(AdaptiveDifficulty::Step(), 0);
    AdaptiveDifficulty::Record(false, s);
    AdaptiveDifficulty::Record(false, s);
    AdaptiveDifficulty::Record(true, s);
    AdaptiveDifficulty::SetEnabled(true);
    EXPECT_EQ(AdaptiveDifficulty::Step(), 1);
    EXPECT_EQ(engine::Settings::GetInt(AdaptiveDifficulty::kLossesKey, -1), 0);
    // A broken stored step reads as the authored tuning.
    engine::Settings::SetInt(AdaptiveDifficulty::kStepKey, -4);
    EXPECT_EQ(AdaptiveDifficulty::Step(), 0);
}

}  // namespace
