/*
 * Answers each query on a 2-vector range by treating x and y as two independent float ranges,
 * built on the spot from the matching components of min and max.
 */
#include "core/Vector2Range.h"

#include "core/FloatRange.h"

using engine::Vec2;

namespace {
// Index 0 is x, 1 is y; the result copies the bounds.
FloatRange Axis(const Vector2Range& r, int i) {
    return FloatRange{r.min[i], r.max[i]};
}
}  // namespace

Vec2 Vector2Range::Get(float t) const {
    return Vec2(Axis(*this, 0).Get(t), Axis(*this, 1).Get(t));
}

Vec2 Vector2Range::Get() const {
    // Separate statements: the draw order is part of the behaviour.
    const float x = Axis(*this, 0).Get();
    const float y = Axis(*this, 1).Get();
    // Drawing inside this call would leave the order of x and y unspecified.
    return Vec2(x, y);
}

Vec2 Vector2Range::Clamp(Vec2 val) const {
    return Vec2(Axis(*this, 0).Clamp(val.x), Axis(*this, 1).Clamp(val.y));
}

void Vector2Range::Clamp(Vec2* val) const {
    if (val) *val = Clamp(*val);
}

bool Vector2Range::IsInRangeExclusive(Vec2 val) const {
    return Axis(*this, 0).IsInRangeExclusive(val.x) && Axis(*this, 1).IsInRangeExclusive(val.y);
}

bool Vector2Range::IsInRangeInclusive(Vec2 val) const {
    return Axis(*this, 0).IsInRangeInclusive(val.x) && Axis(*this, 1).IsInRangeInclusive(val.y);
}
