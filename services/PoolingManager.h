#pragma once
// The scene's object pools, keyed by template, and a queue of delayed
// releases worked off at most one per frame in game time (frozen while the
// time scale is 0). Pools live under the manager's scene object and go with
// it. Main thread only.

#include <limits>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "core/SoloSingleton.h"
#include "engine/runtime/Math.h"
#include "engine/runtime/Template.h"
#include "services/ObjectPool.h"
#include "services/PoolableObject.h"

class PoolingManager : public SoloSingleton<PoolingManager> {
public:
    // Sizes of the pool a template form of GetObject creates on demand.
    static constexpr int DefaultMinSize = 10;
    static constexpr int DefaultMaxSize = 30;
    // Bounds of the random nudge that moves a release off a taken time.
    static constexpr float ReleaseNudgeMin = 0.05f;
    static constexpr float ReleaseNudgeMax = 0.5f;

    PoolingManager();

    // The pool of `tmpl`: the existing one (the other arguments are then
    // ignored), else a new one under this manager's object. nullptr, logged,
    // for an empty template.
    ObjectPool* CreatePool(const engine::Template& tmpl, int minSize, int maxSize, bool autoShrink,
                           float autoReleaseDelay = std::numeric_limits<float>::infinity());

    // A pooled copy of `tmpl` (its pool created on demand with the default
    // sizes, auto-shrink on and no automatic release), placed at the world
    // position and rotation and then put under `parent` keeping that pose
    // (nullptr: the scene root). nullptr for an empty template (logged) or
    // when the pool hands out nothing.
    std::shared_ptr<PoolableObject> GetObject(const engine::Template& tmpl,
                                              const engine::Vec3& position,
                                              const engine::Quat& rotation,
                                              engine::Transform* parent);
    // The same, left under the pool's parent.
    std::shared_ptr<PoolableObject> GetObject(const engine::Template& tmpl,
                                              const engine::Vec3& position,
                                              const engine::Quat& rotation);
    // The same from the existing pool `poolId` only; nullptr when there is
    // no such pool.
    std::shared_ptr<PoolableObject> GetObject(const std::string& poolId,
                                              const engine::Vec3& position,
                                              const engine::Quat& rotation,
                                              engine::Transform* parent);
    std::shared_ptr<PoolableObject> GetObject(const std::string& poolId,
                                              const engine::Vec3& position,
                                              const engine::Quat& rotation);
    // An object of the existing pool `poolId`, not moved.
    std::shared_ptr<PoolableObject> GetObject(const std::string& poolId);

    // Whether `obj` went back to its pool. False for null; false with the
    // information "KeyNotFound: <id>" when no pool has its id.
    bool ReleaseObject(const std::shared_ptr<PoolableObject>& obj);
    // Releases `obj` on the first frame whose game time is past now + `delay`.
    // A time already taken is moved on by a random 0.05 to 0.5 seconds (one
    // draw), then to the next free float. The entry stays when the object
    // is released or handed out earlier; an object that no longer exists
    // by then is skipped.
    void QueueObjectRelease(const std::shared_ptr<PoolableObject>& obj, float delay);

    // The pool with this id, or nullptr.
    ObjectPool* Pool(const std::string& poolId) const;
    // A template's pool id: its identity as decimal text.
    static std::string PoolIdOf(const engine::Template& tmpl);
    // Release times (game seconds) and their objects, earliest first.
    const std::map<float, std::weak_ptr<PoolableObject>>& objectsToRelease() const {
        return objectsToRelease_;
    }

    void Update() override;

private:
    std::unordered_map<std::string, std::unique_ptr<ObjectPool>> pools_;
    std::map<float, std::weak_ptr<PoolableObject>> objectsToRelease_;
};
