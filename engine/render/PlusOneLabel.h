#pragma once
// The "+1" label shown over a stickman that joins a side: a camera-facing
// sprite with the text "+1", animated by an Animator with the states
// "Hidden" (default) and "PlusOne" (pops up, rises and fades). Colour it
// through the sprite renderer (its colour or property block "_Color").

#include "engine/render/AnimatorController.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/Math.h"

namespace engine {

class GameObject;

class PlusOneLabel final : public Component {
public:
    // Controller with "Hidden" and "PlusOne" (0.8 s, not looping).
    static AnimatorControllerPtr Controller();
    // Adds a SpriteRenderer (the "+1" texture, billboard), an Animator and a
    // PlusOneLabel to `go`; returns the label.
    static PlusOneLabel* Setup(GameObject& go);

    // Drawing modifiers from the animator's state: offset along world up
    // (units), scale factor and alpha factor. Alpha is 0 while hidden.
    Vec3 offset() const;
    float scale() const;
    float alpha() const;
};

}  // namespace engine
