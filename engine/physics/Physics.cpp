/*
 * Keeps gravity and the layer matrix as process-wide state and forwards queries to the current
 * scene's world. PhysicsWorld::Step reads both settings afresh each step, so a change made between
 * steps applies from the next one. Without a scene, queries report no hits, while the settings
 * still work.
 */
#include "engine/physics/Physics.h"

#include <string>

#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/Check.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Scene.h"

namespace engine {
namespace {

Vec3 gGravity(0.0f, -9.81f, 0.0f);
// Filled at start-up because zeroed rows would mean that no layers collide.
std::array<LayerMask, kLayerCount> gMatrix = [] {
    std::array<LayerMask, kLayerCount> m{};
    m.fill(kAllLayers);
    return m;
}();

bool ValidLayer(int layer, const char* what) {
    if (layer >= 0 && layer < kLayerCount) return true;
    Log::Error(std::string("Physics.") + what + ": layer " + std::to_string(layer) +
               " is outside 0..31");
    return false;
}

// PhysicsWorld::Of adds the world on first use, so even a query can create it.
PhysicsWorld* CurrentWorld(const char* what) {
    Scene* scene = Scene::CurrentOrNull();
    if (!PD_CHECK_DATA(scene, "Physics.{}: no scene exists", what)) return nullptr;
    return &PhysicsWorld::Of(*scene);
}

}  // namespace

const Vec3& Physics::gravity() {
    return gGravity;
}
void Physics::SetGravity(const Vec3& g) {
    gGravity = g;
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (!ValidLayer(a, "IgnoreLayerCollision") || !ValidLayer(b, "IgnoreLayerCollision")) return;
    if (ignore) {
        // Both rows change together to keep the matrix symmetric: for layers 3 and 5, row 3 loses
        // bit 5 and row 5 loses bit 3.
        gMatrix[a] &= ~(LayerMask(1) << b);
        gMatrix[b] &= ~(LayerMask(1) << a);
    } else {
        gMatrix[a] |= LayerMask(1) << b;
        gMatrix[b] |= LayerMask(1) << a;
    }
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
    if (!ValidLayer(a, "GetIgnoreLayerCollision") || !ValidLayer(b, "GetIgnoreLayerCollision"))
        return false;
    return (gMatrix[a] & (LayerMask(1) << b)) == 0;
}

void Physics::ResetLayerMatrix() {
    gMatrix.fill(kAllLayers);
}

LayerMask Physics::collisionMask(int layer) {
    // An out-of-range layer gives an empty mask, without logging.
    return layer >= 0 && layer < kLayerCount ? gMatrix[layer] : 0;
}

std::vector<Collider*> Physics::OverlapSphere(const Vec3& center, float radius, LayerMask mask) {
    PhysicsWorld* world = CurrentWorld("OverlapSphere");
    return world ? world->OverlapSphere(center, radius, mask) : std::vector<Collider*>{};
}

bool Physics::SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                         float maxDistance, LayerMask mask) {
    PhysicsWorld* world = CurrentWorld("SphereCast");
    // `hit` is written only when a collider is met; on false it keeps the caller's values.
    return world && world->SphereCast(origin, radius, direction, hit, maxDistance, mask);
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                      LayerMask mask) {
    return SphereCast(origin, 0.0f, direction, hit, maxDistance, mask);
}

}  // namespace engine
