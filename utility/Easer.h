#pragma once
// Eased progress driver: advances a raw progress from 0 to 1 over `duration`
// seconds, one Update per frame, and exposes the eased value of it. Owned by
// the component that uses it (one easer per use); `duration` and `easeType`
// are the authored values.

#include "utility/EaseType.h"

class Easer {
public:
    // Eased value of the current progress.
    float InterpolatedValue() const { return interpolatedValue_; }
    ::EaseType EaseType() const { return easeType; }
    void SetEaseType(::EaseType type) { easeType = type; }
    float Duration() const { return duration; }
    // Sets the duration and the progress speed at once (the initialised flag
    // is left as it is).
    void SetDuration(float value);
    // Raw progress in [0, 1].
    float Time() const { return time_; }
    bool IsInitialized() const { return isInitialized_; }
    // Progress per second currently in use.
    float Speed() const { return speed_; }

    // Derives the speed from `duration` (1 / duration) and marks the easer
    // initialised.
    void Init();
    // Back to progress 0 and value 0; stays initialised.
    void Reset();
    // Advances the progress by speed * deltaTime (initialising first if
    // needed), clamped to [0, 1], and updates the eased value. True while the
    // progress is still below 1; the call that reaches 1 returns false.
    bool Update(float deltaTime);

    // Authored values. Changing `duration` directly takes effect at the next
    // Init; SetDuration takes effect at once.
    float duration = 1.0f;
    ::EaseType easeType = ::EaseType::Linear;

private:
    float interpolatedValue_ = 0.0f;
    float time_ = 0.0f;
    float speed_ = 0.02f;
    bool isInitialized_ = false;
};
