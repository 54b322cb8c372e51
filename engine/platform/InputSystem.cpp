/*
 * Gives a scene one system that starts its pointer frame, with Ensure reusing one already present.
 */
#include "engine/platform/InputSystem.h"

#include "engine/platform/Input.h"

namespace engine {

InputSystem& InputSystem::Ensure(Scene& scene) {
    if (auto* s = scene.GetSystem<InputSystem>()) return *s;
    return scene.AddSystem<InputSystem>();
}

void InputSystem::Input() {
    engine::Input::BeginFrame();
}

}  // namespace engine
