#pragma once
// A range of 2-vectors, per component; see core/BaseRange.h.

#include "core/BaseRange.h"
#include "engine/runtime/Math.h"

struct Vector2Range : BaseRange<engine::Vec2> {
    engine::Vec2 Get(float t) const;
    // Each component uniform with both bounds included; x drawn first.
    engine::Vec2 Get() const;
    engine::Vec2 Clamp(engine::Vec2 val) const;
    void Clamp(engine::Vec2* val) const;
    // True only if every component is inside.
    bool IsInRangeExclusive(engine::Vec2 val) const;
    bool IsInRangeInclusive(engine::Vec2 val) const;
};
