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

#include <functional>
#include <memory>
#include <string>
#include <string_view>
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
        for (Component* c : components_)
            if (!c->removed_ && (includeInactive || c->gameObject().activeInHierarchy()))
                if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Component* c : components_)
            if (!c->removed_ && (includeInactive || c->gameObject().activeInHierarchy()))
                if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
        return out;
    }
    // First active object with this name, or nullptr.
    GameObject* Find(std::string_view name) const;
    // Every object, in creation order.
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    std::size_t objectCount() const { return objects_.size(); }

    // Runs one whole frame with this much real time elapsed.
    void Frame(float realDeltaSeconds);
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

    // Components in creation order (removed ones stay until the end of the
    // frame, flagged).
    const std::vector<Component*>& components() const { return components_; }

private:
    friend class GameObject;
    friend class Component;

    void RegisterComponent(Component* c);
    void WakeComponent(Component* c);
    void EnableComponent(Component* c);
    void DisableComponent(Component* c);
    void OnHierarchyActivation(GameObject& go, bool nowActive);
    void RunPendingStarts();
    void RunFixedStep();
    void RemovePending(bool force);
    void DestroyNow(GameObject* go);
    void DestroyComponentNow(Component* c);

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;
    std::vector<Component*> pendingStart_;
    std::vector<Component*> pendingWake_;  // woken after a template copy is built
    int buildDepth_ = 0;
    struct PendingRemoval {
        Ref<GameObject> object;
        Ref<Component> component;
        float atTime;
    };
    std::vector<PendingRemoval> pendingRemoval_;
    std::vector<std::unique_ptr<SceneSystem>> systems_;
    RoutineScheduler routines_;
    float fixedAccumulator_ = 0.0f;
    int lastFixedSteps_ = 0;
    bool tearingDown_ = false;
};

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
