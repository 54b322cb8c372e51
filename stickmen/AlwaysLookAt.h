#pragma once
// Turns its object every frame so that the object's forward axis points
// along the line from the main camera through the object (billboard-style
// labels and effects).

#include "engine/runtime/Component.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Routine.h"

class AlwaysLookAt : public engine::Component {
public:
    // The object whose position the rotation is computed from; set to the
    // main camera's object on Start, replacing any earlier value.
    engine::Ref<engine::GameObject> target;

    // Takes the main camera as target and starts "LookAtRoutine". Without a
    // main camera it logs an error and does not turn.
    void Start() override;

private:
    // Once at once, then once per frame while the target exists.
    engine::Routine LookAtRoutine();
};
