#pragma once
// The ball's landing squash: for SquashLook::duration after a ball touched
// the ground its drawn sphere (Ball::visual) flattens, rebounds tall and
// settles back to its own scale, keeping its bottom on the ground and its
// volume about the same. Only the drawn child is scaled: the ball, its
// collider and its shrinking away are untouched. Added only to scenes that
// are drawn.

#include "app/arena/FeelSettings.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/Math.h"

class BallSquash : public engine::Component {
public:
    SquashLook look;
    // The drawn sphere's diameter at rest, units (the ball template's).
    float visualSize = 0.7f;

    // Flattening `seconds` after the landing: above 0 squashed, below 0
    // stretched, exactly 0 from the duration on.
    static float Flattening(const SquashLook& look, float seconds);
    // Local scale of the drawn sphere for a flattening.
    static engine::Vec3 ScaleFor(float flattening, float size);

    void LateUpdate() override;
};
