#include "core/IntRange.h"

#include "engine/runtime/Random.h"

namespace {
float Fraction(float t) {
    return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
}
}  // namespace

int IntRange::Get(float t) const {
    const float v = static_cast<float>(min) + static_cast<float>(max - min) * Fraction(t);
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
