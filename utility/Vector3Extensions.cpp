/*
 * Rotates directions into and out of an object's space, jitters vectors and replaces NaN
 * components. The two rotations undo each other, apart from rounding.
 */
#include "utility/Vector3Extensions.h"

#include <cmath>

#include "engine/runtime/Random.h"
#include "engine/runtime/Transform.h"

engine::Vec3 Vector3Extensions::LocalToWorld(const engine::Vec3& v,
                                             const engine::Transform& transform) {
    return transform.rotation() * v;
}

engine::Vec3 Vector3Extensions::WorldToLocal(const engine::Vec3& v,
                                             const engine::Transform& transform) {
    return glm::inverse(transform.rotation()) * v;
}

engine::Vec3 Vector3Extensions::JitterVector(const engine::Vec3& v, float xJit, float yJit,
                                             float zJit) {
    // Separate statements fix the order of the draws.
    const float rx = engine::Random::Range(-xJit, xJit);
    const float ry = engine::Random::Range(-yJit, yJit);
    const float rz = engine::Random::Range(-zJit, zJit);
    // The jitter is relative to each component: 10 with a jitter of 0.2 lands between 8 and 12,
    // while 1 lands between 0.8 and 1.2.
    return engine::Vec3(v.x + rx * v.x, v.y + ry * v.y, v.z + rz * v.z);
}

engine::Vec3 Vector3Extensions::GetNaNSafeVector3(const engine::Vec3& v) {
    // Axes are tested separately, so (NaN, 2, 3) becomes (0, 2, 3).
    return engine::Vec3(std::isnan(v.x) ? 0.0f : v.x, std::isnan(v.y) ? 0.0f : v.y,
                        std::isnan(v.z) ? 0.0f : v.z);
}
