/*
 * Computes ease curves as closed-form functions of progress and selects one by enumerator. The
 * Interpolate overload that takes a time reference steps and clamps the caller's value, then hands
 * it to the switch-based overload, which calls the curve. Most in-out kinds fit the in shape into
 * the first half and the out shape into the second, meeting at 0.5. No state is kept here, and p
 * must already lie in [0, 1] for the circular kinds, whose square roots would otherwise get
 * negative arguments.
 */
#include "utility/Easing.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Transcendentals are evaluated in double and rounded once to float, so a
// result is the float nearest the exact value of its float argument.
float Sin(float x) {
    return static_cast<float>(std::sin(static_cast<double>(x)));
}
float Cos(float x) {
    return static_cast<float>(std::cos(static_cast<double>(x)));
}
float Sqrt(float x) {
    return static_cast<float>(std::sqrt(static_cast<double>(x)));
}
float Pow2(float e) {
    return static_cast<float>(std::pow(2.0, static_cast<double>(e)));
}

}  // namespace

bool Easing::Approximately(float a, float b) {
    // The floor matters at zero: for a = b = 0 the relative part is 0, and the strict comparison
    // below would reject even equal values. Near 1 the tolerance is about 1e-6, but against 0 only
    // values of a few denormal steps match.
    const float tolerance = std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)),
                                     std::numeric_limits<float>::denorm_min() * 8.0f);
    return std::fabs(b - a) < tolerance;
}

float Easing::Linear(float p) {
    return p;
}

float Easing::QuadraticEaseIn(float p) {
    return p * p;
}

float Easing::QuadraticEaseOut(float p) {
    // Expands to 2p - p * p, so p = 0.5 gives 0.75.
    return -(p * (p - 2.0f));
}

float Easing::QuadraticEaseInOut(float p) {
    if (p < 0.5f) return 2.0f * p * p;
    // Continues the first half without a jump: at p = 0.5 it gives -0.5 + 2 - 1 = 0.5.
    return -2.0f * p * p + 4.0f * p - 1.0f;
}

float Easing::CubicEaseIn(float p) {
    return p * p * p;
}

float Easing::CubicEaseOut(float p) {
    // f runs from -1 to 0, so its cube plus 1 runs from 0 to 1; p = 0.5 gives -0.125 + 1 = 0.875.
    const float f = p - 1.0f;
    return f * f * f + 1.0f;
}

float Easing::CubicEaseInOut(float p) {
    if (p < 0.5f) return 4.0f * p * p * p;
    // Maps the second half onto -1 to 0; p = 0.75 gives f = -0.5 and a result of 0.9375.
    const float f = 2.0f * p - 2.0f;
    return 0.5f * f * f * f + 1.0f;
}

float Easing::QuarticEaseIn(float p) {
    return p * p * p * p;
}

float Easing::QuarticEaseOut(float p) {
    const float f = p - 1.0f;
    // The last factor is -f, not f: a plain fourth power would be positive and push the result
    // above 1. For p = 0.5 this is -0.125 * 0.5 + 1 = 0.9375.
    return f * f * f * (1.0f - p) + 1.0f;
}

float Easing::QuarticEaseInOut(float p) {
    if (p < 0.5f) return 8.0f * p * p * p * p;
    const float f = p - 1.0f;
    // Here f starts at -0.5, and the factor 8 turns its fourth power, 0.0625, into the 0.5 needed
    // at the split.
    return -8.0f * f * f * f * f + 1.0f;
}

float Easing::QuinticEaseIn(float p) {
    return p * p * p * p * p;
}

float Easing::QuinticEaseOut(float p) {
    const float f = p - 1.0f;
    return f * f * f * f * f + 1.0f;
}

float Easing::QuinticEaseInOut(float p) {
    if (p < 0.5f) return 16.0f * p * p * p * p * p;
    const float f = 2.0f * p - 2.0f;
    return 0.5f * f * f * f * f * f + 1.0f;
}

float Easing::SineEaseIn(float p) {
    // Uses the sine's rise from -1 to 0 over a quarter turn, lifted by 1.
    return Sin((p - 1.0f) * HalfPi) + 1.0f;
}

float Easing::SineEaseOut(float p) {
    return Sin(p * HalfPi);
}

float Easing::SineEaseInOut(float p) {
    return 0.5f * (1.0f - Cos(p * Pi));
}

float Easing::CircularEaseIn(float p) {
    // Follows a quarter of the unit circle: p = 0.6 gives 1 - 0.8 = 0.2.
    return 1.0f - Sqrt(1.0f - p * p);
}

float Easing::CircularEaseOut(float p) {
    return Sqrt((2.0f - p) * p);
}

float Easing::CircularEaseInOut(float p) {
    if (p < 0.5f) return 0.5f * (1.0f - Sqrt(1.0f - 4.0f * (p * p)));
    // The product under the root equals 1 - (2p - 2)^2, which is 0 at p = 0.5 and 1 at p = 1, so
    // the result goes from 0.5 to 1.
    return 0.5f * (Sqrt(-(2.0f * p - 3.0f) * (2.0f * p - 1.0f)) + 1.0f);
}

float Easing::ExponentialEaseIn(float p) {
    // The power alone would give 2^-10, about 0.001, at p = 0. The test is exact, so even a tiny
    // positive p starts from about that value.
    return p == 0.0f ? p : Pow2(10.0f * (p - 1.0f));
}

float Easing::ExponentialEaseOut(float p) {
    // The formula stops at about 0.999 for p = 1; returning p lets the curve finish at 1.
    return Approximately(p, 1.0f) ? p : 1.0f - Pow2(-10.0f * p);
}

float Easing::ExponentialEaseInOut(float p) {
    if (Approximately(p, 0.0f) || Approximately(p, 1.0f)) return p;
    if (p < 0.5f) return 0.5f * Pow2(20.0f * p - 10.0f);
    return -0.5f * Pow2(-20.0f * p + 10.0f) + 1.0f;
}

float Easing::ElasticEaseIn(float p) {
    // The sine makes 3.25 turns and ends on its peak of 1, while the power grows from about 0.001
    // to 1, so the swings widen towards the end.
    return Sin(ThirteenHalfPi * p) * Pow2(10.0f * (p - 1.0f));
}

float Easing::ElasticEaseOut(float p) {
    // At p = 0 the sine is -1 and the power 1, so the sum starts at 0; the swings then fade around
    // 1.
    return Sin(-ThirteenHalfPi * (p + 1.0f)) * Pow2(-10.0f * p) + 1.0f;
}

float Easing::ElasticEaseInOut(float p) {
    if (p < 0.5f) return 0.5f * Sin(ThirteenHalfPi * (2.0f * p)) * Pow2(10.0f * (2.0f * p - 1.0f));
    // The added 2 becomes 1 after halving, the level the swings settle on; at p = 0.5 the sum is
    // -1 + 2, giving 0.5.
    return 0.5f *
           (Sin(-ThirteenHalfPi * ((2.0f * p - 1.0f) + 1.0f)) * Pow2(-10.0f * (2.0f * p - 1.0f)) +
            2.0f);
}

float Easing::BackEaseIn(float p) {
    // The sine term outweighs the cube early on, so the value dips below 0: p = 0.5 gives 0.125 -
    // 0.5 = -0.375.
    return p * p * p - p * Sin(p * Pi);
}

float Easing::BackEaseOut(float p) {
    const float f = 1.0f - p;
    return 1.0f - (f * f * f - f * Sin(f * Pi));
}

float Easing::BackEaseInOut(float p) {
    if (p < 0.5f) {
        const float f = 2.0f * p;
        return 0.5f * (f * f * f - f * Sin(f * Pi));
    }
    // Falls from 1 to 0 over the second half; p = 0.75 gives f = 0.5 and a result of 1.1875, above
    // the target.
    const float f = 1.0f - (2.0f * p - 1.0f);
    return 0.5f * (1.0f - (f * f * f - f * Sin(f * Pi))) + 0.5f;
}

float Easing::BounceEaseIn(float p) {
    // Turns the out curve around the point (0.5, 0.5), so the small bounces come first.
    return 1.0f - BounceEaseOut(1.0f - p);
}

float Easing::BounceEaseOut(float p) {
    // The coefficients are the float forms of 121/16, 363/40, 99/10, 17/5,
    // 4356/361, 35442/1805, 16061/1805, 54/5, 513/25 and 268/25.
    if (p < 4.0f / 11.0f) return 121.0f * p * p * 0.0625f;
    // Each later arc dips less: this one bottoms at 0.7 near p = 6/11, the next at about 0.91, and
    // the last at about 0.973 at p = 0.95.
    if (p < 8.0f / 11.0f) return 9.075f * p * p - 9.9f * p + 3.4f;
    if (p < 0.9f) return 12.066482f * p * p - 19.635458f * p + 8.898061f;
    return 10.8f * p * p - 20.52f * p + 10.72f;
}

float Easing::BounceEaseInOut(float p) {
    if (p < 0.5f) return 0.5f * BounceEaseIn(p * 2.0f);
    return 0.5f * BounceEaseOut(p * 2.0f - 1.0f) + 0.5f;
}

float Easing::Interpolate(float p, EaseType easeType) {
    // With no default label, compilers can warn when a new enumerator has no case here.
    switch (easeType) {
        case EaseType::Linear:
            return Linear(p);
        case EaseType::QuadraticEaseIn:
            return QuadraticEaseIn(p);
        case EaseType::QuadraticEaseOut:
            return QuadraticEaseOut(p);
        case EaseType::QuadraticEaseInOut:
            return QuadraticEaseInOut(p);
        case EaseType::CubicEaseIn:
            return CubicEaseIn(p);
        case EaseType::CubicEaseOut:
            return CubicEaseOut(p);
        case EaseType::CubicEaseInOut:
            return CubicEaseInOut(p);
        case EaseType::QuarticEaseIn:
            return QuarticEaseIn(p);
        case EaseType::QuarticEaseOut:
            return QuarticEaseOut(p);
        case EaseType::QuarticEaseInOut:
            return QuarticEaseInOut(p);
        case EaseType::QuinticEaseIn:
            return QuinticEaseIn(p);
        case EaseType::QuinticEaseOut:
            return QuinticEaseOut(p);
        case EaseType::QuinticEaseInOut:
            return QuinticEaseInOut(p);
        case EaseType::SineEaseIn:
            return SineEaseIn(p);
        case EaseType::SineEaseOut:
            return SineEaseOut(p);
        case EaseType::SineEaseInOut:
            return SineEaseInOut(p);
        case EaseType::CircularEaseIn:
            return CircularEaseIn(p);
        case EaseType::CircularEaseOut:
            return CircularEaseOut(p);
        case EaseType::CircularEaseInOut:
            return CircularEaseInOut(p);
        case EaseType::ExponentialEaseIn:
            return ExponentialEaseIn(p);
        case EaseType::ExponentialEaseOut:
            return ExponentialEaseOut(p);
        case EaseType::ExponentialEaseInOut:
            return ExponentialEaseInOut(p);
        case EaseType::ElasticEaseIn:
            return ElasticEaseIn(p);
        case EaseType::ElasticEaseOut:
            return ElasticEaseOut(p);
        case EaseType::ElasticEaseInOut:
            return ElasticEaseInOut(p);
        case EaseType::BackEaseIn:
            return BackEaseIn(p);
        case EaseType::BackEaseOut:
            return BackEaseOut(p);
        case EaseType::BackEaseInOut:
            return BackEaseInOut(p);
        case EaseType::BounceEaseIn:
            return BounceEaseIn(p);
        case EaseType::BounceEaseOut:
            return BounceEaseOut(p);
        case EaseType::BounceEaseInOut:
            return BounceEaseInOut(p);
    }
    return Linear(p);
}

float Easing::Interpolate(float& currentTime, float duration, float deltaTime, bool reverse,
                          EaseType easeType) {
    const float direction = reverse ? -1.0f : 1.0f;
    // With duration 2 and deltaTime 0.1 the step is 0.05, so 0.5 becomes 0.55, or 0.45 in reverse.
    currentTime = std::clamp(currentTime + deltaTime / duration * direction, 0.0f, 1.0f);
    return Interpolate(currentTime, easeType);
}
