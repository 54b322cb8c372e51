/*
 * Keeps an object's cached hierarchy-active flag in step with its own flag and its parents', and
 * passes changes on to the scene. SetActive and OnParentChanged both refresh the flag through the
 * subtree first and then report to the scene once, for the object where the change started. Attach
 * takes ownership of a component and registers it, and VisitTree is the depth-first walk behind
 * the child lookups in the header.
 */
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

void GameObject::RefreshActiveInHierarchy() {
    const Transform* parent = transform_.parent();
    const bool now = activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
    if (now == activeInHierarchy_) return;  // the subtree below agrees already
    activeInHierarchy_ = now;
    for (Transform* child : transform_.children()) child->gameObject().RefreshActiveInHierarchy();
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    const bool was = activeInHierarchy_;
    activeSelf_ = active;
    RefreshActiveInHierarchy();
    // Turning on a child under an inactive parent changes activeSelf_ only, so the scene is not
    // told.
    if (was != activeInHierarchy_) scene_.OnHierarchyActivation(*this, activeInHierarchy_);
}

void GameObject::OnParentChanged(bool wasActive) {
    RefreshActiveInHierarchy();
    if (wasActive != activeInHierarchy_) scene_.OnHierarchyActivation(*this, activeInHierarchy_);
    scene_.OnHierarchyChanged(*this, nullptr);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->gameObject_ = this;
    components_.push_back(std::move(component));
    scene_.RegisterComponent(c);
    scene_.OnHierarchyChanged(*this, c);
}

void GameObject::VisitTree(bool includeInactive,
                           const std::function<bool(const GameObject&)>& visit) const {
    // Only the starting object needs the full hierarchy flag; below it the walk has come through
    // active objects, so VisitTreeImpl tests activeSelf_ alone.
    if (!includeInactive && !activeInHierarchy()) return;
    VisitTreeImpl(includeInactive, visit);
}

bool GameObject::VisitTreeImpl(bool includeInactive,
                               const std::function<bool(const GameObject&)>& visit) const {
    // Returning true skips this subtree but lets the walk go on to the siblings.
    if (!includeInactive && !activeSelf_) return true;
    if (!visit(*this)) return false;
    for (Transform* child : transform_.children())
        if (!child->gameObject().VisitTreeImpl(includeInactive, visit)) return false;
    return true;
}

}  // namespace engine
