#pragma once
// A range of 3-vectors, per component; see core/BaseRange.h.

#include "core/BaseRange.h"
#include "engine/runtime/Math.h"

struct Vector3Range : BaseRange<engine::Vec3> {
    engine::Vec3 Get(float t) const;
    // Each component uniform with both bounds included; x, then y, then z.
    engine::Vec3 Get() const;
    engine::Vec3 Clamp(engine::Vec3 val) const;
    void Clamp(engine::Vec3* val) const;
    // True only if every component is inside.
    bool IsInRangeExclusive(engine::Vec3 val) const;
    bool IsInRangeInclusive(engine::Vec3 val) const;
};
