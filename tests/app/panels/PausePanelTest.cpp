// Pause and quit in the real arena, driven through the pointer and key queue
// the way a person's mouse, keyboard and window arrive: each way of pausing
// stops time and the duel's input, no press on the pause controls fires a
// ball, and the panel's buttons resume, restart, open the settings and quit.

#include "app/panels/PausePanel.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/panels/SettingsPanel.h"
#include "app/players/AutoplayBot.h"
#include "combatants/Player.h"
#include "debug/DebugManager.h"
#include "engine/platform/Input.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "flow/GameManager.h"
#include "projectiles/Ball.h"
#include "support/ArenaSession.h"
#include "support/ArenaSessionTest.h"

using engine::Vec2;

namespace {

class PausePanelTest : public ArenaSessionTest {
protected:
    void SetUp() override {
        ArenaSessionTest::SetUp();
        if (HasFatalFailure()) return;
        pause = session->scene().FindObjectOfType<PausePanel>(true);
        ASSERT_NE(pause, nullptr);
        ASSERT_NE(pause->settings.get(), nullptr) << "the settings panel is wired";
        WaitForTapToPlay();
        if (HasFatalFailure()) return;
        EXPECT_FALSE(pause->pauseButton->gameObject().activeInHierarchy())
            << "no pause button before the level starts";
        Escape();
        EXPECT_FALSE(pause->isOpen()) << "Escape on the tap-to-play screen";
        StartLevel();
    }
    void Escape() {
        engine::Input::PushKeyDown(engine::Input::kKeyEscape);
        Frame();
    }

    PausePanel* pause = nullptr;
};

TEST_F(PausePanelTest, PauseButtonStopsTimeAndNoPressOnThePanelFires) {
    Tap(*pause->pauseButton);
    ASSERT_TRUE(pause->isOpen());
    EXPECT_EQ(Balls(), 0u) << "the pause button's press fired";
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    const float stopped = engine::Time::time();
    // Presses on the veil beside the card, over the arena, and on the
    // settings (and back) belong to the panel.
    const Vec2 screen(engine::Input::screenSize());
    for (Vec2 veil : {Vec2(0.04f, 0.5f), Vec2(0.5f, 0.08f)}) Tap(veil * screen);
    EXPECT_TRUE(pause->isOpen());
    Tap(*pause->settingsButton);
    EXPECT_TRUE(pause->settings->isOpen());
    Tap(*pause->settings->done);
    EXPECT_FALSE(pause->settings->isOpen());
    EXPECT_TRUE(pause->isOpen());
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(engine::Time::time(), stopped) << "the duel's clock ran while paused";
    EXPECT_EQ(Balls(), 0u);
    EXPECT_FALSE(player->hasInput);

    Tap(*pause->resume);
    EXPECT_FALSE(pause->isOpen());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(Balls(), 0u) << "the resume press fired";
    Tap(Middle());
    EXPECT_EQ(Balls(), 1u) << "the arena fires again after resume";
}

// Escape (the back action) and the window losing the focus each pause, also
// with a press under way: its release fires nothing. The time scale in force
// before (a debug slow motion, say) comes back on resume.
TEST_F(PausePanelTest, EscapeAndFocusLossPauseAndDropAPressUnderWay) {
    struct Case {
        const char* name;
        std::function<void()> pauseIt;
    } cases[] = {
        {"Escape", [this] { Escape(); }},
        {"focus lost",
         [this] {
             engine::Input::PushFocusChange(false);
             Frame();
             engine::Input::PushFocusChange(true);
         }},
    };
    engine::Time::SetTimeScale(0.5f);
    for (const Case& c : cases) {
        engine::Input::PushPointerDown(Middle());
        Frame();
        ASSERT_TRUE(player->hasInput) << c.name;
        c.pauseIt();
        ASSERT_TRUE(pause->isOpen()) << c.name;
        EXPECT_EQ(engine::Time::timeScale(), 0.0f) << c.name;
        engine::Input::PushPointerUp(Middle());
        Frame();
        EXPECT_EQ(Balls(), 0u) << c.name << ": the release of a dropped press fired";
        // Escape closes the settings first, then resumes.
        Tap(*pause->settingsButton);
        Escape();
        EXPECT_FALSE(pause->settings->isOpen()) << c.name;
        EXPECT_TRUE(pause->isOpen()) << c.name;
        Escape();
        EXPECT_FALSE(pause->isOpen()) << c.name;
        EXPECT_EQ(engine::Time::timeScale(), 0.5f) << c.name;
    }
    pause->pauseOnFocusLoss = false;
    engine::Input::PushFocusChange(false);
    Frame();
    EXPECT_FALSE(pause->isOpen()) << "focus loss with pausing on it turned off";
}

TEST_F(PausePanelTest, RestartPlaysTheLevelAgainAndQuitAsksTheProgramToEnd) {
    Tap(Middle());
    ASSERT_EQ(Balls(), 1u);
    Tap(*pause->pauseButton);
    Tap(*pause->restart);
    EXPECT_FALSE(pause->isOpen());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    engine::Button* tap = session->arena().tapToPlay.get();
    for (int i = 0; i < 300 && !tap->gameObject().activeInHierarchy(); ++i) Frame();
    EXPECT_TRUE(tap->gameObject().activeInHierarchy()) << "the level starts over";
    EXPECT_FALSE(GameManager::Instance().didLevelStart());
    EXPECT_EQ(Balls(), 0u) << "the arena was put back";

    Tap(*tap);
    Escape();
    ASSERT_TRUE(pause->isOpen());
    EXPECT_FALSE(pause->quitRequested());
    Tap(*pause->quit);
    EXPECT_TRUE(pause->quitRequested());
}

// The developer's debug menu pauses the duel too, and the two pauses
// compose: whichever closes first, time runs again only once both are
// closed, and at the speed chosen in the menu (here slow motion).
TEST_F(PausePanelTest, TheDebugMenuPausesAndComposesWithThePausePanel) {
    auto* debug = session->scene().FindObjectOfType<DebugManager>(true);
    ASSERT_NE(debug, nullptr);
    auto toggleMenu = [this] {
        engine::Input::PushKeyDown('`');
        Frame();
    };
    engine::Time::SetTimeScale(0.5f);
    toggleMenu();
    ASSERT_TRUE(debug->isOpen());
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    const double stopped = engine::Time::preciseTime();
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(engine::Time::preciseTime(), stopped) << "the duel ran behind the menu";
    toggleMenu();
    EXPECT_EQ(engine::Time::timeScale(), 0.5f);

    // Menu over the pause panel, the menu closed first; then the panel
    // resumed with the menu still open.
    Escape();
    ASSERT_TRUE(pause->isOpen());
    toggleMenu();
    toggleMenu();
    EXPECT_FALSE(debug->isOpen());
    EXPECT_EQ(engine::Time::timeScale(), 0.0f) << "the pause panel is still open";
    toggleMenu();
    Escape();  // the menu's veil takes the presses; the back key resumes
    EXPECT_FALSE(pause->isOpen());
    EXPECT_EQ(engine::Time::timeScale(), 0.0f) << "the debug menu is still open";
    toggleMenu();
    EXPECT_EQ(engine::Time::timeScale(), 0.5f);
    const double running = engine::Time::preciseTime();
    Frame();
    EXPECT_GT(engine::Time::preciseTime(), running);
}

// The bot plays a few levels without ever pausing: none of its presses lands
// on the pause button.
TEST_F(PausePanelTest, TheBotNeverPresses) {
    AutoplayBot bot(7);
    for (int i = 0; i < 60 * 60; ++i) {
        bot.BeforeFrame(session->arena());
        Frame();
        ASSERT_FALSE(pause->isOpen()) << "at frame " << i;
    }
}

}  // namespace
