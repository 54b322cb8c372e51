/*
 * Start looks up the main camera once and hands its object to a routine that sets this object's
 * rotation each frame.
 */
#include "stickmen/AlwaysLookAt.h"

#include "engine/render/Camera.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Transform.h"
#include "stickmen/Utils.h"

void AlwaysLookAt::Start() {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) {
        target.reset();
        engine::Log::Error("AlwaysLookAt: no main camera in the scene; the object will not turn",
                           this);
        return;
    }
    target = &camera->gameObject();
    StartRoutine("LookAtRoutine", LookAtRoutine());
}

engine::Routine AlwaysLookAt::LookAtRoutine() {
    // The reference turns empty when the camera's object is destroyed, which ends the routine; the
    // camera is not looked up again.
    while (target) {
        engine::Transform& self = transform();
        self.SetRotation(Utils::LookAt(self.position(), target->transform().position(), false));
        co_await engine::NextFrame();
    }
}
