#pragma once
// The whole game in a scene: the arena, the duel report, the level label and
// the debug tools. The runner and ArenaSession both build it this way, so a
// benchmark or test plays exactly the game the program plays.

#include <memory>
#include <vector>

#include "app/Arena.h"

namespace engine {
class Scene;
}
class DebugManager;
class DuelReport;
struct ArenaConfig;
struct LevelObject;

struct GameWorld {
    Arena arena;
    DuelReport* report = nullptr;
    DebugManager* debug = nullptr;
};

// Populates the current scene. `watchValues` registers a few rows in the
// value watcher (stickmen per side, gates, time scale).
GameWorld PopulateGame(engine::Scene& scene, const ArenaConfig& config,
                       const std::vector<std::shared_ptr<const LevelObject>>& levels,
                       bool watchValues);
