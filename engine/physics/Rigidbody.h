#pragma once
// A body that moves its object on the physics step. Detection only: bodies
// are never pushed apart, so a falling body passes through whatever lies
// below it; touches are reported (see PhysicsWorld) and the game reacts.
//
// Each physics step, before the collision pass:
// - a pending MovePosition / MoveRotation is applied (the object is placed
//   there exactly; constraints do not limit moves);
// - otherwise a non-kinematic body integrates: velocity += gravity * dt when
//   useGravity, then position += velocity * dt and rotation turns by
//   angularVelocity * dt, with frozen world axes held (their velocity
//   components are zeroed).
// A kinematic body moves only by MovePosition / MoveRotation or by its
// transform.

#include <cstdint>
#include <optional>

#include "engine/physics/RigidbodyConstraints.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/Math.h"

namespace engine {

class PhysicsWorld;

class Rigidbody final : public Component {
public:
    // Units per second, world space.
    const Vec3& velocity() const { return velocity_; }
    void SetVelocity(const Vec3& v) { velocity_ = v; }
    // Radians per second about world axes.
    const Vec3& angularVelocity() const { return angularVelocity_; }
    void SetAngularVelocity(const Vec3& w) { angularVelocity_ = w; }
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool on) { useGravity_ = on; }
    bool isKinematic() const { return kinematic_; }
    void SetKinematic(bool kinematic) { kinematic_ = kinematic; }
    RigidbodyConstraints constraints() const { return constraints_; }
    void SetConstraints(RigidbodyConstraints c) { constraints_ = c; }

    // The object's world pose now (a pending move is not yet applied).
    Vec3 position() const;
    Quat rotation() const;

    // Places the body at the next physics step; the last call before the
    // step wins.
    void MovePosition(const Vec3& position) { pendingPosition_ = position; }
    void MoveRotation(const Quat& rotation) { pendingRotation_ = rotation; }
    bool hasPendingMove() const {
        return pendingPosition_.has_value() || pendingRotation_.has_value();
    }

    // Displacement over the last physics step divided by its length.
    const Vec3& stepVelocity() const { return stepVelocity_; }

    // Advances the body by one step of `dt` seconds under `gravity`; called
    // by the physics world.
    void Step(float dt, const Vec3& gravity);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    ~Rigidbody() override;

    // Bodies freed so far, in any scene. A handle to a body turns false
    // before the body is freed, within the scene's removal pass, where no
    // physics step runs: a step that finds this count unchanged knows that
    // every body it saw before still exists.
    static std::uint64_t removals() { return removals_; }

private:
    friend class PhysicsWorld;
    inline static std::uint64_t removals_ = 0;

    Vec3 velocity_{0.0f};
    Vec3 angularVelocity_{0.0f};
    Vec3 stepVelocity_{0.0f};
    bool useGravity_ = true;
    bool kinematic_ = false;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    std::optional<Vec3> pendingPosition_;
    std::optional<Quat> pendingRotation_;
    PhysicsWorld* world_ = nullptr;
    std::int32_t slot_ = -1;
};

}  // namespace engine
