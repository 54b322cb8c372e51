/*
 * Fires impacts through the static Haptics calls and reads back the counters and the stored on/off
 * setting.
 */
#include "engine/platform/Haptics.h"

#include <gtest/gtest.h>

#include "engine/runtime/Settings.h"

using namespace engine;

namespace {

class HapticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Keeps the settings in memory, so SetEnabled(false) does not touch stored ones.
        Settings::UseMemory();
        Haptics::ResetCounts();
    }
};

TEST_F(HapticsTest, EveryImpactIsCountedByKind) {
    Haptics::Light();
    Haptics::Light();
    Haptics::Medium();
    Haptics::Impact(HapticImpact::Heavy);
    EXPECT_EQ(Haptics::Count(HapticImpact::Light), 2);
    EXPECT_EQ(Haptics::Count(HapticImpact::Medium), 1);
    EXPECT_EQ(Haptics::Count(HapticImpact::Heavy), 1);
    EXPECT_EQ(Haptics::totalCount(), 4);
    EXPECT_EQ(Haptics::rumbleCount(), 0) << "no controller subsystem runs in tests";
    Haptics::ResetCounts();
    EXPECT_EQ(Haptics::totalCount(), 0);
}

TEST_F(HapticsTest, StoredSettingSwitchesItOffButImpactsStillCount) {
    EXPECT_TRUE(Haptics::enabled());
    Haptics::SetEnabled(false);
    // The fallback is 1, so reading 0 proves that the value was really written.
    EXPECT_EQ(Settings::GetInt("Haptics", 1), 0);
    EXPECT_FALSE(Haptics::enabled());
    Haptics::Heavy();
    EXPECT_EQ(Haptics::Count(HapticImpact::Heavy), 1);
    // Writing the setting directly must also show in enabled(), so it cannot rely on a value
    // remembered from SetEnabled.
    Settings::SetInt("Haptics", 1);
    EXPECT_TRUE(Haptics::enabled());
}

}  // namespace
