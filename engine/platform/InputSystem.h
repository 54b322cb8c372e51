#pragma once
// Turns the queued pointer events into the frame's pointer state in the
// scene's input phase (Input::BeginFrame). Add it before any system that
// reads the pointer in the same phase (the UI's event system).

#include "engine/runtime/Scene.h"

namespace engine {

class InputSystem : public SceneSystem {
public:
    // The scene's input system, added when it has none.
    static InputSystem& Ensure(Scene& scene);
    void Input() override;
};

}  // namespace engine
