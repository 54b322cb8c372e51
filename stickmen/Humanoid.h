#pragma once
// The stickman: a small animated figure with a rigid body and a body
// collider on its root object. Neutral when the factory creates it (no
// owner, the template's tag and layer), it walks straight along ±x; it joins
// a combatant through that combatant's paint, a landing ball or the factory,
// then wears the owner's material, tag and layer and runs at the opponent's
// base, re-aiming every physics step. It dies on enemy paint or an enemy
// stickman, falls through lava or water, is electrocuted by electric
// obstacles, shrinks away outside the game area, and is removed at the level
// reset.

#include <string>

#include "engine/render/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/Math.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Routine.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "utility/ParticleData.h"

namespace engine {
class Rigidbody;
class Collider;
struct Collision;
}  // namespace engine

class Side;
class User;

class Humanoid : public engine::Component {
public:
    // A moving stickman whose |x| exceeds this leaves the game area.
    static constexpr float GameAreaLimit = 5.25f;

    // Authored: the body animations ("Idle", "Running", "Wobbling",
    // "Electrocut", "Death", "Cheering", "SadIdle").
    engine::Ref<engine::Animator> animator;
    // The rigid body on the stickman's own object; looked up in Awake.
    engine::Ref<engine::Rigidbody> rigidbody;
    // The combatant it belongs to; empty means neutral.
    engine::Ref<Side> owner;

    // Grow-in when joining with rescale: seconds and ease.
    float scaleDuration = 0.25f;
    engine::Ease scaleEase = engine::Ease::InOutSine;
    // Join wobble: a scale punch.
    engine::Vec3 wobbleScale{0.0f, 0.2f, 0.0f};
    float wobbleElasticity = 1.0f;
    int wobbleVibrato = 10;
    float wobbleDuration = 0.2f;
    engine::Ease wobbleEase = engine::Ease::InOutBack;
    // Glide to a placement point (SyncPosition): seconds and ease.
    float syncDuration = 0.4f;
    engine::Ease syncEase = engine::Ease::InOutSine;
    // World units covered at each physics step while running.
    float travelSpeed = 0.1f;
    // Horizontal distance to the opponent's base at which a runner stops.
    float minDistanceToReach = 0.1f;
    // Authored, may be absent: the "+1" label and its animator ("PlusOne").
    engine::Ref<engine::Animator> textAnimator;
    engine::Ref<engine::SpriteRenderer> plusText;
    // Divisor of the "Electrocut" clip length for the electrocution wait.
    float electrocutAnimSpeed = 3.0f;
    // Played one unit above the stickman when it is electrocuted.
    ParticleData splashBallHitGroundParticle;
    // Played where the stickman dies, in its owner's colour.
    ParticleData humanoidContactParticle;

    // Joins `newOwner`: "+1" label, owner's list, tag, layer and material,
    // velocities zeroed, parented to the owner keeping its world position.
    // With `startMove` it runs at the opponent at once (cancelling a pending
    // factory grow-in); with `rescale` it grows in from zero, otherwise it
    // wobbles.
    void Initialize(Side* newOwner, bool rescale, bool startMove = true);
    // Glides (kinematic) to `position` over syncDuration, then runs at the
    // owner's opponent.
    void SyncPosition(const engine::Vec3& position);
    // Runs along `direction` (re-aimed every step when owned): "Running",
    // restarts "MoveRoutine".
    void StartMove(const engine::Vec3& direction);

    // Level completion with the winner: stops, then "Cheering" (own side
    // won), "SadIdle" (other side won) or "Idle" (neutral).
    void OnLevelComplete(User* winner);
    // Level reset: the stickman's object is removed at the end of the frame.
    void OnLevelReset();

    bool isDead() const { return isDead_; }
    const engine::Vec3& targetDirection() const { return targetDirection_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    engine::Routine MoveRoutine();
    engine::Routine ElectrocutRoutine();
    engine::Routine DeathRoutine();

    void OnHitPaint(engine::Collider& other);
    void OnHitLava();
    void OnHitWater();
    void OnHitElectric();
    void OnHitHumanoid(Humanoid& other);
    // Removes the body collider and clears the body's constraints; with
    // `setKinematic` also makes it a free falling body.
    void DisablePhysicsComponents(bool setKinematic);
    void OnOutOfGameArea();
    void Die();

    engine::Vec3 targetDirection_{0.0f, 0.0f, 1.0f};
    bool isDead_ = false;
    // The glide of SyncPosition while it runs.
    engine::Tween syncTween_;
};
