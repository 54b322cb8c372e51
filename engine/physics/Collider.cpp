#include "engine/physics/Collider.h"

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
