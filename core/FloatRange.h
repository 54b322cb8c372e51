#pragma once
// A range of floats; see core/BaseRange.h for the operations.

#include "core/BaseRange.h"

struct FloatRange : BaseRange<float> {
    // min + (max - min) * t, t clamped to [0, 1].
    float Get(float t) const;
    // Uniform in [min, max], both included; one draw of the shared source.
    float Get() const;
    float Clamp(float val) const;
    void Clamp(float* val) const;
    bool IsInRangeExclusive(float val) const { return min < val && val < max; }
    bool IsInRangeInclusive(float val) const { return min <= val && val <= max; }
};
