/*
 * Drives the settings panel of a real arena session through queued pointer presses and checks each
 * control in several places: the stored setting, the engine state it governs and the text the
 * panel shows. The fixture builds a session on a data folder of its own and runs frames until the
 * gear is showing, so each test starts from the same screen. Settings, audio, input and time scale
 * style state is reached through static calls, which is why the fixture closes and resets what it
 * can between tests.
 */
#include "app/panels/SettingsPanel.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/arena/Accessibility.h"
#include "engine/audio/Audio.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Input.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "flow/GameManager.h"
#include "support/ArenaSession.h"
#include "support/TestFolder.h"
#include "utility/Strings.h"

namespace fs = std::filesystem;
using engine::Vec2;

namespace {

// The arena waiting on its tap-to-play screen, with the sound rendered to a
// file so that the master gain is real; the player's taps go through the
// pointer queue like a person's.
class SettingsPanelTest : public ::testing::Test {
protected:
    // Runs before each test. A failed ASSERT here skips the test body, but GoogleTest still calls
    // TearDown, which therefore has to cope with a session that was never made.
    void SetUp() override {
        engine::Log::SetTerminalEnabled(false);
        ArenaSessionDef def;
        def.assetsDir = std::string(PAINTDUEL_SOURCE_DIR) + "/assets";
        // The settings file lives under the test's own folder; the storage test opens this same
        // path again later.
        def.dataDir = (dir / "data").string();
        std::string error;
        session = ArenaSession::Create(def, error);
        ASSERT_TRUE(session) << error;
        ASSERT_TRUE(engine::Audio::OpenLoopback(dir / "out.wav", error)) << error;
        settings = session->scene().FindObjectOfType<SettingsPanel>(true);
        ASSERT_NE(settings, nullptr);
        // Waits at most 300 frames, five seconds at 60 frames a second, and stops as soon as the
        // gear is active. The assertion after it tells a timeout from success.
        for (int i = 0; i < 300 && !settings->gear->gameObject().activeInHierarchy(); ++i) Frame();
        ASSERT_TRUE(settings->gear->gameObject().activeInHierarchy()) << "tap-to-play shown";
    }
    // The session goes first, while audio and input are still up; resetting an empty pointer is
    // harmless.
    void TearDown() override {
        session.reset();
        engine::Audio::Close();
        engine::Input::Reset();
        engine::Log::SetTerminalEnabled(true);
    }
    void Frame() { session->scene().Frame(1.0f / 60.0f); }
    // The component's object must carry a RectTransform, since the result is used without a check.
    static Vec2 Centre(const engine::Component& c) {
        return c.GetComponent<engine::RectTransform>()->screenRect().center();
    }
    // Press and release are queued with a frame after each, so the scene sees them in two separate
    // frames.
    void Tap(Vec2 p) {
        engine::Input::PushPointerDown(p);
        Frame();
        engine::Input::PushPointerUp(p);
        Frame();
    }
    void Tap(const engine::Component& c) { Tap(Centre(c)); }

    // Members are initialised in the order declared, so this must stay above dir, which takes its
    // path from it.
    TestFolder folder{"settings"};
    const fs::path dir = folder.path();
    std::unique_ptr<ArenaSession> session;
    // Points into the session's scene and is not owned; it is good only until the session is
    // reset.
    SettingsPanel* settings = nullptr;
};

TEST_F(SettingsPanelTest, GearOpensThePanelWithoutStartingTheLevel) {
    EXPECT_FALSE(settings->isOpen());
    Tap(*settings->gear);
    EXPECT_TRUE(settings->isOpen());
    EXPECT_FALSE(GameManager::Instance().didLevelStart());
    // A tap on the backdrop stays in the panel.
    Tap(Vec2(20, 20));
    EXPECT_TRUE(settings->isOpen());
    EXPECT_FALSE(GameManager::Instance().didLevelStart());
    Tap(*settings->done);
    EXPECT_FALSE(settings->isOpen());
    // The same button starts the level once the panel is closed, so the checks above did not pass
    // merely because the level could not start.
    Tap(*session->arena().tapToPlay);
    EXPECT_TRUE(GameManager::Instance().didLevelStart());
}

TEST_F(SettingsPanelTest, SwitchesAndSliderAreStoredAndTakeEffectAtOnce) {
    Tap(*settings->gear);
    ASSERT_TRUE(settings->isOpen());
    EXPECT_EQ(settings->soundState->text, "ON");
    EXPECT_FLOAT_EQ(engine::Audio::masterGain(), 1.0f);

    Tap(*settings->soundToggle);
    // The fallback is the opposite of the value expected, so a key that was never written fails
    // the check. The integer reads below do the same.
    EXPECT_EQ(engine::Settings::GetInt("Sound", 1), 0);
    EXPECT_EQ(engine::Audio::masterGain(), 0.0f) << "silent from this frame on";
    EXPECT_EQ(settings->soundState->text, "OFF");
    // Sound has to be on again before the slider is tried: the gain was 0 while it was off,
    // whatever the volume.
    Tap(*settings->soundToggle);
    EXPECT_EQ(engine::Settings::GetInt("Sound", 0), 1);
    EXPECT_FLOAT_EQ(engine::Audio::masterGain(), 1.0f);

    // A quarter of the way along the slider's track.
    const auto rect = settings->volumeSlider->GetComponent<engine::RectTransform>()->screenRect();
    // On a track from x 100 to 300, for example, this taps x 150. The volume may settle on a
    // nearby step, so the tolerance accepts 0.2 or 0.3 as well as 0.25.
    Tap(Vec2(rect.min.x + 0.25f * (rect.max.x - rect.min.x), rect.center().y));
    EXPECT_NEAR(engine::Settings::GetFloat("Volume", 1.0f), 0.25f, 0.051f);
    EXPECT_NEAR(engine::Audio::masterGain(), engine::Settings::GetFloat("Volume", 1.0f), 1e-6f);

    Tap(*settings->hapticsToggle);
    EXPECT_EQ(engine::Settings::GetInt("Haptics", 1), 0);
    EXPECT_FALSE(engine::Haptics::enabled());
    EXPECT_EQ(settings->hapticsState->text, "OFF");
    EXPECT_EQ(settings->adaptiveState->text, "ON");  // on by default
    Tap(*settings->adaptiveToggle);
    EXPECT_EQ(engine::Settings::GetInt("AdaptiveDifficulty", 1), 0);
    EXPECT_EQ(settings->adaptiveState->text, "OFF");
    Tap(*settings->done);

    // Kept in the data folder's settings file.
    const float volume = engine::Settings::GetFloat("Volume", 1.0f);
    engine::Settings::UseMemory();
    // Opens the folder given to the session in SetUp, so the reads below test what was kept there.
    engine::Settings::Open(dir / "data");
    EXPECT_EQ(engine::Settings::GetInt("Sound", 0), 1);
    EXPECT_EQ(engine::Settings::GetInt("Haptics", 1), 0);
    EXPECT_EQ(engine::Settings::GetInt("AdaptiveDifficulty", 1), 0);
    EXPECT_FLOAT_EQ(engine::Settings::GetFloat("Volume", 1.0f), volume);

    // Opened again, the panel shows what is stored.
    Tap(*settings->gear);
    EXPECT_EQ(settings->hapticsState->text, "OFF");
    EXPECT_EQ(settings->adaptiveState->text, "OFF");
    // The slider counts in steps while the setting is a fraction, so the stored volume is
    // multiplied by the step count and rounded to a whole step.
    EXPECT_FLOAT_EQ(settings->volumeSlider->value(),
                    std::round(volume * SettingsPanel::kVolumeSteps));
}

// The accessibility switches store their choice, and the language button
// turns every label to the next language at once (and stores it).
TEST_F(SettingsPanelTest, ReducedMotionLargeTextAndLanguageAreStoredAndShownAtOnce) {
    Tap(*settings->gear);
    ASSERT_TRUE(settings->isOpen());
    EXPECT_EQ(settings->reducedMotionState->text, "OFF");
    Tap(*settings->reducedMotionToggle);
    EXPECT_EQ(engine::Settings::GetInt(Accessibility::kReducedMotionKey, 0), 1);
    EXPECT_TRUE(Accessibility::ReducedMotion());
    EXPECT_EQ(settings->reducedMotionState->text, "ON");
    Tap(*settings->largeTextToggle);
    EXPECT_EQ(engine::Settings::GetInt(Accessibility::kLargeTextKey, 0), 1);
    EXPECT_FLOAT_EQ(engine::Text::sizeFactor(), Accessibility::kLargeTextScale);

    // Looked up once and kept, so the later checks need this very Text to change its words in
    // place.
    engine::Text* title = settings->panel->transform()
                              .Find("Card")
                              ->Find("Title")
                              ->gameObject()
                              .GetComponent<engine::Text>();
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text, "SETTINGS");
    EXPECT_EQ(settings->languageName->text, "English");
    Tap(*settings->languageButton);
    EXPECT_EQ(Strings::language(), "es");
    EXPECT_EQ(engine::Settings::GetString(Strings::kSettingKey), "es");
    // The language and its stored key are checked right after the tap; the labels are read after
    // one more frame.
    Frame();
    EXPECT_EQ(title->text, "AJUSTES");
    EXPECT_EQ(settings->languageName->text, "Español");
    // Reduced motion is still on from the tap above; only the word for it has changed.
    EXPECT_EQ(settings->reducedMotionState->text, "SÍ");
    // Round the five and back to English.
    for (int i = 0; i < 4; ++i) Tap(*settings->languageButton);
    EXPECT_EQ(Strings::language(), "en");
    Frame();
    EXPECT_EQ(title->text, "SETTINGS");

    // A second tap on each switch turns it off again, which tests the way back and returns the
    // text size factor to 1.
    Tap(*settings->largeTextToggle);
    Tap(*settings->reducedMotionToggle);
    EXPECT_FALSE(Accessibility::ReducedMotion());
    EXPECT_FLOAT_EQ(engine::Text::sizeFactor(), 1.0f);
}

}  // namespace
