// The pause and settings panels from the keyboard alone, in the real arena:
// Tab walks the open panel's buttons, Enter presses the focused one as a tap
// does, Escape closes; with no panel open Tab is the platform's.

#include "app/panels/KeyboardNavigation.h"

#include <gtest/gtest.h>

#include "app/panels/PausePanel.h"
#include "app/panels/SettingsPanel.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Input.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/Time.h"
#include "engine/ui/Button.h"
#include "support/ArenaSessionTest.h"

namespace {

class KeyboardNavigationTest : public ArenaSessionTest {
protected:
    void SetUp() override {
        ArenaSessionTest::SetUp();
        if (HasFatalFailure()) return;
        nav = session->scene().FindObjectOfType<KeyboardNavigation>(true);
        pause = session->scene().FindObjectOfType<PausePanel>(true);
        ASSERT_TRUE(nav && pause && pause->settings);
        settings = pause->settings.get();
        WaitForTapToPlay();
    }
    void Key(int key) {
        engine::Input::PushKeyDown(key);
        Frame();
    }

    KeyboardNavigation* nav = nullptr;
    PausePanel* pause = nullptr;
    SettingsPanel* settings = nullptr;
};

TEST_F(KeyboardNavigationTest, TabWalksTheSettingsAndEnterPressesTheFocusedButton) {
    Key(engine::Input::kKeyTab);
    EXPECT_FALSE(engine::Input::tabTaken()) << "no panel open: Tab is the page's";
    EXPECT_EQ(nav->focused(), nullptr);

    Tap(*settings->gear);
    ASSERT_TRUE(settings->isOpen());
    const auto buttons = nav->Buttons();
    ASSERT_EQ(buttons.size(), 6u);
    Key(engine::Input::kKeyTab);
    EXPECT_TRUE(engine::Input::tabTaken());
    EXPECT_EQ(nav->focused(), settings->soundToggle.get());
    ASSERT_TRUE(nav->frame && nav->frame->activeInHierarchy());
    EXPECT_EQ(nav->frame->transform().parent(), &settings->soundToggle->transform());
    Key(engine::Input::kKeyTab);
    EXPECT_EQ(nav->focused(), settings->hapticsToggle.get());
    const bool haptics = engine::Haptics::enabled();
    Key(engine::Input::kKeyEnter);
    EXPECT_NE(engine::Haptics::enabled(), haptics) << "Enter pressed the haptics switch";
    // Round the list and back to the first.
    for (std::size_t i = 0; i < buttons.size(); ++i) Key(engine::Input::kKeyTab);
    EXPECT_EQ(nav->focused(), settings->hapticsToggle.get());
    // Enter on DONE closes the panel; the focus goes with it.
    while (nav->focused() != settings->done.get()) Key(engine::Input::kKeyTab);
    Key(engine::Input::kKeyEnter);
    EXPECT_FALSE(settings->isOpen());
    Frame();
    EXPECT_EQ(nav->focused(), nullptr);
    EXPECT_FALSE(nav->frame->activeInHierarchy());
    EXPECT_FALSE(engine::Input::tabTaken());
}

TEST_F(KeyboardNavigationTest, ThePausePanelOpensSettingsAndResumesFromTheKeyboard) {
    StartLevel();
    Key(engine::Input::kKeyEscape);
    ASSERT_TRUE(pause->isOpen());
    Key(engine::Input::kKeyTab);
    EXPECT_EQ(nav->focused(), pause->resume.get());
    Key(engine::Input::kKeyTab);
    Key(engine::Input::kKeyTab);
    EXPECT_EQ(nav->focused(), pause->settingsButton.get());
    Key(engine::Input::kKeyEnter);
    ASSERT_TRUE(settings->isOpen());
    // The settings panel over the pause panel takes the focus.
    Key(engine::Input::kKeyTab);
    EXPECT_EQ(nav->focused(), settings->soundToggle.get());
    Key(engine::Input::kKeyEscape);
    EXPECT_FALSE(settings->isOpen());
    EXPECT_TRUE(pause->isOpen());
    Key(engine::Input::kKeyTab);
    Key(engine::Input::kKeyEnter);  // Resume, the first again
    EXPECT_FALSE(pause->isOpen());
    EXPECT_GT(engine::Time::timeScale(), 0.0f);
}

}  // namespace
