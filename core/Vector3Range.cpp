/*
 * Splits a 3-vector range into one temporary float range per component and joins the three answers
 * into a vector or a single verdict.
 */
#include "core/Vector3Range.h"

#include "core/FloatRange.h"

using engine::Vec3;

namespace {
FloatRange Axis(const Vector3Range& r, int i) {
    return FloatRange{r.min[i], r.max[i]};
}
}  // namespace

Vec3 Vector3Range::Get(float t) const {
    return Vec3(Axis(*this, 0).Get(t), Axis(*this, 1).Get(t), Axis(*this, 2).Get(t));
}

Vec3 Vector3Range::Get() const {
    // Separate statements: the draw order is part of the behaviour.
    const float x = Axis(*this, 0).Get();
    const float y = Axis(*this, 1).Get();
    const float z = Axis(*this, 2).Get();
    // Constructor arguments have no fixed evaluation order, so the draws are finished before this
    // call.
    return Vec3(x, y, z);
}

Vec3 Vector3Range::Clamp(Vec3 val) const {
    return Vec3(Axis(*this, 0).Clamp(val.x), Axis(*this, 1).Clamp(val.y),
                Axis(*this, 2).Clamp(val.z));
}

// A null pointer is ignored; otherwise the vector is overwritten with its clamped copy.
void Vector3Range::Clamp(Vec3* val) const {
    if (val) *val = Clamp(*val);
}

bool Vector3Range::IsInRangeExclusive(Vec3 val) const {
    // Stops at the first component outside its bounds.
    for (int i = 0; i < 3; ++i)
        if (!Axis(*this, i).IsInRangeExclusive(val[i])) return false;
    return true;
}

bool Vector3Range::IsInRangeInclusive(Vec3 val) const {
    for (int i = 0; i < 3; ++i)
        if (!Axis(*this, i).IsInRangeInclusive(val[i])) return false;
    return true;
}
