#pragma once
// What a component hears of a first touch between two solid colliders
// (Component::OnCollisionEnter); a trigger touch hands over the other
// Collider alone.

#include <vector>

#include "engine/physics/ContactPoint.h"
#include "engine/runtime/Math.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

// What OnCollisionEnter receives: the other side of a first touch between two
// solid colliders. Pointers are valid for the duration of the call.
struct Collision {
    Collider* collider = nullptr;      // the other collider
    GameObject* gameObject = nullptr;  // the other collider's object
    Rigidbody* rigidbody = nullptr;    // the other collider's body, or nullptr
    // The deepest point of the touch (one point per touch).
    std::vector<ContactPoint> contacts;
    // This body's velocity minus the other's over the step that found the
    // touch (a static collider counts as at rest), in units per second.
    Vec3 relativeVelocity{0.0f};
};

}  // namespace engine
