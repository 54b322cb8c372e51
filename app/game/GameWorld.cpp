/*
 * Builds a playable duel in a scene and returns pointers to its main parts. PopulateGame makes the
 * arena first, since the debug tools, sounds, panels, report, announcer and label take their
 * objects from it; the panels follow from bottom to top, with keyboard navigation after them. The
 * end adapts the result to the scene: with a RenderSystem it gets the visual effects, without one
 * particles and trajectories are not drawn. DeveloperToolsOn is a separate question a caller can
 * ask before choosing the developerTools argument.
 */
#include "app/game/GameWorld.h"

#include <string>

#include "app/arena/ArenaConfig.h"
#include "app/feel/Feel.h"
#include "app/feel/LevelLabel.h"
#include "app/game/Announcer.h"
#include "app/game/DuelReport.h"
#include "app/panels/KeyboardNavigation.h"
#include "app/panels/PausePanel.h"
#include "app/panels/SettingsPanel.h"
#include "app/sound/DuelSounds.h"
#include "combatants/AI.h"
#include "combatants/Player.h"
#include "combatants/Trajectory.h"
#include "debug/DebugManager.h"
#include "debug/DebugPanelBuilder.h"
#include "debug/GUIDebugger.h"
#include "engine/platform/InputSystem.h"
#include "engine/render/AnimationSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/Settings.h"
#include "engine/runtime/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "flow/GameManager.h"
#include "flow/LevelManager.h"
#include "flow/PanelBuilder.h"
#include "projectiles/MultiplierGenerator.h"

namespace {

// The debug tools on a canvas of their own above the game's UI: the menu
// (corner button or the backtick key) and the FPS counter.
DebugManager* AddDebugTools(const Arena& arena, const ArenaConfig& config, bool watchValues) {
    engine::GameObject* dc = engine::CreateObject("DebugCanvas");
    dc->AddComponent<engine::RectTransform>();
    dc->AddComponent<engine::CanvasScaler>();
    AddCanvasFit(*dc, config.panels.canvas);
    dc->AddComponent<engine::Canvas>([](engine::Canvas& c) { c.sortingOrder = 100; });
    DebugPanelOptions o;
    o.layout = config.debug;
    o.gizmoObjects.assign(arena.gizmos.begin(), arena.gizmos.end());
    // This callback and the next ask for the level when they run, so they hold nothing from the
    // time of building.
    o.onDataReset = [] { RestartFromFirstLevel(LevelManager::Instance()); };
    o.levelName = [] { return "Level " + std::to_string(LevelManager::LevelNumber()); };
    o.levelChanged = &GameManager::OnLevelResetEvent;
    DebugManager* debug = BuildDebugPanel(*dc, o);
    if (watchValues) {
        // The row lambdas copy these Refs, since the locals are gone when the rows are read, and
        // test them on each read: a missing side shows 0.
        engine::Ref<User> player(arena.player), ai(arena.ai);
        int index = -1;
        GUIDebugger& gui = GUIDebugger::Instance();
        gui.AddInt(
            "Player stickmen",
            [player] { return player ? static_cast<int>(player->humanoids.size()) : 0; }, index);
        gui.AddInt(
            "AI stickmen", [ai] { return ai ? static_cast<int>(ai->humanoids.size()) : 0; }, index);
        gui.AddInt(
            "Gates",
            [] { return static_cast<int>(MultiplierGenerator::Instance().generated().size()); },
            index);
        gui.AddFloat(
            "Time scale", [] { return engine::Time::timeScale(); }, index);
    }
    return debug;
}

}  // namespace

GameWorld PopulateGame(engine::Scene& scene, const ArenaConfig& config,
                       const std::vector<std::shared_ptr<const LevelObject>>& levels,
                       bool watchValues, bool developerTools) {
    engine::InputSystem::Ensure(scene);
    GameWorld w;
    w.arena = BuildArena(config, levels);
    w.debug = AddDebugTools(w.arena, config, watchValues);
    // Switching off the root takes the whole canvas with it, wherever below it the manager sits;
    // w.debug stays set either way.
    if (!developerTools) w.debug->transform().root()->gameObject().SetActive(false);
    AddDuelSounds(w.arena);
    // The settings panel lies above the pause panel, which opens it.
    PausePanel* pause = BuildPausePanel(w.arena, config.pause, config.panels.ink, nullptr);
    SettingsPanel* settings =
        BuildSettingsPanel(w.arena, config.settings, config.pause, config.panels.ink);
    // The pause panel was built with nullptr for its settings, because the settings panel has to
    // come later to lie on top; the link is closed here, once both exist.
    if (pause) pause->settings = settings;
    w.pause = pause;
    // Over both panels, so its focus frame is drawn on top.
    if (w.arena.canvas) AddKeyboardNavigation(*w.arena.canvas, pause, settings);
    w.report = engine::CreateObject("DuelReport")->AddComponent<DuelReport>([&](DuelReport& r) {
        r.player = w.arena.player;
        r.ai = w.arena.ai;
    });
    // The sides are set in the callback because Announcer::OnEnable attaches health listeners only
    // for those it finds set.
    engine::CreateObject("Announcer")->AddComponent<Announcer>([&](Announcer& a) {
        a.player = w.arena.player;
        a.ai = w.arena.ai;
    });
    engine::CreateObject("LevelLabel")->AddComponent<LevelLabel>([&](LevelLabel& l) {
        l.label = w.arena.levelLabel;
    });
    // Only a drawn game has the visual touches, and only it needs particles.
    if (scene.GetSystem<engine::RenderSystem>())
        AddFeel(scene, w.arena, config);
    else {
        engine::AnimationSystem::Ensure(scene).SetParticlesDrawn(false);
        // Casting to User* gives both pointers one type, which the braced list needs.
        for (User* side : {static_cast<User*>(w.arena.player), static_cast<User*>(w.arena.ai)})
            if (side && side->trajectory) side->trajectory->drawn = false;
    }
    return w;
}

// The stored setting is read only when all three flags are false; absent it reads as 0, and a
// value other than 1, such as 2, leaves the tools off.
bool DeveloperToolsOn(bool debugBuild, bool debugOption, bool debugView) {
    return debugBuild || debugOption || debugView ||
           engine::Settings::GetInt(kDeveloperSettingKey, 0) == 1;
}
