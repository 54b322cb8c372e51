#pragma once
// The utility library's ease functions: each maps a progress p (nominally in
// [0, 1], not clamped) to an eased value. All arithmetic is single precision.

#include "utility/EaseType.h"

class Easing {
public:
    Easing() = delete;

    // The function selected by `easeType` applied to p; a value outside the
    // enumeration eases linearly.
    static float Interpolate(float p, EaseType easeType);
    // Advances `currentTime` by deltaTime / duration (backwards when
    // `reverse`), clamps it to [0, 1], writes it back and returns its eased
    // value.
    static float Interpolate(float& currentTime, float duration, float deltaTime, bool reverse,
                             EaseType easeType);

    static float Linear(float p);
    static float QuadraticEaseIn(float p);
    static float QuadraticEaseOut(float p);
    static float QuadraticEaseInOut(float p);
    static float CubicEaseIn(float p);
    static float CubicEaseOut(float p);
    static float CubicEaseInOut(float p);
    static float QuarticEaseIn(float p);
    static float QuarticEaseOut(float p);
    static float QuarticEaseInOut(float p);
    static float QuinticEaseIn(float p);
    static float QuinticEaseOut(float p);
    static float QuinticEaseInOut(float p);
    static float SineEaseIn(float p);
    static float SineEaseOut(float p);
    static float SineEaseInOut(float p);
    static float CircularEaseIn(float p);
    static float CircularEaseOut(float p);
    static float CircularEaseInOut(float p);
    // Exactly 0 at p == 0, else 2^(10(p - 1)).
    static float ExponentialEaseIn(float p);
    // p itself when p is approximately 1, else 1 - 2^(-10p).
    static float ExponentialEaseOut(float p);
    // p itself when p is approximately 0 or 1.
    static float ExponentialEaseInOut(float p);
    static float ElasticEaseIn(float p);
    static float ElasticEaseOut(float p);
    static float ElasticEaseInOut(float p);
    // The back kinds overshoot through a sine term (no overshoot parameter).
    static float BackEaseIn(float p);
    static float BackEaseOut(float p);
    static float BackEaseInOut(float p);
    static float BounceEaseIn(float p);
    // Four quadratic arcs split at 4/11, 8/11 and 9/10; 1 at each split.
    static float BounceEaseOut(float p);
    static float BounceEaseInOut(float p);

    // |a - b| < max(1e-6 * max(|a|, |b|), 8 * the smallest positive float):
    // the equality the exponential kinds use at their ends.
    static bool Approximately(float a, float b);

    static constexpr float Pi = 3.1415927f;
    static constexpr float HalfPi = 1.5707964f;
    static constexpr float ThirteenHalfPi = 20.420353f;
};
