#include "engine/runtime/Scene.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

#include "engine/runtime/BlockPool.h"
#include "engine/runtime/Check.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"

namespace engine {
namespace {
Scene* gCurrent = nullptr;
std::vector<Scene*>& SceneStack() {
    static std::vector<Scene*> stack;
    return stack;
}
}  // namespace

Scene::Scene() {
    SceneStack().push_back(this);
    gCurrent = this;
    Time::Reset();
}

Scene::~Scene() {
    tearingDown_ = true;
    // Every component hears OnDisable and OnDestroy, so nothing outside the
    // scene (static channels, pools) keeps pointing into it.
    for (Component* c : std::vector<Component*>(components_)) {
        if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            c->OnDisable();
        }
    }
    // A second pass, so that all the OnDisable calls come before the first OnDestroy.
    for (Component* c : std::vector<Component*>(components_)) {
        c->StopAllRoutines();
        if (c->awoken_) c->OnDestroy();
        c->MarkRemoved();
    }
    for (auto& go : objects_) {
        for (auto& s : systems_) s->OnObjectRemoved(*go);
    }
    routines_.Clear();
    components_.clear();
    objects_.clear();
    systems_.clear();
    auto& stack = SceneStack();
    // Scenes may end in any order: with A then B created, ending A leaves B current, and ending B
    // brings A back.
    stack.erase(std::remove(stack.begin(), stack.end(), this), stack.end());
    gCurrent = stack.empty() ? nullptr : stack.back();
}

Scene& Scene::Current() {
    assert(gCurrent && "no scene exists");
    return *gCurrent;
}

Scene* Scene::CurrentOrNull() {
    return gCurrent;
}

GameObject* Scene::CreateObject(std::string name, Transform* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    // Room to remove every object at once, taken when the registry grows, so
    // that removing objects allocates nothing.
    if (dead_.capacity() < objects_.capacity()) {
        dead_.reserve(objects_.capacity());
        pendingRemoval_.reserve(objects_.capacity());
        dueRemoval_.reserve(objects_.capacity());
    }
    GameObject* go = objects_.back().get();
    go->sequence_ = nextObjectSequence_++;
    if (parent) go->transform().SetParent(parent, false);
    return go;
}

GameObject* Scene::Find(std::string_view name) const {
    for (auto& go : objects_)
        if (!go->pendingRemoval_ && go->name() == name && go->activeInHierarchy()) return go.get();
    return nullptr;
}

void Scene::RegisterComponent(Component* c) {
    components_.push_back(c);
    if (deadComponents_.capacity() < components_.capacity())
        deadComponents_.reserve(components_.capacity());
    c->sequence_ = nextSequence_++;
    const auto slot = static_cast<std::size_t>(c->typeSlot_);
    if (types_.size() <= slot) types_.resize(slot + 1);
    types_[slot].members.push_back(c);
    if (c->hooks_ & Component::kFixedUpdateHook) fixedUpdates_.push_back(c);
    if (c->hooks_ & Component::kUpdateHook) updates_.push_back(c);
    if (c->hooks_ & Component::kLateUpdateHook) lateUpdates_.push_back(c);
    GameObject& go = c->gameObject();
    if (!go.activeInHierarchy()) return;  // woken when it first becomes active
    if (buildDepth_ > 0) {
        pendingWake_.push_back(c);
        return;
    }
    WakeComponent(c);
    // Awake may have disabled or removed the component or switched its object off, so all three
    // are asked again.
    if (c->enabled_ && !c->removed_ && go.activeInHierarchy()) EnableComponent(c);
}

void Scene::WakeComponent(Component* c) {
    if (c->awoken_) return;
    // State first, hook last: QueueStart sorts by wakeOrder_, and Awake may lead back here, where
    // awoken_ stops a second call.
    c->awoken_ = true;
    c->wakeOrder_ = nextWakeOrder_++;
    QueueStart(c);
    c->Awake();
}

void Scene::EnableComponent(Component* c) {
    if (c->removed_) return;
    // A component whose turn to start came while it was disabled was dropped from the list; this
    // puts it back under its old wake order.
    if (c->awoken_ && !c->started_ && !c->startQueued_) QueueStart(c);
    if (c->enabledCalled_) return;
    c->enabledCalled_ = true;
    c->OnEnable();
}

void Scene::DisableComponent(Component* c) {
    if (!c->enabledCalled_) return;
    c->enabledCalled_ = false;
    c->OnDisable();
}

void Scene::CollectActivation(GameObject& go) {
    // The starting object is taken whatever its own flag says, since on deactivation that flag may
    // already be off. Parents come before their children.
    activationObjects_.push_back(&go);
    for (Transform* child : go.transform().children())
        if (child->gameObject().activeSelf_) CollectActivation(child->gameObject());
}

void Scene::OnHierarchyActivation(GameObject& root, bool nowActive) {
    // Hooks may (de)activate other objects; each nested call works above
    // this one's part of the shared stacks and leaves it as it found it.
    const std::size_t objectsBase = activationObjects_.size();
    // Objects whose own flag is off keep their subtree as it was.
    CollectActivation(root);
    const std::size_t objectsEnd = activationObjects_.size();
    // Indices, because nested calls can reallocate the stacks. If this call holds slots 0 to 2, a
    // nested one works from 3 up and cuts the stack back to 3.
    for (std::size_t i = objectsBase; i < objectsEnd; ++i) {
        GameObject* go = activationObjects_[i];
        // Copy: hooks may add components.
        const std::size_t compsBase = activationComponents_.size();
        for (auto& c : go->components_) activationComponents_.push_back(c.get());
        const std::size_t compsEnd = activationComponents_.size();
        for (std::size_t k = compsBase; k < compsEnd; ++k) {
            Component* c = activationComponents_[k];
            if (nowActive) {
                if (c->removed_ || !go->activeInHierarchy()) continue;
                if (buildDepth_ > 0 && !c->awoken_) {
                    pendingWake_.push_back(c);
                    continue;
                }
                WakeComponent(c);
                if (c->enabled_ && go->activeInHierarchy()) EnableComponent(c);
            } else {
                DisableComponent(c);
                // Runs for components that were already disabled too, as DisableComponent by
                // itself leaves routines going.
                c->StopAllRoutines();
            }
        }
        activationComponents_.resize(compsBase);
    }
    activationObjects_.resize(objectsBase);
}

void Scene::MarkPendingRemoval(GameObject& go) {
    go.pendingRemoval_ = true;
    for (Transform* child : go.transform().children()) MarkPendingRemoval(child->gameObject());
}

void Scene::CollectDead(GameObject& go) {
    go.pendingRemoval_ = true;
    go.collectedDead_ = true;
    dead_.push_back(&go);
    for (Transform* child : go.transform().children()) CollectDead(child->gameObject());
}

void Scene::Destroy(GameObject* object, float delaySeconds) {
    if (!object || !object->alive()) return;
    if (delaySeconds <= 0.0f) MarkPendingRemoval(*object);
    QueueRemoval(Ref<GameObject>(object), Ref<Component>(),
                 Time::preciseTime() + std::max(delaySeconds, 0.0f));
}

void Scene::Destroy(Component* component) {
    if (!component || !component->alive() || component->removed_) return;
    component->removed_ = true;
    QueueRemoval(Ref<GameObject>(), Ref<Component>(component), Time::preciseTime());
}

namespace {
// Heap order for the pending removals: the top is the earliest, of equal
// times the first asked for.
template <class P>
bool DueLater(const P& a, const P& b) {
    return a.atTime != b.atTime ? a.atTime > b.atTime : a.order > b.order;
}
}  // namespace

void Scene::QueueRemoval(Ref<GameObject> object, Ref<Component> component, double atTime) {
    pendingRemoval_.push_back(
        {std::move(object), std::move(component), atTime, nextRemovalOrder_++});
    std::push_heap(pendingRemoval_.begin(), pendingRemoval_.end(), DueLater<PendingRemoval>);
}

GameObject* Scene::Instantiate(const Template& tmpl, const Vec3& position, const Quat& rotation,
                               Transform* parent, bool keepTemplatePose) {
    if (!PD_CHECK_DATA(tmpl, "cannot copy a template that is not assigned")) return nullptr;
    ++buildDepth_;
    ++templateCopies_;
    GameObject* root = CreateObject(tmpl.name());
    if (tmpl.recipe()) tmpl.recipe()(*root);
    if (parent) root->transform().SetParent(parent, false);
    if (!keepTemplatePose) root->transform().SetPositionAndRotation(position, rotation);
    --buildDepth_;
    if (buildDepth_ == 0) {
        // Wake the copy only now, so every component finds the whole
        // hierarchy and its placement in Awake.
        // The list walked is set apart (an Awake may copy another template,
        // which fills pendingWake_ anew); the two lists trade places, so both
        // keep their room from copy to copy.
        std::vector<Component*> wake;
        wake.swap(wakeSpare_);
        wake.swap(pendingWake_);
        for (Component* c : wake) {
            if (!c->alive() || c->removed_ || !c->gameObject().activeInHierarchy()) continue;
            WakeComponent(c);
            if (c->enabled_ && c->gameObject().activeInHierarchy()) EnableComponent(c);
        }
        wake.clear();
        if (wakeSpare_.capacity() < wake.capacity()) wakeSpare_.swap(wake);
        BlockPool::KeepHeadroom();
        routines_.KeepHeadroom();
        for (const auto& s : systems_) s->KeepHeadroom();
    }
    return root;
}

void Scene::QueueStart(Component* c) {
    c->startQueued_ = true;
    auto byWake = [](const Component* x, const Component* y) {
        return x->wakeOrder_ < y->wakeOrder_;
    };
    // A pass under way starts everything woken before it that is enabled on
    // an active object when its turn comes: one woken after the component
    // being started joins the pass at its place, an earlier one the next pass.
    if (startPassRunning_ && c->wakeOrder_ < startPassLimit_ &&
        c->wakeOrder_ > startRunning_[startCursor_]->wakeOrder_) {
        // With wake orders 3, 7, 9 in the pass, 3 being started and a limit of 12, a component of
        // order 8 goes between 7 and 9. Order 2 is already past and order 12 was woken during the
        // pass, so both wait for the next one.
        const auto first = startRunning_.begin() + static_cast<std::ptrdiff_t>(startCursor_ + 1);
        startRunning_.insert(std::upper_bound(first, startRunning_.end(), c, byWake), c);
        return;
    }
    pendingStart_.insert(std::upper_bound(pendingStart_.begin(), pendingStart_.end(), c, byWake),
                         c);
}

void Scene::RunPendingStarts() {
    if (pendingStart_.empty() || startPassRunning_) return;
    startRunning_.swap(pendingStart_);  // pendingStart_ is empty now
    startPassRunning_ = true;
    // Anything woken from here on gets this number or a higher one and so falls outside the pass.
    startPassLimit_ = nextWakeOrder_;
    for (startCursor_ = 0; startCursor_ < startRunning_.size(); ++startCursor_) {
        Component* c = startRunning_[startCursor_];
        if (!c->alive() || c->removed_) continue;
        // Cleared before the check, or EnableComponent would take a skipped component for still
        // queued and not queue it again.
        c->startQueued_ = false;
        if (!ActiveAndEnabled(c)) continue;  // queued again by its next OnEnable
        c->started_ = true;
        c->Start();
    }
    startRunning_.clear();
    startPassRunning_ = false;
}

void Scene::RunFixedStep() {
    Time::BeginFixedStep();
    RunPendingStarts();
    // By index up to the count at the start: components added by the hooks
    // get their first call in the next step.
    const std::size_t n = fixedUpdates_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = fixedUpdates_[i];
        if (c->started_ && ActiveAndEnabled(c)) c->FixedUpdate();
    }
    routines_.RunFixedStep();
    // By index: a system may be added while the systems run (the first
    // tween made from a contact callback adds the tween system).
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->FixedStep();
    Time::EndFixedStep();
}

void Scene::Frame(float realDeltaSeconds, bool render) {
    Time::BeginFrame(realDeltaSeconds);
    RunPendingStarts();

    // Fixed steps from the accumulated scaled time. The frame's scaled time
    // is capped by maximumDeltaTime, which bounds the catch-up.
    const float step = Time::fixedDeltaTime();
    // For a maximum of 0.25, a time scale of 2 and a step of 0.0625 this is 8 + 1 = 9 steps; the
    // extra one allows for time carried over from the last frame. Scales below 1 count as 1.
    const int maxSteps =
        std::max(1, static_cast<int>(std::ceil(Time::maximumDeltaTime() *
                                               std::max(Time::timeScale(), 1.0f) / step)) +
                        1);
    fixedAccumulator_ += Time::deltaTime();
    int steps = 0;
    // The tolerance keeps a sum that rounding left just under a step from slipping a frame; it can
    // take the remainder slightly below zero, which is set to 0 afterwards. With a step of 0.02, a
    // frame of 0.05 runs 2 steps and carries 0.01.
    while (fixedAccumulator_ + 1e-6f >= step && steps < maxSteps) {
        RunFixedStep();
        fixedAccumulator_ -= step;
        ++steps;
    }
    if (fixedAccumulator_ > step) fixedAccumulator_ = step;  // never spiral
    if (fixedAccumulator_ < 0.0f) fixedAccumulator_ = 0.0f;
    lastFixedSteps_ = steps;

    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->Input();

    // Run again, so that what the physics steps and input created has had its Start before the
    // Update hooks.
    RunPendingStarts();
    std::size_t n = updates_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = updates_[i];
        if (c->started_ && ActiveAndEnabled(c)) c->Update();
    }
    routines_.RunFrame();
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->Update();
    // A component made during Update is in this list already, but started_ holds it back until the
    // next frame's start pass.
    n = lateUpdates_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = lateUpdates_[i];
        if (c->started_ && ActiveAndEnabled(c)) c->LateUpdate();
    }

    if (render)
        for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->Render();

    RemovePending(false);
}

void Scene::Advance(float seconds, float frameSeconds) {
    int frames = static_cast<int>(std::lround(seconds / frameSeconds));
    for (int i = 0; i < frames; ++i) Frame(frameSeconds);
}

void Scene::DestroyComponentNow(Component* c) {
    DisableComponent(c);
    c->StopAllRoutines();
    if (c->awoken_) c->OnDestroy();
}

void Scene::RemovePending(bool force) {
    // Removal hooks may mark more objects; those go in the same pass.
    for (int guard = 0; guard < 16 && !pendingRemoval_.empty(); ++guard) {
        // Delayed removals wait here for many frames: nothing to do before
        // the earliest is due.
        const double now = Time::preciseTime();
        if (!force && now < pendingRemoval_.front().atTime) return;
        CollectDueRemovals(now, force);
        RunRemovalHooks();
        // Mark everything first, compact the registries while every object
        // is still allocated, then unlink and free.
        MarkDead();
        CompactRegistries();
        FreeDead();
    }
}

// The due ones leave the heap and are collected (objects with their
// subtrees into dead_, lone components into deadComponents_) in the order
// they were asked for; the rest stay.
void Scene::CollectDueRemovals(double now, bool force) {
    dead_.clear();
    deadComponents_.clear();
    dueRemoval_.clear();
    while (!pendingRemoval_.empty() && (force || pendingRemoval_.front().atTime <= now)) {
        std::pop_heap(pendingRemoval_.begin(), pendingRemoval_.end(), DueLater<PendingRemoval>);
        dueRemoval_.push_back(std::move(pendingRemoval_.back()));
        pendingRemoval_.pop_back();
    }
    std::sort(dueRemoval_.begin(), dueRemoval_.end(),
              [](const PendingRemoval& a, const PendingRemoval& b) { return a.order < b.order; });
    for (const PendingRemoval& p : dueRemoval_) {
        if (GameObject* go = p.object.get()) {
            if (!go->collectedDead_) CollectDead(*go);  // else in dead_ already
        } else if (Component* c = p.component.get()) {
            deadComponents_.push_back(c);
        }
    }
    dueRemoval_.clear();
}

// Disable, then destroy, in hierarchy order; then the systems hear of it.
void Scene::RunRemovalHooks() {
    for (GameObject* go : dead_)
        for (auto& c : go->components_) DisableComponent(c.get());
    for (GameObject* go : dead_)
        for (auto& c : go->components_) {
            c->StopAllRoutines();
            if (c->awoken_ && !c->removed_) c->OnDestroy();
            c->removed_ = true;
        }
    for (Component* c : deadComponents_) DestroyComponentNow(c);
    for (GameObject* go : dead_)
        for (auto& s : systems_) s->OnObjectRemoved(*go);
}

void Scene::MarkDead() {
    auto markType = [this](Component* c) {
        types_[static_cast<std::size_t>(c->typeSlot_)].dirty = true;
    };
    for (Component* c : deadComponents_) c->MarkRemoved(), markType(c);
    for (GameObject* go : dead_) {
        go->MarkRemoved();
        for (auto& c : go->components_) c->MarkRemoved(), markType(c.get());
    }
}

// The registries are in creation order and removal keeps that order, so
// every dead entry lies at or after the earliest dead one: the live part
// before it, most of a long-lived scene, is skipped by a binary search
// instead of being visited entry by entry.
void Scene::CompactRegistries() {
    std::uint64_t firstDead = std::numeric_limits<std::uint64_t>::max();
    for (Component* c : deadComponents_) firstDead = std::min(firstDead, c->sequence_);
    for (GameObject* go : dead_)
        for (auto& c : go->components_) firstDead = std::min(firstDead, c->sequence_);
    auto eraseDead = [firstDead](std::vector<Component*>& list) {
        auto from = std::partition_point(
            list.begin(), list.end(), [&](const Component* c) { return c->sequence_ < firstDead; });
        list.erase(std::remove_if(from, list.end(), [](Component* c) { return !c->alive(); }),
                   list.end());
    };
    auto gone = [](Component* c) { return !c->alive(); };
    eraseDead(components_);
    eraseDead(fixedUpdates_);
    eraseDead(updates_);
    eraseDead(lateUpdates_);
    for (TypeList& t : types_)
        if (t.dirty) {
            eraseDead(t.members);
            t.dirty = false;
        }
    std::erase_if(pendingStart_, gone);
    std::erase_if(pendingWake_, gone);
}

// Lone components leave their objects, dead objects their live parents;
// then the objects are freed (after the earliest dead one, as above).
void Scene::FreeDead() {
    for (Component* c : deadComponents_) {
        auto& list = c->gameObject_->components_;
        list.erase(
            std::remove_if(list.begin(), list.end(),
                           [&](const std::unique_ptr<Component>& u) { return u.get() == c; }),
            list.end());
    }
    std::uint64_t firstDeadObject = std::numeric_limits<std::uint64_t>::max();
    for (GameObject* go : dead_) {
        firstDeadObject = std::min(firstDeadObject, go->sequence_);
        Transform& t = go->transform();
        if (t.parent_ && t.parent_->gameObject().alive()) t.parent_->DetachChild(&t);
    }
    auto firstObject = std::partition_point(
        objects_.begin(), objects_.end(),
        [&](const std::unique_ptr<GameObject>& g) { return g->sequence_ < firstDeadObject; });
    objects_.erase(std::remove_if(firstObject, objects_.end(),
                                  [](const std::unique_ptr<GameObject>& g) { return !g->alive(); }),
                   objects_.end());
    dead_.clear();
    deadComponents_.clear();
}

GameObject* CreateObject(std::string name, Transform* parent) {
    return Scene::Current().CreateObject(std::move(name), parent);
}
void Destroy(GameObject* object, float delaySeconds) {
    Scene::Current().Destroy(object, delaySeconds);
}
void Destroy(Component* component) {
    Scene::Current().Destroy(component);
}

GameObject* Instantiate(const Template& tmpl, const Vec3& position, const Quat& rotation,
                        Transform* parent) {
    return Scene::Current().Instantiate(tmpl, position, rotation, parent, false);
}
GameObject* Instantiate(const Template& tmpl, Transform* parent) {
    // The pose given here is not used, because the last argument keeps the one from the template.
    return Scene::Current().Instantiate(tmpl, Vec3(0.0f), Quat(1, 0, 0, 0), parent, true);
}

const std::string& Template::name() const {
    // Static, as the name is returned by reference and has to outlive the call.
    static const std::string empty;
    return data_ ? data_->name : empty;
}

}  // namespace engine
