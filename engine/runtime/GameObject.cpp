#include "engine/runtime/GameObject.h"

#include "engine/runtime/Check.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name)
    : scene_(scene), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() {
    MarkRemoved();
    for (auto& c : components_) c->MarkRemoved();
}

void GameObject::SetLayer(int layer) {
    PD_CHECK_USE(layer >= 0 && layer < 32, "GameObject::SetLayer: layer {} is out of range 0..31",
                 layer);
    layer_ = layer;
}

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (!t->gameObject().activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    bool was = activeInHierarchy();
    activeSelf_ = active;
    bool now = activeInHierarchy();
    if (was != now) scene_.OnHierarchyActivation(*this, now);
}

void GameObject::OnParentChanged(bool wasActive) {
    bool now = activeInHierarchy();
    if (wasActive != now) scene_.OnHierarchyActivation(*this, now);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->gameObject_ = this;
    components_.push_back(std::move(component));
    scene_.RegisterComponent(c);
}

void GameObject::VisitTree(bool includeInactive,
                           const std::function<bool(const GameObject&)>& visit) const {
    if (!includeInactive && !activeInHierarchy()) return;
    VisitTreeImpl(includeInactive, visit);
}

bool GameObject::VisitTreeImpl(bool includeInactive,
                               const std::function<bool(const GameObject&)>& visit) const {
    if (!includeInactive && !activeSelf_) return true;
    if (!visit(*this)) return false;
    for (Transform* child : transform_.children())
        if (!child->gameObject().VisitTreeImpl(includeInactive, visit)) return false;
    return true;
}

}  // namespace engine
