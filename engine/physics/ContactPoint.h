#pragma once
// Where two colliders touch, one point of a Collision.

#include "engine/runtime/Math.h"

namespace engine {

class Collider;

// One point of a contact, as seen by the component that receives it.
struct ContactPoint {
    Vec3 point{0.0f};         // on the surface of the other collider
    Vec3 normal{0.0f};        // unit, from the other collider towards this one
    float separation = 0.0f;  // signed distance; negative while penetrating
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

}  // namespace engine
