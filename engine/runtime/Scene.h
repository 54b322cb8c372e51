#pragma once
// The scene: owns every scene object and runs the frame loop.
//
// One frame (Scene::Frame):
//   1. time advances (scaled by the time scale, capped by maximumDeltaTime);
//      pending Start hooks run
//   2. as many fixed physics steps as the accumulated scaled time holds; per
//      step: FixedUpdate hooks, routines waiting for a physics step, then the
//      systems' FixedStep (the collision pass and its callbacks)
//   3. the systems' Input (pointer state, UI pointer events)
//   4. Update hooks, routines waiting for a frame or time, the systems'
//      Update (tweens), LateUpdate hooks
//   5. the systems' Render (scene, then immediate-mode GUI)
//   6. removal of everything marked for removal whose time has come
//
// Adding objects during hooks is safe (new components get their first Update
// next frame); removal is always deferred to step 6.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Routine.h"
#include "engine/runtime/Template.h"

namespace engine {

// An engine subsystem driven by the frame loop (physics, input, tweens,
// rendering, UI). Systems run in the order they were added within a phase.
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    virtual void FixedStep() {}
    virtual void Input() {}
    virtual void Update() {}
    virtual void Render() {}
    // Called just before an object or component is destroyed.
    virtual void OnObjectRemoved(GameObject& object) { (void)object; }
    // Called when `added` was attached to `object`, or, with `added` null,
    // when `object` was given a new parent: what `object` and its
    // descendants find by looking up the hierarchy may have changed.
    virtual void OnHierarchyChanged(GameObject& object, const Component* added) {
        (void)object;
        (void)added;
    }
    // Called after a template copy, a frame that may allocate: a system
    // whose per-step lists grow with the scene takes their room here, so
    // that the frames which copy nothing allocate nothing.
    virtual void KeepHeadroom() {}
};

class Scene {
public:
    // Makes this scene the current one and resets the clock.
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The scene the game runs in. Asserts that one exists.
    static Scene& Current();
    static Scene* CurrentOrNull();

    GameObject* CreateObject(std::string name = "GameObject", Transform* parent = nullptr);
    // Marks an object (with its children) or one component for removal at
    // the end of this frame, or once `delaySeconds` of scaled time passed.
    void Destroy(GameObject* object, float delaySeconds = 0.0f);
    void Destroy(Component* component);

    // Template copying; see Template.h.
    GameObject* Instantiate(const Template& tmpl, const Vec3& position, const Quat& rotation,
                            Transform* parent, bool keepTemplatePose);

    // First component of type T on an active object (the search singletons
    // use), in creation order; inactive ones on request.
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        T* found = nullptr;
        ForEachObjectOfType<T>(
            [&](T* t) {
                found = t;
                return false;
            },
            includeInactive);
        return found;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        ForEachObjectOfType<T>(
            [&](T* t) {
                out.push_back(t);
                return true;
            },
            includeInactive);
        return out;
    }
    // The same walk without building a list: `visit(T*)` returns false to
    // stop. Visits only the classes that are a T, from the scene's per-class
    // lists. Objects added by `visit` itself may or may not be visited.
    template <class T, class Visit>
    void ForEachObjectOfType(Visit&& visit, bool includeInactive = false) const;
    // First active object with this name, or nullptr.
    GameObject* Find(std::string_view name) const;
    // Every object, in creation order.
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    std::size_t objectCount() const { return objects_.size(); }

    // Runs one whole frame with this much real time elapsed. With `render`
    // false the systems' Render phase (step 5) is left out, for a frame loop
    // that runs several frames per picture it shows and draws only the last.
    void Frame(float realDeltaSeconds, bool render = true);
    // Runs frames of `frameSeconds` until `seconds` of real (virtual) time
    // passed; used by tests and the headless runner.
    void Advance(float seconds, float frameSeconds = 1.0f / 60.0f);

    // Systems are owned by the scene; the first added runs first.
    template <class S, class... Args>
    S& AddSystem(Args&&... args) {
        auto s = std::make_unique<S>(std::forward<Args>(args)...);
        S& ref = *s;
        systems_.push_back(std::move(s));
        return ref;
    }
    template <class S>
    S* GetSystem() const {
        for (const auto& s : systems_)
            if (auto* t = dynamic_cast<S*>(s.get())) return t;
        return nullptr;
    }

    RoutineScheduler& routines() { return routines_; }
    // Number of fixed steps run by the last frame.
    int lastFrameFixedSteps() const { return lastFixedSteps_; }
    // Template copies made since the scene was created.
    std::uint64_t templateCopies() const { return templateCopies_; }

    // Components in creation order (removed ones stay until the end of the
    // frame, flagged).
    const std::vector<Component*>& components() const { return components_; }

private:
    friend class GameObject;
    friend class Component;

    // Components of one concrete class, in creation order.
    struct TypeList {
        std::vector<Component*> members;
        bool dirty = false;  // holds components removed this frame
    };
    // For the class T: which concrete classes (by type slot) are a T; found
    // with one dynamic_cast per class, on first sight of a live member.
    template <class T>
    static std::vector<std::int8_t>& IsA() {
        static std::vector<std::int8_t> known;  // -1 unknown, 0 no, 1 yes
        return known;
    }
    static constexpr int kMaxMergedTypes = 16;

    // isActiveAndEnabled, inline for the per-frame walks.
    static bool ActiveAndEnabled(const Component* c) {
        return c->enabled_ && !c->removed_ && c->gameObject_->activeInHierarchy_;
    }
    void RegisterComponent(Component* c);
    void WakeComponent(Component* c);
    void EnableComponent(Component* c);
    void DisableComponent(Component* c);
    void OnHierarchyActivation(GameObject& go, bool nowActive);
    void OnHierarchyChanged(GameObject& go, const Component* added) {
        for (const auto& s : systems_) s->OnHierarchyChanged(go, added);
    }
    // Appends the object and its descendants that follow it into the new
    // state (depth first, parents first) to activationObjects_.
    void CollectActivation(GameObject& go);
    // Start runs once a woken component is enabled on an active object. The
    // pending list holds only components that were so when they were queued,
    // in wake order; one found idle leaves it and is queued again by its
    // next OnEnable, at its wake-order place.
    void QueueStart(Component* c);
    void RunPendingStarts();
    void RunFixedStep();
    void RemovePending(bool force);
    // RemovePending's steps, in order.
    void CollectDueRemovals(double now, bool force);
    void RunRemovalHooks();
    void MarkDead();
    void CompactRegistries();
    void FreeDead();
    void MarkPendingRemoval(GameObject& go);
    void CollectDead(GameObject& go);  // appends the subtree to dead_ (room kept by CreateObject)
    void DestroyNow(GameObject* go);
    void DestroyComponentNow(Component* c);

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;
    std::vector<TypeList> types_;  // by Component::typeSlot_
    // The components overriding each per-frame hook, in creation order.
    std::vector<Component*> fixedUpdates_;
    std::vector<Component*> updates_;
    std::vector<Component*> lateUpdates_;
    std::uint64_t nextSequence_ = 0;
    std::uint64_t nextObjectSequence_ = 0;
    // Reused buffers, so that steady frames allocate nothing; the stacks
    // hold the work of nested (de)activations one above the other.
    std::vector<Component*> startRunning_;  // the pass under way, in wake order
    std::size_t startCursor_ = 0;           // its component being started
    std::uint64_t startPassLimit_ = 0;      // wake order of the first woken during it
    bool startPassRunning_ = false;
    std::uint64_t nextWakeOrder_ = 0;
    std::vector<GameObject*> activationObjects_;
    std::vector<Component*> activationComponents_;
    std::vector<Component*> pendingStart_;
    std::vector<Component*> pendingWake_;  // woken after a template copy is built
    std::vector<Component*> wakeSpare_;    // the other of the two lists it takes turns with
    int buildDepth_ = 0;
    struct PendingRemoval {
        Ref<GameObject> object;
        Ref<Component> component;
        double atTime;        // on the game clock
        std::uint64_t order;  // when it was asked for
    };
    // A heap with the earliest entry (of equal times the oldest) on top, so
    // that an end of frame finds the due ones without visiting the delayed.
    std::vector<PendingRemoval> pendingRemoval_;
    std::vector<PendingRemoval> dueRemoval_;  // this pass's, in asking order
    std::uint64_t nextRemovalOrder_ = 0;
    void QueueRemoval(Ref<GameObject> object, Ref<Component> component, double atTime);
    std::vector<GameObject*> dead_;
    std::vector<Component*> deadComponents_;
    std::vector<std::unique_ptr<SceneSystem>> systems_;
    RoutineScheduler routines_;
    float fixedAccumulator_ = 0.0f;
    int lastFixedSteps_ = 0;
    std::uint64_t templateCopies_ = 0;
    bool tearingDown_ = false;
};

template <class T, class Visit>
void Scene::ForEachObjectOfType(Visit&& visit, bool includeInactive) const {
    auto wanted = [&](Component* c) {
        return !c->removed_ && (includeInactive || c->gameObject().activeInHierarchy());
    };
    // The classes that are a T and have members, each walked in creation
    // order; several are merged by creation order.
    std::vector<std::int8_t>& isA = IsA<T>();
    const std::vector<Component*>* lists[kMaxMergedTypes];
    std::size_t cursor[kMaxMergedTypes];
    int count = 0;
    for (std::size_t slot = 0; slot < types_.size(); ++slot) {
        const auto& members = types_[slot].members;
        if (members.empty()) continue;
        if (isA.size() <= slot) isA.resize(types_.size(), -1);
        if (isA[slot] < 0) isA[slot] = dynamic_cast<T*>(members.front()) ? 1 : 0;
        if (!isA[slot]) continue;
        if (count == kMaxMergedTypes) {
            // Too many classes to merge: the plain walk over everything.
            for (Component* c : components_)
                if (wanted(c))
                    if (auto* t = dynamic_cast<T*>(c))
                        if (!visit(t)) return;
            return;
        }
        lists[count] = &members;
        cursor[count] = 0;
        ++count;
    }
    for (;;) {
        int next = -1;
        for (int k = 0; k < count; ++k)
            if (cursor[k] < lists[k]->size() &&
                (next < 0 ||
                 (*lists[k])[cursor[k]]->sequence_ < (*lists[next])[cursor[next]]->sequence_))
                next = k;
        if (next < 0) return;
        Component* c = (*lists[next])[cursor[next]++];
        if (!wanted(c)) continue;
        T* t;
        if constexpr (std::is_base_of_v<Component, T>)
            t = static_cast<T*>(c);
        else
            t = dynamic_cast<T*>(c);
        if (!visit(t)) return;
    }
}

// Shortcuts on the current scene.
GameObject* CreateObject(std::string name = "GameObject", Transform* parent = nullptr);
void Destroy(GameObject* object, float delaySeconds = 0.0f);
void Destroy(Component* component);

template <class T>
T* InstantiateAs(const Template& tmpl, const Vec3& position, const Quat& rotation,
                 Transform* parent) {
    GameObject* go = Instantiate(tmpl, position, rotation, parent);
    return go ? go->GetComponent<T>() : nullptr;
}

}  // namespace engine
