#pragma once
// Base of the collision shapes attached to scene objects. A collider follows
// its object's world position, rotation and scale; it takes part in the
// physics step and the queries while it is enabled on an active object and
// neither it nor its object is marked for removal.
//
// A collider belongs to the nearest Rigidbody on its object or a parent; one
// without a body is static. Touches are only looked for when at least one of
// the two colliders has a body (static against static is never tested).

#include <array>
#include <cstdint>

#include "engine/physics/Aabb.h"
#include "engine/physics/Shape.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/Ref.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;

class Collider : public Component {
public:
    // A trigger reports OnTriggerEnter instead of OnCollisionEnter, for every
    // touch it takes part in.
    bool isTrigger() const { return trigger_; }
    void SetTrigger(bool trigger);

    // The body this collider moves with, or nullptr for a static collider.
    // Looked up once and kept while the collider is registered with a world:
    // looked up again after a body is added on the collider's object or a
    // parent, the object or a parent moves to another parent (the world
    // calls ForgetBodies), or the body is removed (kept as a handle).
    Rigidbody* attachedRigidbody() const {
        if (world_ && bodyKnown_) {
            if (!body_.token()) return nullptr;  // static when looked up
            if (Rigidbody* body = body_.get()) return body;
        }
        return LookUpBody();
    }

    // Makes the colliders on `root` and its descendants look their body up
    // again on next use.
    static void ForgetBodies(const GameObject& root);

    // World bounds from the object's current transform.
    Aabb bounds() const { return currentShape().bounds; }
    // The point of the collider nearest to `point`; `point` itself inside.
    Vec3 ClosestPoint(const Vec3& point) const { return currentShape().shape.ClosestPoint(point); }
    // The collider's shape in world space, from the object's current transform.
    virtual Shape worldShape() const = 0;

    struct PlacedShape {
        Shape shape;
        Aabb bounds;
    };
    // worldShape() and its bounds, worked out again only when the object's
    // world pose (Transform::worldVersion) or the collider's own values
    // changed since the last call: a collider that stays put (ground, walls,
    // splats) is placed once. The same values as worldShape() gives.
    const PlacedShape& currentShape() const;

    // Taking part in the physics step and the queries right now.
    bool participating() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    // The collider's own values that worldShape() reads besides the
    // transform, packed; unused entries stay 0.
    using ShapeInputs = std::array<float, 8>;
    virtual ShapeInputs shapeInputs() const = 0;

private:
    friend class PhysicsWorld;

    Rigidbody* LookUpBody() const;
    // Places `placed` again when the object's world pose or the collider's
    // own values differ from the `version` and `inputs` it was placed with,
    // and notes the new ones (currentShape, and the physics step's copy).
    void PlaceAgainIfMoved(PlacedShape& placed, ShapeInputs& inputs, std::uint64_t& version) const;

    bool trigger_ = false;
    PhysicsWorld* world_ = nullptr;
    // Serial given at each registration (each enable), never reused: a touch
    // is keyed by the two serials, so a re-enabled collider starts afresh.
    std::uint32_t serial_ = 0;
    std::int32_t slot_ = -1;
    mutable PlacedShape placed_;
    mutable ShapeInputs placedInputs_{};
    mutable std::uint64_t placedVersion_ = ~0ull;
    // The body found by the last lookup; a handle, so that a removed body
    // is never handed out even before ForgetBodies reached this collider.
    mutable Ref<Rigidbody> body_;
    mutable bool bodyKnown_ = false;
};

}  // namespace engine
