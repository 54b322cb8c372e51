#include "services/PoolableObject.h"

#include "engine/runtime/Check.h"

void PoolableObject::Init(const std::string& newPoolId) {
    // A second name would move the object to another pool's books.
    if (!PD_CHECK_DATA(!isInitialized_,
                       "You are attempting to initialize a poolable object, but "
                       "it's already initialized!!"))
        return;
    poolId_ = newPoolId;
    isInitialized_ = true;
}

engine::Transform* PoolableObject::transform() const {
    engine::GameObject* go = sceneObject_.get();
    return go ? &go->transform() : nullptr;
}
