#pragma once
// Operations on 3-vectors: direction changes between world and an object's
// space, random relative jitter and NaN scrubbing.
//
// Form: static functions of Vector3Extensions taking the vector first.

#include "engine/runtime/Math.h"

namespace engine {
class Transform;
}

class Vector3Extensions {
public:
    Vector3Extensions() = delete;

    // The direction `v` rotated by the object's world rotation (no
    // translation, no scale).
    static engine::Vec3 LocalToWorld(const engine::Vec3& v, const engine::Transform& transform);
    // The direction `v` rotated by the inverse of the object's world rotation.
    static engine::Vec3 WorldToLocal(const engine::Vec3& v, const engine::Transform& transform);
    // Each axis scaled by (1 + r) with r drawn from [-jit, jit] for x, then
    // y, then z: always three float draws, also for a jitter of 0. An axis
    // that is 0 stays 0.
    static engine::Vec3 JitterVector(const engine::Vec3& v, float xJit = 0.0f, float yJit = 0.0f,
                                     float zJit = 0.0f);
    // Every NaN axis replaced by 0; infinities are kept.
    static engine::Vec3 GetNaNSafeVector3(const engine::Vec3& v);
};
