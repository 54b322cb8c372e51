/*
 * Moves a body's object through its Transform on each physics step and ties the body to its
 * scene's PhysicsWorld. OnEnable registers it there, and OnDisable and OnDestroy unregister it
 * through world_. Step takes either a pending move or the integration path, then measures the
 * displacement that resulted.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"

namespace engine {
Vec3 Rigidbody::position() const {
    return transform().position();
}
Quat Rigidbody::rotation() const {
    return transform().rotation();
}

void Rigidbody::Step(float dt, const Vec3& gravity) {
    Transform& t = transform();
    const Vec3 before = t.position();
    if (pendingPosition_ || pendingRotation_) {
        if (pendingPosition_ && pendingRotation_)
            t.SetPositionAndRotation(*pendingPosition_, *pendingRotation_);
        else if (pendingPosition_)
            t.SetPosition(*pendingPosition_);
        else
            t.SetRotation(*pendingRotation_);
        // Cleared so the move applies once; velocity_ is kept but gains no gravity in this step.
        pendingPosition_.reset();
        pendingRotation_.reset();
    } else if (!kinematic_) {
        using C = RigidbodyConstraints;
        // Velocity changes before position: from rest, gravity.y -10 and dt 0.1 give velocity -1
        // and a move of -0.1. Freezing comes after, so a frozen axis drops gravity's gain too.
        if (useGravity_) velocity_ += gravity * dt;
        if (HasAll(constraints_, C::FreezePositionX)) velocity_.x = 0.0f;
        if (HasAll(constraints_, C::FreezePositionY)) velocity_.y = 0.0f;
        if (HasAll(constraints_, C::FreezePositionZ)) velocity_.z = 0.0f;
        if (HasAll(constraints_, C::FreezeRotationX)) angularVelocity_.x = 0.0f;
        if (HasAll(constraints_, C::FreezeRotationY)) angularVelocity_.y = 0.0f;
        if (HasAll(constraints_, C::FreezeRotationZ)) angularVelocity_.z = 0.0f;
        const float w = glm::length(angularVelocity_);
        if (w > 0.0f) {
            // w > 0 keeps this division valid. Multiplying turn on the left rotates about world
            // axes.
            const Quat turn = glm::angleAxis(w * dt, angularVelocity_ / w);
            t.SetPositionAndRotation(before + velocity_ * dt, glm::normalize(turn * t.rotation()));
        } else if (velocity_ != Vec3(0.0f)) {
            t.SetPosition(before + velocity_ * dt);
        }
    }
    // Read back from the transform, so pending moves count too; a zero dt gives zero.
    stepVelocity_ = dt > 0.0f ? (t.position() - before) / dt : Vec3(0.0f);
}

Rigidbody::~Rigidbody() {
    ++removals_;
}

void Rigidbody::OnEnable() {
    PhysicsWorld::Of(gameObject().scene()).Register(*this);
}

void Rigidbody::OnDisable() {
    if (world_) world_->Unregister(*this);
}

void Rigidbody::OnDestroy() {
    // The colliders' handles to this body turn false once it is removed, and
    // they look up again then.
    if (world_) world_->Unregister(*this);
}

}  // namespace engine
