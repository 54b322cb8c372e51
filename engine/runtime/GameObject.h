#pragma once
// Scene objects: name, tag, layer, active flag, transform and components.
// The scene owns them; refer to one that may be removed through Ref<>.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/runtime/Component.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Transform.h"

namespace engine {

class Scene;

class GameObject : public Object {
public:
    // Pooled, so that the list of a template copy's object takes the storage
    // of a removed one's.
    using ComponentList =
        std::vector<std::unique_ptr<Component>, BlockPool::Allocator<std::unique_ptr<Component>>>;

    GameObject(Scene& scene, std::string name);
    ~GameObject() override;

    Scene& scene() const { return scene_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    // Layer 0..31; outside that is a misuse check (engine/runtime/Check.h).
    void SetLayer(int layer);

    // Own flag, and active in the hierarchy (this and every parent active).
    bool activeSelf() const { return activeSelf_; }
    // Kept up to date by SetActive and SetParent, so reading it is free.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    // Marked for removal (removed at the end of the frame or after its delay).
    bool pendingRemoval() const { return pendingRemoval_; }

    // Adds a component. `init` runs before Awake, so authored values are in
    // place when the component wakes. Awake and OnEnable run at once on an
    // active object (deferred inside a template copy until it is built).
    template <class T, class Init>
    T* AddComponent(Init&& init) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>();
        T* raw = owned.get();
        raw->hooks_ = Component::HooksOf<T>();
        raw->typeSlot_ = Component::TypeSlotOf<T>();
        init(*raw);
        Attach(std::move(owned));
        return raw;
    }
    template <class T>
    T* AddComponent() {
        return AddComponent<T>([](T&) {});
    }

    // First component of type T on this object (removed ones excluded).
    // A final class is recognised by its class slot, with no dynamic_cast.
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (!c->removed_)
                if (auto* t = As<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (!c->removed_)
                if (auto* t = As<T>(c.get())) out.push_back(t);
        return out;
    }
    // Depth first over this object and its descendants; inactive objects
    // only when asked (an inactive object hides its subtree).
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        VisitTree(includeInactive, [&](const GameObject& go) {
            if (!found) found = go.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        ForEachComponentInChildren<T>(includeInactive, [&](T* t) { out.push_back(t); });
        return out;
    }
    // The same walk without building a list: `visit(T*)` for each, in the
    // order GetComponentsInChildren gives. `visit` must not add components
    // or children to the tree being walked.
    template <class T, class Visit>
    void ForEachComponentInChildren(bool includeInactive, Visit&& visit) const {
        VisitTree(includeInactive, [&visit](const GameObject& go) {
            for (const auto& c : go.components_)
                if (!c->removed_)
                    if (auto* t = As<T>(c.get())) visit(t);
            return true;
        });
    }
    // This object or the nearest parent carrying a T.
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent())
            if (auto* c = t->gameObject().GetComponent<T>()) return c;
        return nullptr;
    }

    const ComponentList& components() const { return components_; }

    // Visits this object and its descendants depth first; the visitor
    // returns false to stop.
    void VisitTree(bool includeInactive, const std::function<bool(const GameObject&)>& visit) const;

private:
    friend class Scene;
    friend class Component;
    friend class Transform;
    template <class T>
    static T* As(Component* c) {
        if constexpr (std::is_final_v<T> && std::is_base_of_v<Component, T>)
            return c->typeSlot_ == Component::TypeSlotOf<std::remove_cv_t<T>>() ? static_cast<T*>(c)
                                                                                : nullptr;
        else
            return dynamic_cast<T*>(c);
    }
    void OnParentChanged(bool wasActive);
    // Recomputes the cached hierarchy flag of this object and its subtree
    // from the parent's (already current) flag.
    void RefreshActiveInHierarchy();
    void Attach(std::unique_ptr<Component> component);
    bool VisitTreeImpl(bool includeInactive,
                       const std::function<bool(const GameObject&)>& visit) const;

    Scene& scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;  // activeSelf_ here and on every parent
    bool pendingRemoval_ = false;
    bool collectedDead_ = false;  // in the scene's removal pass under way
    std::uint64_t sequence_ = 0;  // creation order in the scene
    Transform transform_;
    ComponentList components_;
};

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
}

}  // namespace engine
