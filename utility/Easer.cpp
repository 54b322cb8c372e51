/*
 * Advances a clamped progress and eases it through Easing::Interpolate.
 */
#include "utility/Easer.h"

#include <algorithm>

#include "utility/Easing.h"

void Easer::SetDuration(float value) {
    duration = value;
    speed_ = 1.0f / value;
}

void Easer::Init() {
    isInitialized_ = true;
    speed_ = 1.0f / duration;
}

void Easer::Reset() {
    interpolatedValue_ = 0.0f;
    time_ = 0.0f;
}

bool Easer::Update(float deltaTime) {
    // Without this, a fresh easer would run at speed_'s starting 0.02 instead of 1 / duration.
    if (!isInitialized_) Init();
    time_ = std::clamp(time_ + speed_ * deltaTime, 0.0f, 1.0f);
    interpolatedValue_ = Easing::Interpolate(time_, easeType);
    return time_ < 1.0f;
}
