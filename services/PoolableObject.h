#pragma once
// One pooled scene object, bound once to the pool that made it.

#include <string>

#include "core/Message.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Ref.h"

class PoolableObject {
public:
    explicit PoolableObject(engine::GameObject* sceneObject) : sceneObject_(sceneObject) {}
    PoolableObject(const PoolableObject&) = delete;
    PoolableObject& operator=(const PoolableObject&) = delete;

    // Sent when the object is handed out (also again while still in use).
    Message<> OnUseEvent;
    // Sent when the object goes back to its pool.
    Message<> OnReleasedEvent;

    // Binds the object to the pool `newPoolId`; a second call is logged and
    // changes nothing.
    void Init(const std::string& newPoolId);
    void OnUse() { OnUseEvent.Send(); }
    void OnReleased() { OnReleasedEvent.Send(); }

    const std::string& PoolId() const { return poolId_; }
    bool isInitialized() const { return isInitialized_; }
    // The wrapped scene object and its transform; nullptr once the scene
    // removed the object.
    engine::GameObject* sceneObject() const { return sceneObject_.get(); }
    engine::Transform* transform() const;

private:
    engine::Ref<engine::GameObject> sceneObject_;
    std::string poolId_;
    bool isInitialized_ = false;
};
