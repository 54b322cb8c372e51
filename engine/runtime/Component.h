#pragma once
// Components: the behaviours attached to scene objects. The scene calls the
// hooks below at fixed moments:
//   Awake      once, when the component is added (or, on an inactive object,
//              when it first becomes active); inside a template copy, after
//              the whole hierarchy is built
//   OnEnable   whenever it becomes enabled on an active object (after Awake)
//   Start      once, before its first FixedUpdate or Update
//   FixedUpdate every physics step, Update every frame, while active+enabled
//   OnCollisionEnter / OnTriggerEnter  after the physics pass that found the
//              first touch
//   OnDisable  when disabled, deactivated or removed
//   OnDestroy  when removed (end of frame)
// Routines of a component stop when its object becomes inactive or is
// removed; disabling the component alone does not stop them.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/runtime/Ref.h"
#include "engine/runtime/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Lifecycle hooks, see above.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Physics events: `collision` describes the other collider and contacts.
    virtual void OnCollisionEnter(const Collision& collision) { (void)collision; }
    virtual void OnTriggerEnter(Collider& other) { (void)other; }

    // Starts a routine under a name; its first step runs at once. Refused
    // (logged, empty handle) when the object is inactive.
    RoutineHandle StartRoutine(std::string_view name, Routine routine);
    // Stops every running routine of this component with that name.
    void StopRoutine(std::string_view name);
    // Stops this component's routines only.
    void StopAllRoutines();
    bool IsRoutineRunning(std::string_view name) const;
    int runningRoutineCount() const;

    // Shortcuts to the owner's lookups.
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    bool CompareTag(std::string_view tag) const;

    bool awoken() const { return awoken_; }
    bool started() const { return started_; }
    // Marked for removal (Scene::Destroy on it or its object); it stays
    // allocated until the end of the frame.
    bool pendingRemoval() const { return removed_; }

    // The per-frame hooks a component class overrides; the scene keeps one
    // list per hook and visits only the components that implement it.
    enum Hook : std::uint8_t { kFixedUpdateHook = 1, kUpdateHook = 2, kLateUpdateHook = 4 };
    template <class T>
    static constexpr std::uint8_t HooksOf();
    // A small number for each concrete component class, the same in every
    // scene of the process (given out on first use).
    template <class T>
    static std::int32_t TypeSlotOf() {
        static const std::int32_t slot = NextTypeSlot();
        return slot;
    }
    static std::int32_t typeSlotCount();
    // This component's class slot: TypeSlotOf<its concrete class>().
    std::int32_t typeSlot() const { return typeSlot_; }

private:
    friend class GameObject;
    friend class Scene;
    static std::int32_t NextTypeSlot();

    GameObject* gameObject_ = nullptr;
    std::uint8_t hooks_ = kFixedUpdateHook | kUpdateHook | kLateUpdateHook;
    std::int32_t typeSlot_ = -1;   // the scene's list of this concrete class
    std::uint64_t sequence_ = 0;   // creation order in the scene
    std::uint64_t wakeOrder_ = 0;  // order of Awake in the scene
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool removed_ = false;        // marked for removal
    bool startQueued_ = false;    // in the scene's list of pending Start calls
    // Pooled: the first routine of a component that never ran one takes a
    // returned list instead of the heap.
    std::vector<std::shared_ptr<RoutineTask>, BlockPool::Allocator<std::shared_ptr<RoutineTask>>>
        routines_;
};

// A class inherits a hook from Component unless it, or a base between, declares
// it (a declaration the check cannot see, such as a private one, counts as an
// override, so nothing is ever skipped by mistake).
template <class T>
concept InheritsFixedUpdate = requires {
    &T::FixedUpdate;
}
&&std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
template <class T>
concept InheritsUpdate = requires {
    &T::Update;
}
&&std::is_same_v<decltype(&T::Update), void (Component::*)()>;
template <class T>
concept InheritsLateUpdate = requires {
    &T::LateUpdate;
}
&&std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;

template <class T>
constexpr std::uint8_t Component::HooksOf() {
    std::uint8_t hooks = 0;
    if (!InheritsFixedUpdate<T>) hooks |= kFixedUpdateHook;
    if (!InheritsUpdate<T>) hooks |= kUpdateHook;
    if (!InheritsLateUpdate<T>) hooks |= kLateUpdateHook;
    return hooks;
}

}  // namespace engine
