#include "engine/physics/Collider.h"

#include <cstring>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"

namespace engine {

Rigidbody* Collider::attachedRigidbody() const {
    // Looking up the hierarchy costs a few casts per collider and step; the
    // answer only changes when a body is added or removed.
    const std::uint64_t generation = Rigidbody::generation();
    if (bodyCacheGeneration_ != generation) {
        bodyCache_ = gameObject().GetComponentInParent<Rigidbody>();
        bodyCacheGeneration_ = generation;
    }
    return bodyCache_;
}

const Collider::PlacedShape& Collider::currentShape() const {
    const std::uint64_t version = transform().worldVersion();
    const ShapeInputs inputs = shapeInputs();
    // Compared bit for bit: a NaN or a signed zero counts as a change.
    if (version != placedVersion_ ||
        std::memcmp(inputs.data(), placedInputs_.data(), sizeof(ShapeInputs)) != 0) {
        placed_.shape = worldShape();
        placed_.bounds = placed_.shape.bounds();
        placedInputs_ = inputs;
        placedVersion_ = version;
    }
    return placed_;
}

bool Collider::participating() const {
    return world_ != nullptr && isActiveAndEnabled() && !pendingRemoval() &&
           !gameObject().pendingRemoval();
}

void Collider::OnEnable() {
    PhysicsWorld::Of(gameObject().scene()).Register(*this);
}

void Collider::OnDisable() {
    if (world_) world_->Unregister(*this);
}

void Collider::OnDestroy() {
    if (world_) world_->Unregister(*this);
}

}  // namespace engine
