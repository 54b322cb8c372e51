#pragma once
// What a pointer handler is told about a pointer event. Positions and deltas
// are screen pixels, origin bottom-left.

#include "engine/runtime/Math.h"
#include "engine/runtime/Ref.h"

namespace engine {

class GameObject;

struct PointerEventData {
    int pointerId = 0;
    // 0: the primary button or touch.
    int button = 0;
    Vec2 position{0.0f};
    // Movement since the previous drag event of this press (the press
    // position for the first one); zero for other events.
    Vec2 delta{0.0f};
    Vec2 pressPosition{0.0f};
    // True while the pointer is held.
    bool pressed = false;
    // The topmost hit object under the pointer (may be null).
    Ref<GameObject> pointerCurrentRaycast;
    // The object whose handler received the press.
    Ref<GameObject> pointerPress;
};

}  // namespace engine
