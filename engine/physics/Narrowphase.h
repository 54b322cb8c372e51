#pragma once
// Exact pairwise tests between world shapes (sphere, capsule, oriented box),
// and sphere casts against one shape.
//
// Contact convention (the same as the reference library's manifold points):
// `normal` is a unit vector pointing from shape B towards shape A, `pointOnB`
// lies on B's surface, `separation` is the signed distance (negative when the
// shapes penetrate), and the matching point on A is
// pointOnB + normal * separation. When shapes overlap, the reported point is
// the deepest one: for boxes resting face on face, the deepest of the clipped
// face points.

#include "engine/physics/Shape.h"

namespace engine {

struct ContactResult {
    Vec3 pointOnB{0.0f};
    Vec3 normal{0.0f, 1.0f, 0.0f};  // from B towards A
    float separation = 0.0f;        // <= 0 when the shapes overlap
    Vec3 pointOnA() const { return pointOnB + normal * separation; }
};

struct CastResult {
    float distance = 0.0f;  // how far the sphere's centre travelled
    Vec3 point{0.0f};       // on the surface of the shape that was hit
    Vec3 normal{0.0f};      // surface normal of the hit shape at `point`
};

class Narrowphase {
public:
    // True when a and b overlap or touch (separation <= 0). On overlap and
    // when `out` is given, writes the deepest contact.
    static bool Collide(const Shape& a, const Shape& b, ContactResult* out = nullptr);

    // Sweeps a sphere of `radius` from `origin` along the unit `direction`
    // for at most `maxDistance`. A shape that the sphere already overlaps at
    // its origin is not hit (the cast reports surfaces it meets on its way).
    // A radius of 0 makes it a ray.
    static bool SphereCast(const Vec3& origin, float radius, const Vec3& direction,
                           float maxDistance, const Shape& shape, CastResult& out);

    // Closest points between segments p1-q1 and p2-q2; returns the squared
    // distance and writes the parameters (0..1) and the points.
    static float ClosestSegmentSegment(const Vec3& p1, const Vec3& q1, const Vec3& p2,
                                       const Vec3& q2, float& s, float& t, Vec3& c1, Vec3& c2);
    // Point of segment a-b nearest to p.
    static Vec3 ClosestPointOnSegment(const Vec3& a, const Vec3& b, const Vec3& p);
};

}  // namespace engine
