/*
 * Checks an easer that adds elapsed time times speed to a progress from 0 to 1 and maps it through
 * the chosen curve. The first Update derives the speed as one over the duration field. Reset
 * clears the progress but keeps that speed, so a changed field counts only after Init, while
 * SetDuration applies at once.
 */
#include <gtest/gtest.h>

#include "utility/Easer.h"
#include "utility/Easing.h"

namespace {

TEST(EaserTest, FreshEaserHasItsDefaults) {
    Easer easer;
    EXPECT_EQ(easer.duration, 1.0f);
    EXPECT_EQ(easer.easeType, EaseType::Linear);
    // This starting speed is not 1 / duration; initialisation replaces it.
    EXPECT_EQ(easer.Speed(), 0.02f);
    EXPECT_FALSE(easer.IsInitialized());
    EXPECT_EQ(easer.Time(), 0.0f);
    EXPECT_EQ(easer.InterpolatedValue(), 0.0f);
}

TEST(EaserTest, CycleOfQuarterSecondFramesEndsOnTheFourthUpdate) {
    Easer easer;
    easer.easeType = EaseType::QuadraticEaseIn;
    // The call that reaches 1 already returns false, here the fourth quarter of a one-second
    // cycle.
    const bool expectedResults[] = {true, true, true, false};
    const float expectedTimes[] = {0.25f, 0.5f, 0.75f, 1.0f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(easer.Update(0.25f), expectedResults[i]) << "update " << i;
        EXPECT_EQ(easer.Time(), expectedTimes[i]);
        EXPECT_EQ(easer.InterpolatedValue(), expectedTimes[i] * expectedTimes[i]);
    }
    // Past the end: progress stays at 1 and Update keeps reporting the end.
    EXPECT_FALSE(easer.Update(0.25f));
    EXPECT_EQ(easer.Time(), 1.0f);
    EXPECT_EQ(easer.InterpolatedValue(), 1.0f);
}

TEST(EaserTest, ResetKeepsInitialisationSoAFieldChangeWaitsForInit) {
    Easer easer;
    easer.duration = 2.0f;
    easer.Update(0.5f);  // initialises: speed 0.5
    EXPECT_TRUE(easer.IsInitialized());
    EXPECT_EQ(easer.Time(), 0.25f);

    easer.Reset();
    EXPECT_TRUE(easer.IsInitialized());
    EXPECT_EQ(easer.Time(), 0.0f);
    EXPECT_EQ(easer.InterpolatedValue(), 0.0f);

    easer.duration = 4.0f;  // not seen until Init runs again
    easer.Update(1.0f);
    // Still the old speed: 1 second at 0.5 gives 0.5, where a duration of 4 would give 0.25.
    EXPECT_EQ(easer.Time(), 0.5f);

    easer.Reset();
    easer.Init();
    easer.Update(1.0f);
    EXPECT_EQ(easer.Time(), 0.25f);
}

TEST(EaserTest, SettingDurationTakesEffectAtOnce) {
    Easer easer;
    easer.Init();
    easer.SetDuration(0.5f);
    EXPECT_EQ(easer.duration, 0.5f);
    EXPECT_TRUE(easer.Update(0.25f));
    // The speed is now 1 / 0.5 = 2, so 0.25 seconds cover half the cycle.
    EXPECT_EQ(easer.Time(), 0.5f);
    EXPECT_FALSE(easer.Update(0.25f));

    // Also before initialisation; the first Update then re-derives the same
    // speed from the written duration.
    Easer fresh;
    fresh.SetDuration(4.0f);
    EXPECT_FALSE(fresh.IsInitialized());
    EXPECT_EQ(fresh.Speed(), 0.25f);
}

TEST(EaserTest, ValueUsesTheSelectedKind) {
    Easer easer;
    easer.SetEaseType(EaseType::BounceEaseOut);
    easer.Update(0.5f);
    EXPECT_EQ(easer.InterpolatedValue(), Easing::BounceEaseOut(0.5f));
    EXPECT_EQ(easer.EaseType(), EaseType::BounceEaseOut);
}

}  // namespace
