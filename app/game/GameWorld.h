#pragma once
// The whole game in a scene: the arena, the duel report, the level label and
// the debug tools. The runner and ArenaSession both build it this way, so a
// benchmark or test plays exactly the game the program plays.

#include <memory>
#include <vector>

#include "app/arena/Arena.h"

namespace engine {
class Scene;
}
class DebugManager;
class DuelReport;
class PausePanel;
struct ArenaConfig;
struct LevelObject;

struct GameWorld {
    Arena arena;
    DuelReport* report = nullptr;
    DebugManager* debug = nullptr;
    PausePanel* pause = nullptr;
};

// Populates the current scene. `watchValues` registers a few rows in the
// value watcher (stickmen per side, gates, time scale). Without
// `developerTools` the debug canvas (DEBUG button, menu and its key, FPS
// counter) is built but left inactive, so a player's build shows none of it.
GameWorld PopulateGame(engine::Scene& scene, const ArenaConfig& config,
                       const std::vector<std::shared_ptr<const LevelObject>>& levels,
                       bool watchValues, bool developerTools = true);

// Stored setting that turns the developer overlay on in any build (1: on).
inline constexpr const char* kDeveloperSettingKey = "Developer";

// Whether a game shows the developer overlay: always in a debug build, else
// with --debug, with a debug view asked for a screenshot, or with the
// "Developer" setting at 1.
bool DeveloperToolsOn(bool debugBuild, bool debugOption, bool debugView);
