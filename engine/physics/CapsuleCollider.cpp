/*
 * Builds the world capsule that currentShape() caches; mirrored scales still give non-negative
 * sizes.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/Transform.h"

namespace engine {

Shape CapsuleCollider::worldShape() const {
    const Transform& t = transform();
    const Vec3 s = glm::abs(t.lossyScale());
    const float r = std::fabs(radius) * std::max(s.x, s.z);
    const float h = std::fabs(height) * s.y;
    // At unit scale, height 2 and radius 0.5 leave a core half-length of 0.5.
    return Shape::Capsule(t.TransformPoint(center), t.rotation(), std::max(0.0f, 0.5f * h - r), r);
}

}  // namespace engine
