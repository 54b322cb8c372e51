#pragma once
// A bar that drains smoothly: the front image's fill eases to each new
// value over easeDuration; the trail image behind it, drawn in a lighter
// colour, keeps the old value for trailDelay and then eases down to the
// front, so a loss shows as a lighter stretch that melts away. A rising
// value carries the trail along with the front. Both reach the value
// exactly when their ease ends. Scaled time, so a paused game holds them.
//
//   bar.SetTarget(0.7f);   // front eases from 1 to 0.7, trail follows later
//   bar.Snap(1.0f);        // both jump (a level reset under the fade)

#include "engine/runtime/Component.h"
#include "engine/runtime/Ref.h"
#include "engine/ui/Image.h"

class TrailingBar : public engine::Component {
public:
    engine::Ref<engine::Image> front;
    engine::Ref<engine::Image> trail;
    float easeDuration = 0.22f;   // seconds
    float trailDelay = 0.35f;     // seconds
    float trailDuration = 0.45f;  // seconds

    // How much faster every bar eases than its durations say (2: in half the
    // time; a reduced-motion setting), 1 by default.
    static void SetEaseSpeed(float speed);
    static float easeSpeed();

    // Starts easing both fills towards `fill` (clamped to [0, 1]).
    void SetTarget(float fill);
    // Sets both fills to `fill` at once.
    void Snap(float fill);

    float target() const { return target_; }
    float frontFill() const { return frontNow_; }
    float trailFill() const { return trailNow_; }

    void Update() override;

private:
    void Apply();

    float target_ = 1.0f;
    // Each bar eases from *From to target_ over its duration, starting at
    // its *Elapsed = 0 (the trail's starts at -trailDelay).
    float frontFrom_ = 1.0f, frontNow_ = 1.0f, frontElapsed_ = 0.0f;
    float trailFrom_ = 1.0f, trailNow_ = 1.0f, trailElapsed_ = 0.0f;
    bool trailRides_ = true;
};
