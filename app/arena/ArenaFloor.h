#pragma once
// The arena's floor: the drawn field with its apron, border and mid line,
// the ground cells balls and splats land on, and the hazards.

#include "app/arena/ArenaConfig.h"

namespace engine {
class GameObject;
}

// Builds everything under `arena`.
void BuildFloor(engine::GameObject& arena, const ArenaConfig& config);
