#include "services/ObjectPool.h"

#include <algorithm>

#include "engine/runtime/Check.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/Time.h"
#include "services/PoolingManager.h"

namespace {

constexpr const char* kUnusable = "This pool can not be used, it's not initialized properly!";

// False also for an object marked for removal at the end of this frame.
bool Alive(const std::shared_ptr<PoolableObject>& obj) {
    const engine::GameObject* go = obj->sceneObject();
    return go != nullptr && !go->pendingRemoval();
}

}  // namespace

ObjectPool::ObjectPool(std::string id, const engine::Template& tmpl, int minSize, int maxSize,
                       bool autoShrink, float autoReleaseDelay, engine::Transform* parent) {
    if (!PD_CHECK_DATA(tmpl, "You want to create an object pool for an object that is null!!"))
        return;
    if (!PD_CHECK_DATA(minSize >= 0, "Object pool {}: minSize {} is negative; using 0", id,
                       minSize))
        minSize = 0;
    recipe_ = tmpl;
    parent_ = parent;
    id_ = std::move(id);
    minSize_ = minSize;
    maxSize_ = std::max(maxSize, minSize);
    currentSize_ = minSize;

    engine::GameObject* copy = engine::Instantiate(tmpl, parent);
    if (!copy) return;  // logged by Instantiate
    copy->SetActive(false);
    template_ = copy;

    // Reserving for a huge maximum would allocate for objects that may never
    // exist; beyond the cap the lists grow as usual.
    const auto slots = std::min(static_cast<std::size_t>(maxSize_), MaxReservedSlots);
    availableObjects_.reserve(slots);
    inUseObjects_.reserve(slots);
    for (int i = 0; i < currentSize_; ++i) availableObjects_.push_back(MakeObject());

    autoReleaseDelay_ = autoReleaseDelay;
    autoShrink_ = autoShrink;
    initialized_ = true;
}

std::shared_ptr<PoolableObject> ObjectPool::MakeObject() {
    // Built under the inactive template copy, the new object's components
    // are not woken now; they wake when it is first handed out.
    engine::GameObject* go = engine::Instantiate(recipe_, &template_->transform());
    go->SetActive(false);
    go->transform().SetParent(parent_, false);
    auto obj = std::make_shared<PoolableObject>(go);
    obj->Init(id_);
    return obj;
}

std::shared_ptr<PoolableObject> ObjectPool::TakeObject() {
    for (;;) {
        if (!availableObjects_.empty()) {
            std::shared_ptr<PoolableObject> obj = std::move(availableObjects_.back());
            availableObjects_.pop_back();
            if (!Alive(obj)) {
                --currentSize_;  // removed by someone else: no longer part of the pool
                continue;
            }
            inUseObjects_.push_back(obj);
            return obj;
        }
        if (currentSize_ < maxSize_) {
            ++currentSize_;
            inUseObjects_.push_back(MakeObject());
            return inUseObjects_.back();
        }
        if (!PD_CHECK_DATA(!inUseObjects_.empty(),
                           "Object pool {} has a maximum size of 0 and nothing to hand out", id_))
            return nullptr;
        // Exhausted: the longest-held object goes out again, without a release.
        std::shared_ptr<PoolableObject> obj = inUseObjects_.front();
        if (!Alive(obj)) {
            inUseObjects_.erase(inUseObjects_.begin());
            --currentSize_;
            continue;
        }
        inUseObjects_.front() = inUseObjects_.back();
        inUseObjects_.back() = obj;
        return obj;
    }
}

std::shared_ptr<PoolableObject> ObjectPool::GetObject() {
    // The template copy goes with the parent, and the pool's objects with it.
    if (!PD_CHECK_DATA(initialized_ && template_, "{}", kUnusable)) return nullptr;
    std::shared_ptr<PoolableObject> obj = TakeObject();
    if (!obj) return nullptr;
    lastObjectGetTime_ = engine::Time::time();
    obj->sceneObject()->SetActive(true);
    obj->OnUse();
    if (autoReleaseDelay_ != std::numeric_limits<float>::infinity())
        PoolingManager::Instance().QueueObjectRelease(obj, autoReleaseDelay_);
    return obj;
}

bool ObjectPool::TryPoolObject(const std::shared_ptr<PoolableObject>& obj) {
    if (!PD_CHECK_DATA(initialized_ && template_, "{}", kUnusable)) return false;
    if (!PD_CHECK_DATA(obj, "The object you want to pool is null!!")) return false;
    constexpr const char* kForeign =
        "You want to put an object back in this pool, but it doesn't belong here!!";
    if (!PD_CHECK_DATA(obj->PoolId() == id_, "{}", kForeign)) return false;
    const auto inUse = std::find(inUseObjects_.begin(), inUseObjects_.end(), obj);
    if (inUse == inUseObjects_.end()) {
        // A second release (say, a queued one after one by hand) must not put
        // the object on the stack twice, or it would be handed out twice.
        if (std::find(availableObjects_.begin(), availableObjects_.end(), obj) !=
            availableObjects_.end()) {
            engine::Log::Info("Object pool " + id_ + ": the object is already back in the pool");
            return false;
        }
        // Shed by ShrinkStep or removed by someone else: the pool let it go.
        if (!Alive(obj)) {
            engine::Log::Info("Object pool " + id_ + ": the object no longer exists");
            return false;
        }
        return PD_CHECK_DATA(false, "{}", kForeign);
    }
    inUseObjects_.erase(inUse);
    if (!Alive(obj)) {
        --currentSize_;
        return false;
    }
    availableObjects_.push_back(obj);
    obj->OnReleased();
    // A release listener may have removed the object.
    if (engine::GameObject* go = obj->sceneObject()) {
        go->transform().SetParent(parent_, true);
        go->SetActive(false);
    }
    return true;
}

void ObjectPool::ShrinkStep() {
    if (!autoShrink_ || availableObjects_.size() <= static_cast<std::size_t>(minSize_)) return;
    const float now = engine::Time::time();
    if (!(now - lastObjectGetTime_ > ShrinkIdleSeconds) || !(now > nextShrinkTime_)) return;
    std::shared_ptr<PoolableObject> obj = std::move(availableObjects_.back());
    availableObjects_.pop_back();
    if (engine::GameObject* go = obj->sceneObject()) go->scene().Destroy(go);
    --currentSize_;
    nextShrinkTime_ = now + ShrinkIntervalSeconds;
}
