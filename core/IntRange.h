#pragma once
// A range of ints; see core/BaseRange.h for the operations.

#include "core/BaseRange.h"

struct IntRange : BaseRange<int> {
    // The float min + (max - min) * t (t clamped to [0, 1]) with its fraction
    // dropped towards zero: only t = 1 reaches max.
    int Get(float t) const;
    // Uniform in [min, max): the upper bound is excluded; min when the
    // bounds are equal. One draw of the shared source.
    int Get() const;
    int Clamp(int val) const;
    void Clamp(int* val) const;
    bool IsInRangeExclusive(int val) const { return min < val && val < max; }
    bool IsInRangeInclusive(int val) const { return min <= val && val <= max; }
};
