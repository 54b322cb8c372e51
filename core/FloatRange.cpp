/*
 * Interpolates, draws and clamps between two float bounds.
 */
#include "core/FloatRange.h"

#include "engine/runtime/Random.h"

namespace {
// A NaN fails both comparisons and is returned as it is.
float Fraction(float t) {
    return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
}
}  // namespace

// For {2, 6}, t = 0.25 gives 3 and t = 5 gives 6.
float FloatRange::Get(float t) const {
    return min + (max - min) * Fraction(t);
}

float FloatRange::Get() const {
    return engine::Random::Range(min, max);
}

float FloatRange::Clamp(float val) const {
    if (val < min) return min;
    if (val > max) return max;
    return val;
}

void FloatRange::Clamp(float* val) const {
    if (val) *val = Clamp(*val);
}
