#pragma once
// The game-facing physics settings and queries. Settings (gravity, the layer
// collision matrix) are global, like project settings; queries act on the
// current scene's PhysicsWorld.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/physics/RaycastHit.h"
#include "engine/runtime/Layers.h"
#include "engine/runtime/Math.h"

namespace engine {

class Collider;

class Physics {
public:
    // (0, -9.81, 0) unless set.
    static const Vec3& gravity();
    static void SetGravity(const Vec3& g);

    // Layer collision matrix: colliders on layers a and b are tested against
    // each other only while the pair is not ignored. Every pair collides by
    // default; the matrix is symmetric. Out-of-range layers are logged and
    // ignored. Queries are filtered by their mask, not by the matrix.
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);
    static void ResetLayerMatrix();
    // Bit b of collisionMask(a) is set when layers a and b collide.
    static LayerMask collisionMask(int layer);

    // Every collider on a layer of `mask` overlapping (or touching) the
    // sphere, triggers included, in the order the colliders were enabled.
    static std::vector<Collider*> OverlapSphere(const Vec3& center, float radius,
                                                LayerMask mask = kAllLayers);
    // The nearest collider on a layer of `mask` met by a sphere of `radius`
    // swept from `origin` along `direction` (normalised here) for at most
    // `maxDistance`; triggers included. Colliders the sphere overlaps at its
    // origin are not hit. On a tie the earlier enabled collider wins.
    static bool SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                           float maxDistance, LayerMask mask = kAllLayers);
    // SphereCast with a radius of 0.
    static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                        float maxDistance, LayerMask mask = kAllLayers);
};

}  // namespace engine
