#pragma once
// A multiplier gate lying in the arena (its collider tagged "Multiplier").
// A ball landing on it multiplies its power by multiplyAmount and uses the
// gate up.

#include "engine/runtime/Component.h"
#include "engine/tween/Ease.h"

class Multiplier : public engine::Component {
public:
    // Factor applied to a landing ball's power.
    int multiplyAmount = 2;
    // Grow-in when placed: seconds and ease.
    float scaleDuration = 0.2f;
    engine::Ease scaleEase = engine::Ease::InOutSine;

    // Uses the gate up: its root collider is removed, the generator forgets
    // it, and it shrinks away.
    // Nothing when already used.
    void Die();
    // Die has run: the gate no longer counts for a landing.
    bool isUsed() const { return used_; }

    void Start() override;

private:
    bool used_ = false;
};
