#pragma once
// The projectile of one shot. Launched by User::SendBall along the current
// aim, it replays the arc one physics step at a time until it touches a
// collider tagged "Ground" (landing: paint block, converted and new
// stickmen, or a smaller block after crushing enemies) or "Water" (gone).
// A ball that meets neither is removed once it is far below the ground, and
// every ball still flying is removed at the level reset.

#include <vector>

#include "engine/runtime/Component.h"
#include "engine/runtime/Layers.h"
#include "engine/runtime/Math.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Routine.h"
#include "projectiles/TrajectoryData.h"
#include "utility/ParticleData.h"

namespace engine {
class Collider;
class Rigidbody;
struct Collision;
}  // namespace engine

class Side;

class Ball : public engine::Component {
public:
    // A flying ball whose arc takes it below this height is removed.
    static constexpr float FallLimit = -20.0f;

    // The rigid body on the ball's own object; looked up in Awake.
    engine::Ref<engine::Rigidbody> rigidbody;
    // The side that fired the ball; set by Launch.
    engine::Ref<Side> launcher;
    // Radius of the landing overlap sphere, world units.
    float radius = 0.5f;
    // Layers searched by the landing overlap: stickmen and gates.
    engine::LayerMask castMask = 1u;
    // Power of the shot; multiplied by gates.
    int generationPower = 8;
    // Played where the ball lands, in the launcher's colour.
    ParticleData ballHitGroundParticle;
    // Set once the ball has landed; later contacts are ignored.
    bool isDead = false;
    // Game time (scaled seconds) of the ground landing; below 0 before it.
    float landedAt = -1.0f;
    // Authored: the drawn sphere, a child that only looks (squashed on
    // landing by the feel effects).
    engine::Ref<engine::GameObject> visual;

    // Colours the ball in the launcher's colours and starts its flight
    // ("MoveRoutine") along `trajectoryData`. Called once, right after the
    // ball is created.
    void Launch(const TrajectoryData& trajectoryData, Side* newLauncher);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    engine::Routine MoveRoutine(TrajectoryData trajectoryData);
    // Landing among stickmen (and possibly gates) in `hits`.
    void ExecuteOverlap(std::vector<engine::Collider*>& hits, const engine::Collision& other);
    void OnLevelReset();
};
