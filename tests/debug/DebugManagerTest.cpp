/*
 * Drives the debug menu's manager and reads back its effects: label texts, panel and gizmo
 * activity, the slider, the time scales and the events it raises. The fixture tests use a bare
 * scene with hand-made references, so opening, closing and toggling can be checked one call at a
 * time. The two flow tests put a manager beside real levels and bind its data reset to
 * RestartFromFirstLevel, then follow what happens to the levels, panels and spawners. An open menu
 * pauses the game, so tests read the chosen speed through baseTimeScale while it is open and
 * through timeScale once nothing holds a pause.
 */
#include "debug/DebugManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "debug/DebugPanelBuilder.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/Settings.h"
#include "engine/runtime/Time.h"
#include "flow/FlowWorld.h"
#include "support/CombatWorld.h"

namespace {

using engine::GameObject;
using engine::Time;

// A manager wired to its panel, labels, slider (0 to 3) and three gizmos,
// created active as the arena would leave them before the menu first opens.
class DebugManagerTest : public ::testing::Test {
protected:
    // The panel, gizmos and slider are created before the manager because its initialiser stores
    // pointers to them. The panel is switched off last, which leaves the menu closed while the
    // three gizmos are still active.
    void SetUp() override {
        engine::Log::SetTerminalEnabled(false);
        engine::Settings::UseMemory();
        panel = scene.CreateObject("Panel");
        for (int i = 0; i < 3; ++i) gizmos.push_back(scene.CreateObject("Gizmo"));
        slider = panel->AddComponent<engine::Slider>([](engine::Slider& s) {
            // The maximum goes first, so the starting value is set against the final range.
            // Setting it without notifying leaves the time scale alone.
            s.SetMaxValue(3.0f);
            s.SetValueWithoutNotify(1.0f);
        });
        manager = scene.CreateObject("Debug")->AddComponent<DebugManager>([&](DebugManager& m) {
            m.debugPanel = panel;
            m.lastActionText = Label();
            m.gizmosText = Label();
            for (GameObject* g : gizmos) m.gizmoObjects.emplace_back(g);
            m.timeScaleText = Label();
            m.timeScaleSlider = slider;
            m.levelNameText = Label();
        });
        // Recording each raise in order lets a test check both how often the event fired and with
        // which state.
        manager->onGizmosVisibilityChange.AddListener(
            [this](DebugState s) { raised.push_back(s); });
        panel->SetActive(false);
    }

    engine::Text* Label() { return scene.CreateObject("Label")->AddComponent<engine::Text>(); }
    // Each bool adds 0 or 1. It follows the fixture's raw pointers, so a destroyed gizmo has to be
    // erased from the list before this is called again.
    int ActiveGizmos() const {
        int n = 0;
        for (GameObject* g : gizmos) n += g->activeSelf();
        return n;
    }
    const std::string& LastAction() const { return manager->lastActionText->text; }

    // The scene owns the objects behind the raw pointers below, so those pointers are usable only
    // while it keeps the objects alive.
    engine::Scene scene;
    GameObject* panel = nullptr;
    std::vector<GameObject*> gizmos;
    engine::Slider* slider = nullptr;
    DebugManager* manager = nullptr;
    std::vector<DebugState> raised;
};

TEST_F(DebugManagerTest, GizmosFollowTheStateWhenOpenedOrToggledOnly) {
    EXPECT_EQ(ActiveGizmos(), 3);  // untouched before the menu opens
    manager->OpenDebugMenu();
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(ActiveGizmos(), 0);  // the state starts Off
    EXPECT_EQ(LastAction(), "Last Action\nDebug Panel Opened");

    manager->ToggleGizmosVisibility();
    EXPECT_EQ(ActiveGizmos(), 3);
    EXPECT_EQ(manager->gizmosText->text, "Gizmos\nON");
    // A single entry shows that opening the menu applied the Off state to the gizmos without
    // raising the event.
    EXPECT_EQ(raised, std::vector<DebugState>{DebugState::On});
    EXPECT_EQ(LastAction(), "Last Action\nToggle Gizmos Visibility to <b>On</b>");

    manager->CloseDebugMenu();
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(ActiveGizmos(), 3);  // closing keeps them
    EXPECT_EQ(LastAction(), "Last Action\nDebug Panel Closed");

    // A removed gizmo is skipped; toggling works with the menu closed too.
    scene.Destroy(gizmos[0]);
    scene.Frame(0.01f);
    // Only the fixture's own pointer is dropped, so that ActiveGizmos does not follow it to a
    // destroyed object. The manager gets no call about the removal and has to cope with its
    // reference by itself.
    gizmos.erase(gizmos.begin());
    manager->ToggleGizmosVisibility();
    EXPECT_EQ(ActiveGizmos(), 0);
    EXPECT_EQ(manager->gizmosText->text, "Gizmos\nOFF");
    // Still one entry per toggle: neither closing the menu nor losing a gizmo raised anything.
    EXPECT_EQ(raised, (std::vector<DebugState>{DebugState::On, DebugState::Off}));
    EXPECT_EQ(LastAction(), "Last Action\nToggle Gizmos Visibility to <b>Off</b>");
}

TEST_F(DebugManagerTest, SliderSetsTheTimeScaleWithOneDecimalWhileOpen) {
    manager->OpenDebugMenu();
    const struct {
        float value;
        float scale;
        const char* shown;
    } cases[] = {
        {2.0f, 2.0f, "2.0"}, {0.25f, 0.25f, "0.3"}, {3.5f, 3.0f, "3.0"}, {0.0f, 0.0f, "0.0"}};
    // Each value differs from the one before, so each SetValue is a real change. The scale keeps
    // full precision while the text is rounded: 0.25 is stored as 0.25 and shown as 0.3. 3.5 is
    // clamped to the slider's maximum and arrives as 3.0, and 0 is accepted as a valid speed.
    for (const auto& c : cases) {
        slider->SetValue(c.value);
        // The open menu holds a pause, so timeScale would read 0 here whatever the slider says.
        EXPECT_FLOAT_EQ(Time::baseTimeScale(), c.scale) << c.value;
        EXPECT_EQ(manager->timeScaleText->text, std::string("Current Time Scale : ") + c.shown);
        EXPECT_EQ(LastAction(), std::string("Last Action\nTime Scale set to : ") + c.shown);
    }
    // Below 0 (a direct call; the slider clamps) sets 0.
    manager->OnTimeScaleValueChanged(-1.5f);
    EXPECT_EQ(Time::baseTimeScale(), 0.0f);
    EXPECT_EQ(manager->timeScaleText->text, "Current Time Scale : 0.0");
}

TEST_F(DebugManagerTest, ClosedMenuDetachesTheSliderEvenAfterOpeningTwice) {
    manager->OpenDebugMenu();
    // The second opening must not subscribe to the slider again, or one close would leave a
    // listener behind.
    manager->OpenDebugMenu();
    EXPECT_TRUE(slider->interactable());
    slider->SetValue(2.0f);
    EXPECT_EQ(Time::baseTimeScale(), 2.0f);
    manager->CloseDebugMenu();
    EXPECT_FALSE(slider->interactable());

    slider->SetValue(0.5f);
    // The close has ended the pause, so the effective scale can be read directly. The slider
    // itself moved to 0.5, but nobody was listening.
    EXPECT_EQ(Time::timeScale(), 2.0f);  // stays as set
    EXPECT_EQ(manager->timeScaleText->text, "Current Time Scale : 2.0");
    // The unchanged scale alone does not show that the subscription is gone, so the listeners are
    // counted as well.
    EXPECT_EQ(slider->onValueChanged.listenerCount(), 0);
}

TEST_F(DebugManagerTest, ResetTimeScaleMovesTheSliderBack) {
    manager->OpenDebugMenu();
    slider->SetValue(2.5f);
    manager->ResetTimeScale();
    EXPECT_EQ(Time::baseTimeScale(), 1.0f);
    EXPECT_EQ(slider->value(), 1.0f);
    EXPECT_EQ(manager->timeScaleText->text, "Current Time Scale : 1.0");
    // A slider move writes "set to", the reset writes "reset to". The reset's own message
    // therefore has to be the last one written, even though the slider moves too.
    EXPECT_EQ(LastAction(), "Last Action\nTime Scale reset to : 1.0");
}

// The open menu holds the game paused; closing it lets time run at the speed
// chosen meanwhile, unless another pause (the pause panel's) still holds.
TEST_F(DebugManagerTest, OpenMenuPausesAndClosingBringsBackTheChosenSpeed) {
    // The speed is chosen before the menu opens, so the 0 read below can only come from the pause
    // and not from the starting scale.
    Time::SetTimeScale(0.5f);
    manager->OpenDebugMenu();
    EXPECT_TRUE(Time::paused());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    const double stopped = Time::preciseTime();
    scene.Advance(1.0f);
    // An exact comparison is right here: a paused clock must not advance at all, not even by a
    // rounding step.
    EXPECT_EQ(Time::preciseTime(), stopped) << "the game's clock ran behind the menu";
    slider->SetValue(2.0f);
    EXPECT_EQ(Time::timeScale(), 0.0f) << "choosing a speed does not unpause";
    manager->CloseDebugMenu();
    EXPECT_EQ(Time::timeScale(), 2.0f);

    // Composed with another pause, in both orders of closing.
    engine::PauseHold panelPause;
    // Each round takes two holds and drops them in one of the two orders. After the first release
    // the scale must still be 0, and after the second it must be back at the 2.0 chosen earlier.
    for (bool menuFirst : {true, false}) {
        SCOPED_TRACE(menuFirst ? "menu closed first" : "other pause released first");
        panelPause.Hold();
        manager->OpenDebugMenu();
        if (menuFirst)
            manager->CloseDebugMenu();
        else
            panelPause.Release();
        EXPECT_EQ(Time::timeScale(), 0.0f);
        if (menuFirst)
            panelPause.Release();
        else
            manager->CloseDebugMenu();
        EXPECT_EQ(Time::timeScale(), 2.0f);
    }
    manager->CloseDebugMenu();  // closing twice releases nothing twice
    // A new hold must still pause. Had the extra close taken one hold too many off a shared count,
    // this one would only bring the count back to zero and the game would keep running.
    panelPause.Hold();
    EXPECT_EQ(Time::timeScale(), 0.0f);
    panelPause.Release();
}

// NaN compares false with every number, so a plain lower limit of 0 cannot be relied on to catch
// it. Both values must leave the scale at 1 and log one error each.
TEST_F(DebugManagerTest, NonFiniteTimeScaleIsRefused) {
    engine::LogCapture log;
    manager->OnTimeScaleValueChanged(std::nanf(""));
    manager->OnTimeScaleValueChanged(INFINITY);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);
    EXPECT_TRUE(log.Contains("time scale value"));
}

TEST_F(DebugManagerTest, OptionalReferencesMayBeMissingRequiredOnesAreReported) {
    // With these two references cleared, the three calls below only have to run through. The log
    // capture starts after them, so this part makes no claim about what they log.
    manager->lastActionText.reset();
    manager->timeScaleSlider.reset();
    manager->OpenDebugMenu();
    manager->ResetTimeScale();
    manager->CloseDebugMenu();

    engine::LogCapture log;
    manager->gizmosText.reset();
    manager->ToggleGizmosVisibility();
    // The missing label is reported, yet the event is still raised once, so listeners do not
    // depend on the label being there.
    EXPECT_EQ(raised.size(), 1u);  // the rest of the toggle still runs
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "DebugManager: gizmosText is not assigned"), 1);
}

TEST_F(DebugManagerTest, ResetSavedDataErasesEveryKeyThenRaisesTheEvent) {
    engine::Settings::SetInt("Level", 4);
    engine::Settings::SetString("Other", "x");
    bool sawErased = false;
    // The listener looks the key up at the moment of the raise. That pins the order: a handler
    // that restarts the game must already find the saved data gone.
    manager->onDataReset.AddListener([&] { sawErased = !engine::Settings::HasKey("Level"); });
    manager->ResetSavedData();
    EXPECT_TRUE(sawErased);
    EXPECT_FALSE(engine::Settings::HasKey("Other"));
    EXPECT_EQ(LastAction(), "Last Action\nReset saved data");
    manager->SetCurrentLevelName("Level 1");
    EXPECT_EQ(manager->levelNameText->text, "Level 1");
}

// With the arena's binding, a reset starts again from the first level and
// its start shows the tutorial again.
TEST(DebugManagerFlowTest, ResetSavedDataLeadsBackToTheFirstLevelWithTheTutorial) {
    engine::Log::SetTerminalEnabled(false);
    flowtest::FlowWorld world;
    // The saved level is written before the level manager is created, which then comes up at index
    // 2 of its four levels.
    engine::Settings::SetInt("Level", 2);
    LevelManager* levels = world.AddLevelManager(4);
    world.Advance(2.0f);
    ASSERT_EQ(flowtest::FlowWorld::LevelIndex(levels->currentLevel), 2);
    world.game->OnLevelStart();
    // Starting a later level shows the gameplay panel alone. This is the contrast for the same
    // call after the reset, where the tutorial joins it.
    EXPECT_EQ(world.Visible(), std::set<PanelType>{PanelType::Gameplay});

    // This manager has no panel or labels, because the reset needs only its event here.
    auto* manager = world.managers->AddComponent<DebugManager>();
    // The keys are erased before this runs, so the restart no longer finds the saved level 2.
    manager->onDataReset.AddListener([levels] { RestartFromFirstLevel(*levels); });
    manager->ResetSavedData();
    world.Advance(2.0f);
    EXPECT_EQ(flowtest::FlowWorld::LevelIndex(levels->currentLevel), 0);
    EXPECT_EQ(world.Visible(), std::set<PanelType>{PanelType::TapToPlay});
    world.game->OnLevelStart();
    EXPECT_EQ(world.Visible(), (std::set<PanelType>{PanelType::Gameplay, PanelType::Tutorial}));

    // The list runs in authored order from there.
    levels->NextLevel();
    world.Advance(2.0f);
    EXPECT_EQ(flowtest::FlowWorld::LevelIndex(levels->currentLevel), 1);
}

// A data reset in the middle of a level (no completion) followed by the next
// start: the real factory and gate generator run one spawner each, not the
// old one beside the new one.
TEST(DebugManagerFlowTest, ResetDuringALevelLeavesOneSpawnerOfEachKind) {
    // Both spawners get an interval whose two ends are equal, so the spawn times are fixed and the
    // objects can be counted exactly.
    engine::Log::SetTerminalEnabled(false);
    flowtest::FlowWorld world;
    world.managers->AddComponent<SharedVariables>([](SharedVariables& s) {
        s.speedLimits = FloatRange{4.0f, 8.0f};
        s.magnitudes = FloatRange{2.0f, 10.0f};
    });
    auto* factory =
        engine::CreateObject("Factory")->AddComponent<StickmanFactory>([](StickmanFactory& f) {
            f.humanoidTemplate = combattest::CombatWorld::HumanoidTemplate();
            f.generationInterval = FloatRange{1.0f, 1.0f};
            f.positionGenerator.zPositionRange = FloatRange{0.0f, 0.0f};
        });
    auto* gates = engine::CreateObject("Gates")->AddComponent<MultiplierGenerator>(
        [](MultiplierGenerator& g) {
            g.multiplierTemplates = {combattest::CombatWorld::GateTemplate(2)};
            g.generationPositionLimits =
                Vector3Range{engine::Vec3(-2.0f, 0.0f, -1.0f), engine::Vec3(2.0f, 0.0f, 1.0f)};
            g.generationInterval = FloatRange{1.0f, 1.0f};
        });
    LevelManager* levels = world.AddLevelManager(3);
    world.Advance(2.0f);
    world.game->OnLevelStart();
    // Stopping at 2.5 s gives stickmen at 0, 1 and 2 s, which is three, and gates at 1 and 2 s,
    // which is two.
    world.Advance(2.5f);
    ASSERT_EQ(factory->generatedHumanoids().size(), 3u);
    ASSERT_EQ(gates->generated().size(), 2u);

    // Called with the level still running, so both routines are active when the restart arrives.
    RestartFromFirstLevel(*levels);
    world.Advance(2.0f);
    EXPECT_TRUE(world.scene->FindObjectsOfType<Humanoid>().empty());
    EXPECT_TRUE(factory->generatedHumanoids().empty());
    EXPECT_TRUE(gates->generated().empty());
    // Empty lists are not enough: a routine that survived the restart would go on spawning beside
    // the one the next start launches.
    EXPECT_FALSE(factory->IsRoutineRunning("StickmanGenerationRoutine"));
    EXPECT_FALSE(gates->IsRoutineRunning("GenerationRoutine"));

    // One spawner each: a stickman at once and at 1, 2, 3 s; gates at 1, 2, 3 s.
    world.game->OnLevelStart();
    // Ending half a second after the last spawn keeps the counts clear of rounding at the whole
    // second. A leftover routine would push them above four and three.
    world.Advance(3.5f);
    EXPECT_EQ(factory->generatedHumanoids().size(), 4u);
    EXPECT_EQ(gates->generated().size(), 3u);
}

}  // namespace
