/*
 * Places the collider's sphere in the world; a radius of 0.5 under scale (1, -3, 2) becomes 1.5.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/Transform.h"

namespace engine {

Shape SphereCollider::worldShape() const {
    const Transform& t = transform();
    const Vec3 s = glm::abs(t.lossyScale());
    return Shape::Sphere(t.TransformPoint(center), std::fabs(radius) * std::max({s.x, s.y, s.z}));
}

}  // namespace engine
