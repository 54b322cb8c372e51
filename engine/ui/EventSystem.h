#pragma once
// Routes raw pointer events to the UI of one scene. The target of an event
// is the topmost (drawn last) active object under the pointer that carries
// an enabled Graphic with raycastTarget on; the event goes to the first
// handler on that object or its parents (PointerHandlers.h). A Graphic with
// raycastTarget off is transparent to the pointer; an inactive object, a
// disabled graphic or handler gets nothing.
//
// Per pointer: down picks the press, click and drag receivers; every move
// while pressed is one drag with the delta since the previous drag; up goes
// to the press receiver, then click if released over the same click
// receiver, then exit for everything the pointer was over.

#include <unordered_map>
#include <vector>

#include "engine/platform/Input.h"
#include "engine/runtime/Ref.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

class Canvas;
class Component;
class GameObject;
class Scene;

class EventSystem {
public:
    explicit EventSystem(Scene& scene) : scene_(scene) {}

    // The object hit at `position` (pixels, bottom-left origin), or null.
    GameObject* Raycast(Vec2 position) const;

    // Routes events in order.
    void Process(const std::vector<PointerEvent>& events);
    void Process(const PointerEvent& event);
    // Ends every press and hover without a click: up to press receivers,
    // exit to everything hovered.
    void CancelAll();

    // True when the pointer is over a hit object of the UI.
    bool IsPointerOverUi(int pointerId = 0) const;
    // True while the pointer is held after a press the UI saw.
    bool IsPressed(int pointerId = 0) const;

private:
    struct PointerState {
        PointerEventData data;
        Ref<Component> pressReceiver;
        Ref<Component> clickReceiver;
        Ref<Component> dragReceiver;
        Ref<GameObject> hoverTarget;
        std::vector<Ref<GameObject>> hovered;  // hoverTarget and its parents
        // Storage kept for the next hover change (see UpdateHover).
        std::vector<Ref<GameObject>> spareChain, spareOld;
        Vec2 lastDragPosition{0.0f};
    };

    void UpdateHover(PointerState& state, GameObject* target);
    void Release(PointerState& state, bool allowClick);

    Scene& scene_;
    std::unordered_map<int, PointerState> pointers_;
    // Root canvases of the current hit test, kept to reuse the storage.
    mutable std::vector<Canvas*> roots_;
};

}  // namespace engine
