#include "flow/TrailingBar.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/Time.h"
#include "engine/tween/Ease.h"

namespace {
// The eased value `elapsed` seconds into a `duration` move from `from` to
// `to`; exactly `to` from the end on.
float Eased(float from, float to, float elapsed, float duration) {
    if (elapsed <= 0.0f) return from;
    if (elapsed >= duration) return to;
    return from + (to - from) * engine::Evaluate(engine::Ease::OutCubic, elapsed / duration);
}
float gEaseSpeed = 1.0f;

}  // namespace

void TrailingBar::SetEaseSpeed(float speed) {
    gEaseSpeed = std::isfinite(speed) && speed > 0.0f ? speed : 1.0f;
}

float TrailingBar::easeSpeed() {
    return gEaseSpeed;
}

void TrailingBar::SetTarget(float fill) {
    fill = std::isnan(fill) ? 0.0f : std::clamp(fill, 0.0f, 1.0f);
    if (fill == target_) return;
    target_ = fill;
    frontFrom_ = frontNow_;
    frontElapsed_ = 0.0f;
    // A gain has no trail: it rides on the front.
    trailRides_ = fill >= trailNow_;
    if (trailRides_) return;
    // A loss with the trail caught up waits the delay first; a loss while
    // the trail still waits keeps the wait left, one while it moves goes on
    // at once, both now to the new value.
    trailElapsed_ = trailNow_ <= frontNow_ ? -trailDelay : std::min(trailElapsed_, 0.0f);
    trailFrom_ = trailNow_;
}

void TrailingBar::Snap(float fill) {
    fill = std::isnan(fill) ? 0.0f : std::clamp(fill, 0.0f, 1.0f);
    target_ = frontFrom_ = frontNow_ = trailFrom_ = trailNow_ = fill;
    frontElapsed_ = easeDuration;
    trailElapsed_ = trailDuration;
    trailRides_ = true;
    Apply();
}

void TrailingBar::Update() {
    if (frontNow_ == target_ && trailNow_ == target_) return;
    const float dt = engine::Time::deltaTime() * gEaseSpeed;
    frontElapsed_ += dt;
    trailElapsed_ += dt;
    frontNow_ = Eased(frontFrom_, target_, frontElapsed_, easeDuration);
    // Never behind the front.
    trailNow_ = trailRides_
                    ? frontNow_
                    : std::max(Eased(trailFrom_, target_, trailElapsed_, trailDuration), frontNow_);
    Apply();
}

void TrailingBar::Apply() {
    if (front) front->SetFillAmount(frontNow_);
    if (trail) trail->SetFillAmount(trailNow_);
}
