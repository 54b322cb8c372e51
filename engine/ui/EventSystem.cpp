/*
 * Turns raw pointer events into enter, exit, down, drag, up and click calls on UI components, with
 * separate state for each pointer id. Process raycasts to find the object under the pointer,
 * updates the hover chain, and on a press stores the receivers that later moves and the release
 * will use. Release ends a press for a normal up, a lost up and a cancel alike, and only the
 * normal up may click. Handlers can change the UI or re-enter this code, so state is updated
 * before they are called and receivers are held as Ref and checked again on delivery.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandlers.h"

namespace engine {

namespace {

// First enabled component implementing H on `go` or its nearest parent.
template <class H>
Component* FindHandler(GameObject* go) {
    // The nearest object wins, and on one object the first match in component order; disabled
    // components are passed over, so the search goes on to the parents.
    for (Transform* t = go ? &go->transform() : nullptr; t; t = t->parent())
        for (const auto& owned : t->gameObject().components()) {
            Component* c = owned.get();
            if (!c->pendingRemoval() && c->isActiveAndEnabled() && dynamic_cast<H*>(c)) return c;
        }
    return nullptr;
}

// Calls `fn` on every live, active and enabled component of `go` that
// implements H. By index: a handler may add components.
template <class H, class F>
void ForEachHandler(GameObject& go, F&& fn) {
    const auto& components = go.components();
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i].get();
        if (c->pendingRemoval() || !c->isActiveAndEnabled()) continue;
        if (auto* h = dynamic_cast<H*>(c)) fn(*h);
    }
}

// Calls `fn` on the receiver if it still exists, is active and enabled.
template <class H, class F>
void Deliver(const Ref<Component>& receiver, F&& fn) {
    // The receiver may have been chosen several events ago, as for a drag, so its state is tested
    // at the moment of the call.
    Component* c = receiver.get();
    if (!c || !c->isActiveAndEnabled()) return;
    if (auto* h = dynamic_cast<H*>(c)) fn(*h);
}

bool Contains(const std::vector<Ref<GameObject>>& chain, const Ref<GameObject>& go) {
    return std::find(chain.begin(), chain.end(), go) != chain.end();
}

}  // namespace

GameObject* EventSystem::Raycast(Vec2 position) const {
    GameObject* hit = nullptr;
    // Refills the shared scratch list, which is why it is mutable in a const method.
    Canvas::RootCanvases(scene_, roots_);
    for (Canvas* canvas : roots_) {
        canvas->Traverse([&](GameObject& go, const UiLayout& layout) {
            // A miss and a hit return the same value, so the walk goes on either way and a later
            // object can replace the hit.
            if (!layout.rect.Contains(position)) return true;
            for (const auto& owned : go.components()) {
                const auto* g = dynamic_cast<const Graphic*>(owned.get());
                if (g && !g->pendingRemoval() && g->enabled() && g->raycastTarget) {
                    hit = &go;  // later in draw order means on top
                    break;
                }
            }
            return true;
        });
    }
    return hit;
}

void EventSystem::UpdateHover(PointerState& state, GameObject* target) {
    // Moving within the same target sends no enter or exit.
    if (state.hoverTarget == Ref<GameObject>(target)) return;
    // The lists are the pointer's own, reused from one change to the next,
    // so hovering allocates nothing once they have grown. The handlers run
    // over local lists: one that moves the pointer again (re-entering here)
    // finds the spare lists taken and simply uses new ones.
    std::vector<Ref<GameObject>> chain = std::move(state.spareChain);
    std::vector<Ref<GameObject>> old = std::move(state.spareOld);
    chain.clear();
    old.clear();
    // Ordered from the target up to its root, so enter and exit reach the child before its
    // parents.
    for (Transform* t = target ? &target->transform() : nullptr; t; t = t->parent())
        chain.emplace_back(&t->gameObject());
    old.swap(state.hovered);
    // Stored before any handler runs, so a handler that queries or moves this pointer sees the new
    // target.
    state.hovered.assign(chain.begin(), chain.end());
    state.hoverTarget = Ref<GameObject>(target);
    for (const Ref<GameObject>& go : old) {
        // Objects in both chains hear nothing. Going from button A to button B inside panel P, old
        // is {A, P} and chain is {B, P}: A gets exit, B gets enter, P gets neither.
        if (!go || Contains(chain, go)) continue;
        ForEachHandler<PointerExitHandler>(
            *go, [&](PointerExitHandler& h) { h.OnPointerExit(state.data); });
    }
    for (const Ref<GameObject>& go : chain) {
        if (!go || Contains(old, go)) continue;
        ForEachHandler<PointerEnterHandler>(
            *go, [&](PointerEnterHandler& h) { h.OnPointerEnter(state.data); });
    }
    chain.clear();
    old.clear();
    // Hands the emptied vectors back with their capacity for the next change.
    state.spareChain = std::move(chain);
    state.spareOld = std::move(old);
}

void EventSystem::Release(PointerState& state, bool allowClick) {
    PointerEventData& data = state.data;
    // Cleared before the handlers run, so IsPressed is already false inside up and click.
    data.pressed = false;
    data.delta = Vec2(0.0f);
    GameObject* hit = allowClick ? Raycast(data.position) : nullptr;
    data.pointerCurrentRaycast = Ref<GameObject>(hit);
    // Copied out and reset first, so a handler that re-enters finds no receivers left and cannot
    // deliver the same press twice.
    const Ref<Component> press = state.pressReceiver;
    const Ref<Component> click = state.clickReceiver;
    state.pressReceiver.reset();
    state.clickReceiver.reset();
    state.dragReceiver.reset();
    if (press) {
        // Searched again from the press receiver's object, because that receiver may be a click
        // handler that does not implement up.
        if (Component* up = FindHandler<PointerUpHandler>(&press->gameObject()))
            Deliver<PointerUpHandler>(Ref<Component>(up),
                                      [&](PointerUpHandler& h) { h.OnPointerUp(data); });
    }
    // Compares the resolved handlers, not the objects hit: pressing a button's icon and releasing
    // on its caption still clicks if both lead to the same component. With nothing hit the search
    // yields null, which never equals a live click receiver.
    if (allowClick && click && click.get() == FindHandler<PointerClickHandler>(hit))
        Deliver<PointerClickHandler>(click,
                                     [&](PointerClickHandler& h) { h.OnPointerClick(data); });
    // A lifted finger is over nothing.
    UpdateHover(state, nullptr);
    // Kept until now so that the up, click and exit handlers can still read which object was
    // pressed.
    data.pointerPress.reset();
}

void EventSystem::Process(const std::vector<PointerEvent>& events) {
    for (const PointerEvent& e : events) Process(e);
}

void EventSystem::Process(const PointerEvent& e) {
    // Creates the state on a pointer's first event. References into an unordered_map survive
    // rehashing, so this one stays valid if a handler introduces another pointer.
    PointerState& state = pointers_[e.pointerId];
    PointerEventData& data = state.data;
    data.pointerId = e.pointerId;
    switch (e.type) {
        case PointerEventType::Down: {
            if (data.pressed) Release(state, false);  // a press whose release was lost
            data.position = data.pressPosition = e.position;
            data.delta = Vec2(0.0f);
            data.pressed = true;
            GameObject* hit = Raycast(e.position);
            data.pointerCurrentRaycast = Ref<GameObject>(hit);
            // A touch can start without any earlier move, so its enter events are sent here, ahead
            // of down.
            UpdateHover(state, hit);
            // Receivers are chosen before any handler runs, so a down handler
            // that changes the UI does not redirect its own press.
            Component* down = FindHandler<PointerDownHandler>(hit);
            Component* click = FindHandler<PointerClickHandler>(hit);
            state.dragReceiver = Ref<Component>(FindHandler<DragHandler>(hit));
            state.clickReceiver = Ref<Component>(click);
            // Falling back to the click handler gives pointerPress an object, and Release a place
            // to search for an up handler, when nothing implements down.
            state.pressReceiver = Ref<Component>(down ? down : click);
            state.lastDragPosition = e.position;
            data.pointerPress =
                state.pressReceiver ? Ref<GameObject>(&state.pressReceiver->gameObject()) : nullptr;
            Deliver<PointerDownHandler>(Ref<Component>(down),
                                        [&](PointerDownHandler& h) { h.OnPointerDown(data); });
            break;
        }
        case PointerEventType::Move: {
            data.position = e.position;
            GameObject* hit = Raycast(e.position);
            data.pointerCurrentRaycast = Ref<GameObject>(hit);
            UpdateHover(state, hit);
            // The drag goes to the receiver picked at the press, wherever the pointer is now. A
            // press at (10, 10) followed by two moves to (14, 10) gives one drag of (4, 0), as the
            // second delta is zero.
            if (data.pressed && state.dragReceiver) {
                const Vec2 delta = e.position - state.lastDragPosition;
                if (delta != Vec2(0.0f)) {
                    // Advanced before the call, so a handler that re-enters does not receive the
                    // same distance again.
                    state.lastDragPosition = e.position;
                    data.delta = delta;
                    Deliver<DragHandler>(state.dragReceiver,
                                         [&](DragHandler& h) { h.OnDrag(data); });
                    data.delta = Vec2(0.0f);
                }
            }
            break;
        }
        case PointerEventType::Up: {
            // After CancelAll the real release still arrives; with the press already ended it is
            // dropped.
            if (!data.pressed) break;
            data.position = e.position;
            Release(state, true);
            break;
        }
    }
}

void EventSystem::CancelAll() {
    for (auto& [id, state] : pointers_) {
        if (state.data.pressed)
            Release(state, false);
        else
            UpdateHover(state, nullptr);
    }
}

bool EventSystem::IsPointerOverUi(int pointerId) const {
    // Uses find instead of operator[], so asking about an unknown pointer returns false without
    // creating state for it.
    auto it = pointers_.find(pointerId);
    return it != pointers_.end() && static_cast<bool>(it->second.hoverTarget);
}

bool EventSystem::IsPressed(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it != pointers_.end() && it->second.data.pressed;
}

}  // namespace engine
