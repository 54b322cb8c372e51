// The developer overlay is for developers: a player's release build shows no
// DEBUG button, menu or FPS counter, and the backtick opens nothing.

#include <gtest/gtest.h>

#include <string>

#include "app/game/GameWorld.h"
#include "debug/DebugManager.h"
#include "debug/FPSCounter.h"
#include "engine/platform/Input.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/Settings.h"
#include "engine/ui/Button.h"
#include "support/ArenaSession.h"

namespace {

TEST(DeveloperToolsTest, OnInDebugBuildsWithTheOptionADebugViewOrTheSetting) {
    struct Row {
        bool debugBuild, option, view;
        int setting;  // -1: absent
        bool on;
    };
    // Only a setting of exactly 1 switches the tools on by itself: 0, 2 and an absent key leave
    // them off. A debug build has them on even when the setting is 0.
    const Row rows[] = {
        {false, false, false, -1, false}, {false, false, false, 0, false},
        {false, false, false, 1, true},   {false, false, false, 2, false},
        {false, true, false, -1, true},   {false, false, true, -1, true},
        {true, false, false, -1, true},   {true, false, false, 0, true},
    };
    for (const Row& r : rows) {
        // A row with -1 writes nothing, so each row starts from a fresh store; otherwise it would
        // read the setting left by the row before.
        engine::Settings::UseMemory();
        if (r.setting >= 0) engine::Settings::SetInt(kDeveloperSettingKey, r.setting);
        EXPECT_EQ(DeveloperToolsOn(r.debugBuild, r.option, r.view), r.on)
            << r.debugBuild << r.option << r.view << " setting " << r.setting;
    }
    engine::Settings::UseMemory();
}

// The parameter is the session's developerTools switch, and also the visibility the test expects.
class DeveloperToolsSceneTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        engine::Log::SetTerminalEnabled(false);
        ArenaSessionDef def;
        def.assetsDir = std::string(PAINTDUEL_SOURCE_DIR) + "/assets";
        def.developerTools = GetParam();
        std::string error;
        session = ArenaSession::Create(def, error);
        ASSERT_TRUE(session) << error;
        // Two seconds of game time at 60 frames a second, so the checks see a running scene and
        // not its first frame.
        for (int i = 0; i < 120; ++i) Frame();
    }
    // GoogleTest runs this even after a fatal failure in SetUp, so the log comes back on then too.
    // The test presses a key without releasing it, hence the input reset.
    void TearDown() override {
        session.reset();
        engine::Input::Reset();
        engine::Log::SetTerminalEnabled(true);
    }
    void Frame() { session->scene().Frame(1.0f / 60.0f); }
    // The search includes inactive objects, so a hidden button is found and reported as not shown.
    // A name that matches nothing fails the test; without that, a renamed button would pass as
    // hidden when the switch is off.
    bool Shown(const std::string& name) {
        for (engine::Button* b : session->scene().FindObjectsOfType<engine::Button>(true))
            if (b->gameObject().name() == name) return b->gameObject().activeInHierarchy();
        ADD_FAILURE() << "no button " << name;
        return false;
    }
    std::unique_ptr<ArenaSession> session;
};

TEST_P(DeveloperToolsSceneTest, OverlayAndItsKeyFollowTheSwitch) {
    const bool on = GetParam();
    EXPECT_EQ(Shown("DebugButton"), on);
    FPSCounter* fps = session->scene().FindObjectOfType<FPSCounter>(true);
    ASSERT_NE(fps, nullptr);
    EXPECT_EQ(fps->gameObject().activeInHierarchy(), on);

    // The key press is only queued here; the Frame that follows handles it, so the menu's button
    // is checked after that.
    engine::Input::PushKeyDown('`');
    Frame();
    EXPECT_EQ(Shown("ResetTimeScale"), on) << "the backtick opens the menu only with the overlay";
}

INSTANTIATE_TEST_SUITE_P(OnAndOff, DeveloperToolsSceneTest, ::testing::Bool());

}  // namespace
