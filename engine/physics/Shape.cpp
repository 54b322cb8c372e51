/*
 * Builds spheres, capsules and boxes in world space and answers two questions about them: their
 * axis-aligned bounds and their point nearest to a given one. The factories set the fields their
 * kind uses and leave the rest at their defaults. ClosestPoint relies on that: a sphere's zero
 * halfSegment lets it share the capsule's code.
 */
#include "engine/physics/Shape.h"

#include <algorithm>
#include <cmath>

namespace engine {

Shape Shape::Sphere(const Vec3& center, float radius) {
    Shape s;
    s.kind = ShapeKind::Sphere;
    s.center = center;
    s.radius = radius;
    return s;
}

Shape Shape::Capsule(const Vec3& center, const Quat& rotation, float halfSegment, float radius) {
    return Capsule(center, glm::mat3_cast(rotation), halfSegment, radius);
}

Shape Shape::Capsule(const Vec3& center, const Vec3& axis, float halfSegment, float radius) {
    // Only axes[1] matters for a capsule; complete it to a frame so that the
    // other columns stay orthonormal.
    const Vec3 y = glm::normalize(axis);
    // The helper must not be nearly parallel to y, or the cross product shrinks towards zero and
    // cannot be normalised. An axis of (1, 0, 0) therefore takes Z; (0, 1, 0) takes X and yields
    // the identity frame.
    const Vec3 helper = std::fabs(y.x) < 0.9f ? Vec3(1, 0, 0) : Vec3(0, 0, 1);
    const Vec3 z = glm::normalize(glm::cross(helper, y));
    return Capsule(center, glm::mat3(glm::cross(y, z), y, z), halfSegment, radius);
}

Shape Shape::Capsule(const Vec3& center, const glm::mat3& axes, float halfSegment, float radius) {
    Shape s;
    s.kind = ShapeKind::Capsule;
    s.center = center;
    s.radius = radius;
    s.halfSegment = std::max(0.0f, halfSegment);
    s.axes = axes;
    return s;
}

Shape Shape::Box(const Vec3& center, const Quat& rotation, const Vec3& halfExtents) {
    Shape s;
    s.kind = ShapeKind::Box;
    s.center = center;
    s.axes = glm::mat3_cast(rotation);
    // Negative extents, as from a mirrored scale, would turn the clamp range in ClosestPoint
    // inside out.
    s.halfExtents = glm::abs(halfExtents);
    return s;
}

Aabb Shape::bounds() const {
    Vec3 extent(0.0f);
    switch (kind) {
        case ShapeKind::Sphere:
            extent = Vec3(radius);
            break;
        case ShapeKind::Capsule:
            // The segment's reach on each world axis plus the radius: axis (0.6, 0.8, 0),
            // halfSegment 5 and radius 1 give (4, 5, 1).
            extent = glm::abs(axes[1]) * halfSegment + Vec3(radius);
            break;
        case ShapeKind::Box:
            // Each local axis adds its absolute reach, so a box with half extents of 1 turned 45
            // degrees about Z reaches about 1.414 on X and Y.
            extent = glm::abs(axes[0]) * halfExtents.x + glm::abs(axes[1]) * halfExtents.y +
                     glm::abs(axes[2]) * halfExtents.z;
            break;
    }
    return Aabb{center - extent, center + extent};
}

Vec3 Shape::ClosestPoint(const Vec3& p) const {
    switch (kind) {
        case ShapeKind::Sphere:
        case ShapeKind::Capsule: {
            const Vec3 a = segmentA(), b = segmentB();
            const Vec3 ab = b - a;
            const float len2 = glm::dot(ab, ab);
            // Clamping keeps the nearest core point between the two ends. A zero-length core takes
            // t = 0 instead of dividing by zero.
            const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
            const Vec3 core = a + ab * t;
            const Vec3 d = p - core;
            const float dist = glm::length(d);
            // With a radius of zero or more, this also catches dist = 0 before the division below.
            if (dist <= radius) return p;
            return core + d * (radius / dist);
        }
        case ShapeKind::Box: {
            // The axes are orthonormal, so the transpose is the inverse and brings p into the
            // box's own frame.
            const Vec3 local = glm::transpose(axes) * (p - center);
            const Vec3 clamped = glm::clamp(local, -halfExtents, halfExtents);
            return center + axes * clamped;
        }
    }
    return p;
}

}  // namespace engine
