#include "core/IntRange.h"

#include "engine/runtime/Random.h"

namespace {
float Fraction(float t) {
    return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
}
}  // namespace

int IntRange::Get(float t) const {
    // Float arithmetic as authored values expect (0..100 at 0.29 gives 29),
    // with the bounds handled apart: max - min in int could overflow, and a
    // float at or beyond an int bound may not convert back.
    const float lo = static_cast<float>(min);
    const float hi = static_cast<float>(max);
    const float v = lo + (hi - lo) * Fraction(t);
    if (v >= hi) return max;
    // Also taken by a NaN fraction, which has no int value.
    if (!(v > lo)) return min;
    return static_cast<int>(v);  // truncates towards zero
}

int IntRange::Get() const {
    return engine::Random::Range(min, max);
}

int IntRange::Clamp(int val) const {
    if (val < min) return min;
    if (val > max) return max;
    return val;
}

void IntRange::Clamp(int* val) const {
    if (val) *val = Clamp(*val);
}
