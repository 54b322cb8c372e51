#pragma once
// A pool of copies of one template: hands out an inactive copy (activating
// it) and takes it back (deactivating it), so an ordinary use cycle makes no
// new scene objects.
//
// Available objects form a stack: the one returned last is handed out
// first. At most maxSize objects are made; an exhausted pool hands out the
// longest-held in-use object again, without releasing it first. Objects are
// shared with their users; one whose scene object was removed by someone
// else is dropped from the pool when met. Main thread only.

#include <cstddef>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Template.h"
#include "services/PoolableObject.h"

class ObjectPool {
public:
    // Game seconds without a hand-out before an auto-shrinking pool sheds
    // objects, and the pause between two shed objects.
    static constexpr float ShrinkIdleSeconds = 60.0f;
    static constexpr float ShrinkIntervalSeconds = 0.5f;
    // Most list slots reserved up front; larger pools grow their lists.
    static constexpr std::size_t MaxReservedSlots = 4096;

    // Makes the pool's own inactive copy of `tmpl` under `parent` and
    // `minSize` inactive objects from it. An empty template is logged and
    // leaves the pool unusable. `maxSize` is raised to `minSize`; a negative
    // `minSize` is logged and taken as 0. `autoReleaseDelay` is the game
    // seconds after a hand-out at which the manager releases the object;
    // infinity means never.
    ObjectPool(std::string id, const engine::Template& tmpl, int minSize, int maxSize,
               bool autoShrink, float autoReleaseDelay, engine::Transform* parent);
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    // An activated object with its use event sent, or nullptr (logged) when
    // the pool is not usable.
    std::shared_ptr<PoolableObject> GetObject();
    // Returns an in-use object of this pool: sends its release event, puts
    // it under the pool's parent keeping its world pose, and deactivates it.
    // False, logged, for a null object, one of another pool, or an unusable
    // pool; false, with an information message, for one already returned.
    bool TryPoolObject(const std::shared_ptr<PoolableObject>& obj);
    // One shrink check, for the pool's owner to call once per frame: after
    // ShrinkIdleSeconds of game time without a hand-out, removes one surplus
    // available object at most every ShrinkIntervalSeconds, down to minSize.
    void ShrinkStep();

    const std::string& Id() const { return id_; }
    bool initialized() const { return initialized_; }
    int minSize() const { return minSize_; }
    int maxSize() const { return maxSize_; }
    // Objects made and not removed.
    int currentSize() const { return currentSize_; }
    const std::vector<std::shared_ptr<PoolableObject>>& availableObjects() const {
        return availableObjects_;
    }
    const std::vector<std::shared_ptr<PoolableObject>>& inUseObjects() const {
        return inUseObjects_;
    }
    // The pool's own inactive copy of the template.
    engine::GameObject* templateObject() const { return template_.get(); }

private:
    std::shared_ptr<PoolableObject> MakeObject();
    // Picks the object to hand out; nullptr when there is none.
    std::shared_ptr<PoolableObject> TakeObject();

    engine::Template recipe_;
    engine::Ref<engine::GameObject> template_;
    engine::Transform* parent_ = nullptr;
    std::string id_;
    std::vector<std::shared_ptr<PoolableObject>> availableObjects_;
    std::vector<std::shared_ptr<PoolableObject>> inUseObjects_;
    int minSize_ = 0;
    int maxSize_ = 0;
    int currentSize_ = 0;
    bool initialized_ = false;
    float lastObjectGetTime_ = 0.0f;
    bool autoShrink_ = false;
    float nextShrinkTime_ = 0.0f;
    float autoReleaseDelay_ = std::numeric_limits<float>::infinity();
};
