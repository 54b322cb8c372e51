#include "services/PoolableObject.h"

#include "engine/runtime/Log.h"

void PoolableObject::Init(const std::string& newPoolId) {
    if (isInitialized_) {
        engine::Log::Error(
            "You are attempting to initialize a poolable object, but it's already initialized!!");
        return;
    }
    poolId_ = newPoolId;
    isInitialized_ = true;
}

engine::Transform* PoolableObject::transform() const {
    engine::GameObject* go = sceneObject_.get();
    return go ? &go->transform() : nullptr;
}
