#pragma once
// A collision shape placed in the world: a sphere, a capsule (a core segment
// with a radius) or an oriented box. Colliders produce one from their
// object's transform every physics step; the narrowphase and the queries work
// on these alone, so they are testable without a scene.

#include <cstdint>

#include <glm/mat3x3.hpp>

#include "engine/physics/Aabb.h"
#include "engine/runtime/Math.h"

namespace engine {

enum class ShapeKind : std::uint8_t { Sphere, Capsule, Box };

struct Shape {
    ShapeKind kind = ShapeKind::Sphere;
    Vec3 center{0.0f};
    // World orientation; the columns are the shape's local X, Y and Z axes.
    glm::mat3 axes{1.0f};
    // Sphere and capsule radius.
    float radius = 0.0f;
    // Capsule: half the length of the core segment, which runs along axes[1]
    // through the centre. Zero makes the capsule a sphere.
    float halfSegment = 0.0f;
    // Box half extents along its local axes.
    Vec3 halfExtents{0.0f};

    static Shape Sphere(const Vec3& center, float radius);
    // `axis` is the unit direction of the core segment.
    static Shape Capsule(const Vec3& center, const Vec3& axis, float halfSegment, float radius);
    static Shape Capsule(const Vec3& center, const Quat& rotation, float halfSegment, float radius);
    // `axes` must be orthonormal; the core runs along its second column.
    static Shape Capsule(const Vec3& center, const glm::mat3& axes, float halfSegment,
                         float radius);
    static Shape Box(const Vec3& center, const Quat& rotation, const Vec3& halfExtents);

    // Capsule core segment end points (both the centre for a sphere).
    Vec3 segmentA() const { return center - axes[1] * halfSegment; }
    Vec3 segmentB() const { return center + axes[1] * halfSegment; }

    // Tight world bounds.
    Aabb bounds() const;
    // The point of the shape (surface or inside) nearest to p; p itself when
    // p lies inside.
    Vec3 ClosestPoint(const Vec3& p) const;
};

}  // namespace engine
