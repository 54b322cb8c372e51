/*
 * Ties a collider to its physics world and keeps two lazy caches, its body and its placed world
 * shape. Enabling registers it with the scene's world; disabling or destroying unregisters it. The
 * body is looked up again once its flag is cleared or its handle dies, the shape placed again once
 * pose version or packed inputs differ.
 */
#include "engine/physics/Collider.h"

#include <cstring>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"

namespace engine {

void Collider::SetTrigger(bool trigger) {
    trigger_ = trigger;
    if (world_) world_->OnTriggerChanged(*this);
}

Rigidbody* Collider::LookUpBody() const {
    // Only a registered collider is told of hierarchy changes (through its
    // world); an unregistered one looks up every time.
    if (!world_) return gameObject().GetComponentInParent<Rigidbody>();
    Rigidbody* body = gameObject().GetComponentInParent<Rigidbody>();
    // A null result is kept too: an empty handle with bodyKnown_ set means static, so
    // attachedRigidbody() returns without searching the parents again.
    body_ = Ref<Rigidbody>(body);
    bodyKnown_ = true;
    return body;
}

void Collider::ForgetBodies(const GameObject& root) {
    root.VisitTree(true, [](const GameObject& go) {
        for (const auto& c : go.components())
            if (const auto* collider = dynamic_cast<const Collider*>(c.get()))
                collider->bodyKnown_ = false;
        return true;
    });
}

const Collider::PlacedShape& Collider::currentShape() const {
    PlaceAgainIfMoved(placed_, placedInputs_, placedVersion_);
    return placed_;
}

void Collider::PlaceAgainIfMoved(PlacedShape& placed, ShapeInputs& inputs,
                                 std::uint64_t& version) const {
    const std::uint64_t now = transform().worldVersion();
    // Any field worldShape() reads must be packed here, or changing it alone leaves the old shape
    // in use.
    const ShapeInputs values = shapeInputs();
    // Compared bit for bit: a NaN or a signed zero counts as a change.
    if (now != version || std::memcmp(values.data(), inputs.data(), sizeof(ShapeInputs)) != 0) {
        placed.shape = worldShape();
        placed.bounds = placed.shape.bounds();
        inputs = values;
        version = now;
    }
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
    // A collider that was never registered has no world to leave.
    if (world_) world_->Unregister(*this);
}

}  // namespace engine
