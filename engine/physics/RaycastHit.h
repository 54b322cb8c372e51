#pragma once
// The answer of Physics::Raycast and Physics::SphereCast: the nearest
// surface on the cast's path.

#include "engine/runtime/Math.h"

namespace engine {

class Collider;

// The nearest surface met by a cast.
struct RaycastHit {
    Vec3 point{0.0f};       // on the surface of the collider that was hit
    Vec3 normal{0.0f};      // that surface's normal at `point`
    float distance = 0.0f;  // distance the cast's centre travelled
    Collider* collider = nullptr;
};

}  // namespace engine
