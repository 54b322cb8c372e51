#include "engine/tween/Ease.h"

#include <array>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBackOvershoot = 1.70158f;
// The in-out back ease uses a wider overshoot on each half so that its swing
// matches the one-sided kinds at their turning points.
constexpr float kBackOvershootInOut = kBackOvershoot * 1.525f;
// Elastic: amplitude 1, period 0.3 (of the whole tween) for all three kinds.
// With amplitude 1 the phase shift is a quarter period.
constexpr float kElasticPeriod = 0.3f;
constexpr float kElasticShift = kElasticPeriod / 4.0f;
// One full turn per period, so the shift of 0.075 is a quarter turn and the sine starts or ends at
// -1, as the elastic formulas need.
constexpr float kElasticOmega = 2.0f * kPi / kElasticPeriod;

float OutBounce(float t) {
    // Four parabolas that meet at 1. The factor is 2.75 squared, so the first reaches 1 at t =
    // 1/2.75. The others are centred at 1.5, 2.25 and 2.625 over 2.75, with low points 0.75,
    // 0.9375 and 0.984375, so each rebound is a quarter as deep as the one before.
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Needs n of at least 1: the loop multiplies n - 1 times, so 0 would return t as well.
float Power(float t, int n) {
    float r = t;
    for (int i = 1; i < n; ++i) r *= t;
    return r;
}

float InPow(float t, int n) {
    return Power(t, n);
}
float OutPow(float t, int n) {
    return 1.0f - Power(1.0f - t, n);
}
float InOutPow(float t, int n) {
    // The factor 2^(n-1) brings this half to 0.5 at the middle: for n = 3, 4 * 0.125. The other
    // half starts there as 1 - 1/2, and t = 0.75 gives 1 - 0.125/2 = 0.9375.
    if (t < 0.5f) return Power(2.0f, n - 1) * Power(t, n);
    return 1.0f - Power(-2.0f * t + 2.0f, n) / 2.0f;
}

// The kinds in enum order; ToString and ParseEase index into it.
constexpr std::array<std::string_view, 31> kNames = {
    "Linear",       "InSine",  "OutSine",  "InOutSine",  "InQuad",    "OutQuad",
    "InOutQuad",    "InCubic", "OutCubic", "InOutCubic", "InQuart",   "OutQuart",
    "InOutQuart",   "InQuint", "OutQuint", "InOutQuint", "InExpo",    "OutExpo",
    "InOutExpo",    "InCirc",  "OutCirc",  "InOutCirc",  "InElastic", "OutElastic",
    "InOutElastic", "InBack",  "OutBack",  "InOutBack",  "InBounce",  "OutBounce",
    "InOutBounce",
};
// Catches a kind added at the end without a name, but only by count; the order has to be kept by
// hand.
static_assert(static_cast<std::size_t>(Ease::InOutBounce) + 1 == kNames.size());

// The elastic kinds: a sine that decays (out) or grows (in) by powers of 2.
float Elastic(Ease ease, float t) {
    if (ease == Ease::InElastic)
        return -std::pow(2.0f, 10.0f * (t - 1.0f)) *
               std::sin((t - 1.0f - kElasticShift) * kElasticOmega);
    if (ease == Ease::OutElastic)
        return std::pow(2.0f, -10.0f * t) * std::sin((t - kElasticShift) * kElasticOmega) + 1.0f;
    // Each half is the one-sided kind squeezed into [0, 0.5] or [0.5, 1].
    const float u = 2.0f * t;
    if (u < 1.0f)
        return -0.5f * std::pow(2.0f, 10.0f * (u - 1.0f)) *
               std::sin((u - 1.0f - kElasticShift) * kElasticOmega);
    return 0.5f * std::pow(2.0f, -10.0f * (u - 1.0f)) *
               std::sin((u - 1.0f - kElasticShift) * kElasticOmega) +
           1.0f;
}

// The back kinds: a cubic that overshoots before (in) or after (out) its end.
float Back(Ease ease, float t) {
    if (ease == Ease::InBack) {
        constexpr float c3 = kBackOvershoot + 1.0f;
        return c3 * t * t * t - kBackOvershoot * t * t;
    }
    if (ease == Ease::OutBack) {
        constexpr float c3 = kBackOvershoot + 1.0f;
        const float u = t - 1.0f;
        return 1.0f + c3 * u * u * u + kBackOvershoot * u * u;
    }
    constexpr float c = kBackOvershootInOut;
    if (t < 0.5f) return (Power(2.0f * t, 2) * ((c + 1.0f) * 2.0f * t - c)) / 2.0f;
    return (Power(2.0f * t - 2.0f, 2) * ((c + 1.0f) * (t * 2.0f - 2.0f) + c) + 2.0f) / 2.0f;
}

}  // namespace

float Evaluate(Ease ease, float t) {
    // The ends are pinned so that every kind starts at exactly 0 and ends at
    // exactly 1; the formulas of some kinds (expo, elastic) only approach
    // them. NaN falls through to the formulas and stays NaN.
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;

    switch (ease) {
        case Ease::Linear:
            return t;

        case Ease::InSine:
            return 1.0f - std::cos(t * kPi / 2.0f);
        case Ease::OutSine:
            return std::sin(t * kPi / 2.0f);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1.0f) / 2.0f;

        case Ease::InQuad:
            return InPow(t, 2);
        case Ease::OutQuad:
            return OutPow(t, 2);
        case Ease::InOutQuad:
            return InOutPow(t, 2);
        case Ease::InCubic:
            return InPow(t, 3);
        case Ease::OutCubic:
            return OutPow(t, 3);
        case Ease::InOutCubic:
            return InOutPow(t, 3);
        case Ease::InQuart:
            return InPow(t, 4);
        case Ease::OutQuart:
            return OutPow(t, 4);
        case Ease::InOutQuart:
            return InOutPow(t, 4);
        case Ease::InQuint:
            return InPow(t, 5);
        case Ease::OutQuint:
            return OutPow(t, 5);
        case Ease::InOutQuint:
            return InOutPow(t, 5);

        case Ease::InExpo:
            return std::pow(2.0f, 10.0f * t - 10.0f);
        case Ease::OutExpo:
            return 1.0f - std::pow(2.0f, -10.0f * t);
        case Ease::InOutExpo:
            if (t < 0.5f) return std::pow(2.0f, 20.0f * t - 10.0f) / 2.0f;
            return (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) / 2.0f;

        case Ease::InCirc:
            return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::OutCirc:
            return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
        case Ease::InOutCirc:
            if (t < 0.5f) return (1.0f - std::sqrt(1.0f - 4.0f * t * t)) / 2.0f;
            return (std::sqrt(1.0f - Power(-2.0f * t + 2.0f, 2)) + 1.0f) / 2.0f;

        case Ease::InElastic:
        case Ease::OutElastic:
        case Ease::InOutElastic:
            return Elastic(ease, t);

        case Ease::InBack:
        case Ease::OutBack:
        case Ease::InOutBack:
            return Back(ease, t);

        case Ease::InBounce:
            return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            if (t < 0.5f) return (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f;
            return (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;
    }
    return t;
}

std::string_view ToString(Ease ease) {
    // The cast makes a negative value very large, so the one bound check covers both sides.
    const auto i = static_cast<std::size_t>(ease);
    return i < kNames.size() ? kNames[i] : std::string_view("Unknown");
}

// Case matters, and out is left untouched when no name matches. The "Unknown" that ToString can
// return is not accepted.
bool ParseEase(std::string_view name, Ease& out) {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == name) {
            out = static_cast<Ease>(i);
            return true;
        }
    }
    return false;
}

}  // namespace engine
