/*
 * Keeps one ObjectPool per template, keyed by text made from the template's id, and routes
 * hand-outs and returns to it. A request by template makes the pool on demand, while a request by
 * pool id only finds an existing one. Objects are placed and parented after the pool has activated
 * them and sent their use event. Timed releases are queued by due time, and Update returns at most
 * one object per call.
 */
#include "services/PoolingManager.h"

#include <cmath>
#include <cstdint>

#include "engine/runtime/Check.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Time.h"

PoolingManager::PoolingManager() {
    pools_.reserve(50);
}

// The same template gives the same text each time, which is what leads repeated requests to one
// pool.
std::string PoolingManager::PoolIdOf(const engine::Template& tmpl) {
    return std::to_string(reinterpret_cast<std::uintptr_t>(tmpl.id()));
}

ObjectPool* PoolingManager::CreatePool(const engine::Template& tmpl, int minSize, int maxSize,
                                       bool autoShrink, float autoReleaseDelay) {
    if (!PD_CHECK_DATA(tmpl, "You want to create an object pool for an object that is null!!"))
        return nullptr;
    std::string id = PoolIdOf(tmpl);
    // An existing pool is returned as it stands; the sizes, shrink flag and delay passed now have
    // no effect on it.
    if (ObjectPool* existing = Pool(id)) return existing;
    auto pool = std::make_unique<ObjectPool>(id, tmpl, minSize, maxSize, autoShrink,
                                             autoReleaseDelay, &transform());
    // Taken before the move; the pool itself stays where it is, so the pointer remains valid.
    ObjectPool* raw = pool.get();
    pools_.emplace(std::move(id), std::move(pool));
    return raw;
}

namespace {

using Pooled = std::shared_ptr<PoolableObject>;

// A use listener may remove the object it was handed; then there is nothing
// to place or return.
Pooled Usable(Pooled obj) {
    return obj && obj->transform() ? obj : nullptr;
}

Pooled Placed(Pooled obj, const engine::Vec3& position, const engine::Quat& rotation) {
    if (obj) obj->transform()->SetPositionAndRotation(position, rotation);
    return obj;
}

Pooled Parented(Pooled obj, engine::Transform* parent) {
    // Keeps the world pose, so the position and rotation just set survive the change of parent.
    if (obj) obj->transform()->SetParent(parent, true);
    return obj;
}

}  // namespace

Pooled PoolingManager::GetObject(const engine::Template& tmpl, const engine::Vec3& position,
                                 const engine::Quat& rotation, engine::Transform* parent) {
    return Parented(GetObject(tmpl, position, rotation), parent);
}

Pooled PoolingManager::GetObject(const engine::Template& tmpl, const engine::Vec3& position,
                                 const engine::Quat& rotation) {
    // These settings count only when this request is the one that makes the pool.
    ObjectPool* pool = CreatePool(tmpl, DefaultMinSize, DefaultMaxSize, true);
    return pool ? Placed(Usable(pool->GetObject()), position, rotation) : nullptr;
}

Pooled PoolingManager::GetObject(const std::string& poolId, const engine::Vec3& position,
                                 const engine::Quat& rotation, engine::Transform* parent) {
    return Parented(GetObject(poolId, position, rotation), parent);
}

Pooled PoolingManager::GetObject(const std::string& poolId, const engine::Vec3& position,
                                 const engine::Quat& rotation) {
    return Placed(GetObject(poolId), position, rotation);
}

Pooled PoolingManager::GetObject(const std::string& poolId) {
    ObjectPool* pool = Pool(poolId);
    return pool ? Usable(pool->GetObject()) : nullptr;
}

bool PoolingManager::ReleaseObject(const std::shared_ptr<PoolableObject>& obj) {
    if (!obj) return false;
    ObjectPool* pool = Pool(obj->PoolId());
    if (!pool) {
        engine::Log::Info("KeyNotFound: " + obj->PoolId());
        return false;
    }
    return pool->TryPoolObject(obj);
}

void PoolingManager::QueueObjectRelease(const std::shared_ptr<PoolableObject>& obj, float delay) {
    if (!obj) return;
    // NaN compares false with every number, which would break the ordering of the queue's keys.
    if (!PD_CHECK_DATA(!std::isnan(delay),
                       "QueueObjectRelease: the delay is not a number; release not queued"))
        return;
    float time = engine::Time::time() + delay;
    if (objectsToRelease_.count(time) != 0) {
        // A time holds one entry, and emplace would drop a second. If 15.0 is taken, the new
        // release moves by a small random amount.
        time += engine::Random::Range(ReleaseNudgeMin, ReleaseNudgeMax);
        // One object per time: step to the next free float rather than drawing again.
        while (objectsToRelease_.count(time) != 0)
            time = std::nextafter(time, std::numeric_limits<float>::infinity());
    }
    // The queue does not keep the object alive; Update has to lock the entry before using it.
    objectsToRelease_.emplace(time, obj);
}

void PoolingManager::Update() {
    if (objectsToRelease_.empty()) return;
    const auto earliest = objectsToRelease_.begin();
    // The comparison is strict: an entry for 12.0 waits until the clock has passed 12.0. If the
    // earliest is not due, no later one is.
    if (!(engine::Time::time() > earliest->first)) return;
    // Taken off the queue first: a release listener may queue again.
    std::shared_ptr<PoolableObject> obj = earliest->second.lock();
    objectsToRelease_.erase(earliest);
    if (obj) ReleaseObject(obj);
}

ObjectPool* PoolingManager::Pool(const std::string& poolId) const {
    const auto it = pools_.find(poolId);
    return it == pools_.end() ? nullptr : it->second.get();
}
