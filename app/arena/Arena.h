#pragma once
// Builds the arena scene from its authored values: the game's layers, the
// camera and light, the floor and hazards (ArenaFloor), the two bases with
// their combatants (BaseBuilder), the templates copied at run time (beside
// their classes), the managers, the confetti and the UI panels
// (PanelBuilder) with their controls.

#include <memory>
#include <vector>

#include "app/arena/ArenaConfig.h"
#include "engine/runtime/Ref.h"

namespace engine {
class Button;
class Camera;
class GameObject;
class Text;
}  // namespace engine
class AI;
class MultiplierGenerator;
class Player;
struct LevelObject;

struct Arena {
    Player* player = nullptr;
    AI* ai = nullptr;
    engine::Camera* camera = nullptr;
    engine::GameObject* canvas = nullptr;
    engine::Ref<engine::Button> tapToPlay;
    engine::Ref<engine::Button> nextButton;
    engine::Ref<engine::Button> retryButton;
    engine::Ref<engine::Text> levelLabel;
    // Every widget the panel builder made (health bars, result panels).
    Panels panels;
    // Debug-only objects: aim limits, the computer's target box, the gate box.
    std::vector<engine::GameObject*> gizmos;
};

// The world points the camera keeps on screen on every screen shape: the
// corners of the floor's rim and of each base's block.
std::vector<engine::Vec3> ArenaFitPoints(const ArenaConfig& config);

// Sets `generator` up from the authored gate values: the gate templates, the
// area and interval, and the rules a spot must keep (clear of the electric
// posts, of water and lava, and of the other gates).
void ConfigureGateGenerator(MultiplierGenerator& generator, const GateSpawnSettings& gates,
                            const std::vector<HazardConfig>& hazards);

// Builds everything into the current scene. `levels` must hold at least two
// records (the loader guarantees it).
Arena BuildArena(const ArenaConfig& config,
                 const std::vector<std::shared_ptr<const LevelObject>>& levels);
