/*
 * Builds the whole debug menu with BuildDebugPanel and uses it as a player would, through taps and
 * key presses fed to Input and handled in scene frames. The options hand the builder the gizmos, a
 * reset callback, a level name function and the level reset event, and the tests watch those same
 * values from the outside. Input and the event are static and shared between tests, so they are
 * cleared before and after each one.
 */
#include "debug/DebugPanelBuilder.h"

#include <gtest/gtest.h>

#include <string>

#include "debug/DebugMenuToggle.h"
#include "debug/FPSCounter.h"
#include "engine/platform/Input.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/Settings.h"
#include "engine/runtime/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "flow/GameManager.h"

namespace {

using engine::GameObject;
using engine::Vec2;

// The built menu on a 768 x 1024 screen showing the 1536 x 2048 canvas,
// with two inactive gizmos and the pointer driven through whole frames.
class DebugPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetTerminalEnabled(false);
        engine::Settings::UseMemory();
        engine::Input::Reset();
        // The screen is half the canvas size in each direction. Rects and taps below are in screen
        // pixels, not canvas units.
        engine::Input::SetScreenSize({768, 1024});
        // Drops listeners from earlier tests, which could point to objects that no longer exist.
        GameManager::OnLevelResetEvent.Clear();
        scene = std::make_unique<engine::Scene>();
        GameObject* canvas = scene->CreateObject("Canvas");
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::CanvasScaler>();
        canvas->AddComponent<engine::Canvas>();
        for (int i = 0; i < 2; ++i) {
            gizmos.push_back(scene->CreateObject("Gizmo"));
            gizmos.back()->SetActive(false);
            options.gizmoObjects.emplace_back(gizmos.back());
        }
        // These lambdas capture the fixture and read its counters when called, so a test can
        // change level later and see the new name.
        options.onDataReset = [this] { ++resets; };
        options.levelName = [this] { return "Level " + std::to_string(level); };
        options.levelChanged = &GameManager::OnLevelResetEvent;
        manager = BuildDebugPanel(*canvas, options);
        // One frame runs before a test asks for screen rects or taps on them.
        Frame();
    }
    void TearDown() override {
        scene.reset();
        GameManager::OnLevelResetEvent.Clear();
        engine::Input::Reset();
    }

    void Frame() { scene->Frame(1.0f / 60.0f); }
    // Returns the first object with that name, or null when there is none. Centre uses the result
    // unchecked, so it needs the name of an existing object.
    GameObject* Object(const std::string& name) const {
        for (const auto& go : scene->objects())
            if (go->name() == name) return go.get();
        return nullptr;
    }
    Vec2 Centre(const std::string& name) const {
        return Object(name)->GetComponent<engine::RectTransform>()->screenRect().center();
    }
    // Press and release each get a frame of their own, so the UI sees the pointer go down and then
    // come up over the same spot.
    void Tap(Vec2 p) {
        engine::Input::PushPointerDown(p);
        Frame();
        engine::Input::PushPointerUp(p);
        Frame();
    }
    // Only a press is sent. Each call counts as a new press, so two calls in a row toggle the menu
    // twice.
    void Key(int key) {
        engine::Input::PushKeyDown(key);
        Frame();
    }
    int ActiveGizmos() const { return gizmos[0]->activeSelf() + gizmos[1]->activeSelf(); }

    std::unique_ptr<engine::Scene> scene;
    std::vector<GameObject*> gizmos;
    DebugPanelOptions options;
    DebugManager* manager = nullptr;
    int resets = 0;
    int level = 1;
};

TEST_F(DebugPanelTest, CornerButtonAndBacktickOpenAndClose) {
    EXPECT_FALSE(manager->isOpen());
    const Vec2 corner = Centre("DebugButton");
    EXPECT_GT(corner.x, 700.0f);  // bottom-right corner
    EXPECT_LT(corner.y, 70.0f);
    Tap(corner);
    EXPECT_TRUE(manager->isOpen());
    Tap(Centre("Close"));
    EXPECT_FALSE(manager->isOpen());

    Key('a');
    EXPECT_FALSE(manager->isOpen());
    Key('`');
    EXPECT_TRUE(manager->isOpen());
    Frame();  // a press counts in its own frame only
    EXPECT_TRUE(manager->isOpen());
    Key('`');
    EXPECT_FALSE(manager->isOpen());
    EXPECT_EQ(manager->lastActionText->text, "Last Action\nDebug Panel Closed");
}

TEST_F(DebugPanelTest, ButtonsReachTheManager) {
    Key('`');
    Tap(Centre("Gizmos"));
    // Both gizmos began inactive and the state began Off, so a single tap turns both on.
    EXPECT_EQ(ActiveGizmos(), 2);
    EXPECT_EQ(manager->gizmosText->text, "Gizmos\nON");
    Tap(Centre("ResetSavedData"));
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(manager->lastActionText->text, "Last Action\nReset saved data");

    // The first press closes the menu and the second opens it. Opening applies the stored state
    // again, which is On by now.
    Key('`');
    Key('`');
    EXPECT_EQ(ActiveGizmos(), 2);  // the state is kept across closing and opening
}

TEST_F(DebugPanelTest, SliderDrivesTheTimeScaleFromZeroToThreeWhileOpen) {
    auto* slider = Object("TimeScaleSlider")->GetComponent<engine::Slider>();
    EXPECT_EQ(slider->minValue(), 0.0f);
    EXPECT_EQ(slider->maxValue(), 3.0f);
    EXPECT_EQ(slider->value(), 1.0f);
    EXPECT_EQ(manager->timeScaleText->text, "Current Time Scale : 1.0");
    slider->SetValue(2.0f);  // closed: detached
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);

    Key('`');
    const engine::UiRect track =
        Object("TimeScaleSlider")->GetComponent<engine::RectTransform>()->screenRect();
    EXPECT_EQ(engine::Time::timeScale(), 0.0f) << "the open menu pauses";
    Tap({track.max.x - 1.0f, track.center().y});  // the right end: the top of the range
    // The tap lands one pixel inside the right end, so the value may fall slightly short of 3. The
    // tolerance allows for that, and the text still rounds to 3.0.
    EXPECT_NEAR(engine::Time::baseTimeScale(), 3.0f, 0.02f);
    EXPECT_EQ(manager->timeScaleText->text, "Current Time Scale : 3.0");
    Key('`');
    EXPECT_NEAR(engine::Time::timeScale(), 3.0f, 0.02f) << "closed: the chosen speed";
    // The menu is opened again because the reset button is part of its panel.
    Key('`');
    Tap(Centre("ResetTimeScale"));
    EXPECT_EQ(engine::Time::baseTimeScale(), 1.0f);
    EXPECT_EQ(slider->value(), 1.0f);
    Key('`');
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(DebugPanelTest, LevelNameFollowsOpeningAndLevelResets) {
    // The name is filled in before the menu has ever been opened.
    EXPECT_EQ(manager->levelNameText->text, "Level 1");
    level = 2;
    GameManager::OnLevelResetEvent.Send();
    EXPECT_EQ(manager->levelNameText->text, "Level 2");
    // No event is sent this time, so the new name can only come from the opening itself.
    level = 3;
    Key('`');
    EXPECT_EQ(manager->levelNameText->text, "Level 3");
}

TEST_F(DebugPanelTest, FpsCounterSitsInTheBottomLeftCorner) {
    GameObject* fps = Object("FPSCounter");
    ASSERT_NE(fps, nullptr);
    ASSERT_NE(fps->GetComponent<FPSCounter>(), nullptr);
    const Vec2 c = Centre("FPSCounter");
    EXPECT_LT(c.x, 200.0f);
    EXPECT_LT(c.y, 100.0f);
    // Finding the text at position 0 is a prefix test. The figures after it depend on timing and
    // are left unchecked.
    EXPECT_EQ(fps->GetComponent<FPSCounter>()->fpsText->text.rfind("MS: ", 0), 0u);
}

}  // namespace
