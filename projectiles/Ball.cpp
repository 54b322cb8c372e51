/*
 * Carries a shot from launch to removal. Launch starts a coroutine that places the ball on its arc
 * at each fixed step, and a collision with water or ground ends it. On the ground, an overlap
 * around the contact point decides the outcome: with only gates or nothing nearby a paint block is
 * placed, otherwise ExecuteOverlap deals with the stickmen. The isDead flag is shared by the
 * collision handler and the level reset and keeps a finished ball from being handled twice.
 * Without a launcher the ball still lands, but places no paint and spawns nobody.
 */
#include "projectiles/Ball.h"

#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/Time.h"
#include "flow/DuelEvents.h"
#include "flow/GameManager.h"
#include "flow/SharedVariables.h"
#include "projectiles/Multiplier.h"
#include "stickmen/Humanoid.h"
#include "stickmen/Side.h"
#include "stickmen/StickmanFactory.h"
#include "stickmen/Utils.h"
#include "utility/Vector3Extensions.h"

using engine::Vec3;

void Ball::Awake() {
    rigidbody = GetComponent<engine::Rigidbody>();
}

void Ball::OnEnable() {
    // OnDisable passes the same object and method, which is how the listener is found again for
    // removal.
    GameManager::OnLevelResetEvent.AddListener(Listener<>::Of(this, &Ball::OnLevelReset));
}

void Ball::OnDisable() {
    GameManager::OnLevelResetEvent.RemoveListener(Listener<>::Of(this, &Ball::OnLevelReset));
}

void Ball::OnLevelReset() {
    // A landed ball is already shrinking away on its own.
    if (isDead) return;
    StopAllRoutines();
    engine::Destroy(&gameObject());
}

void Ball::Launch(const TrajectoryData& trajectoryData, Side* newLauncher) {
    launcher = newLauncher;
    if (launcher)
        Utils::SetColors(transform(), launcher->stickmanColor, launcher->stickmanEmissionColor,
                         true);
    StartRoutine("MoveRoutine", MoveRoutine(trajectoryData));
}

// The trajectory is taken by value because the coroutine runs on after Launch has returned, when a
// reference could dangle.
engine::Routine Ball::MoveRoutine(TrajectoryData trajectoryData) {
    float arcTime = 0.0f;
    // Each position is computed from this fixed start and the total arc time, so rounding errors
    // do not build up from step to step.
    const Vec3 start = rigidbody ? rigidbody->position() : transform().position();
    const float rate = trajectoryData.speed;
    for (;;) {
        // Arc time is scaled by timeToTarget, so the number of steps to reach it depends on speed
        // alone. With speed 1, a step of 0.02 and timeToTarget 2, each step adds 0.04 and the
        // target time is reached after 50 steps; speed 0.5 takes 100.
        arcTime += rate * engine::Time::fixedDeltaTime() * trajectoryData.timeToTarget;
        const float g = engine::Physics::gravity().y;
        const Vec3 p = Vector3Extensions::GetNaNSafeVector3(
            start + trajectoryData.initialVelocity * arcTime +
            Vec3(0.0f, 1.0f, 0.0f) * (0.5f * g * arcTime * arcTime));
        if (p.y < FallLimit) {
            // Nothing below caught it: it would fall for ever.
            engine::Destroy(&gameObject());
            co_return;
        }
        if (rigidbody)
            rigidbody->MovePosition(p);
        else
            transform().SetPosition(p);
        co_await engine::NextFixedStep();
    }
}

void Ball::OnCollisionEnter(const engine::Collision& collision) {
    if (isDead || !collision.gameObject) return;
    engine::GameObject& other = *collision.gameObject;
    if (other.CompareTag("Water")) {
        // Gone in water: a ground contact of the same physics step must not
        // land (and paint) a ball that is being removed.
        isDead = true;
        StopAllRoutines();
        engine::Destroy(&gameObject());
        DuelEvents::OnBallInWater.Send(transform().position());
        return;
    }
    if (!other.CompareTag("Ground")) return;

    if (rigidbody) rigidbody->SetKinematic(true);
    // A routine left running would go on moving the ball along the arc, through the ground.
    StopRoutine("MoveRoutine");
    landedAt = engine::Time::time();
    const Vec3 contact =
        collision.contacts.empty() ? transform().position() : collision.contacts.front().point;

    std::vector<engine::Collider*> hits = engine::Physics::OverlapSphere(contact, radius, castMask);
    std::vector<Multiplier*> gates;
    bool touchesOther = false;
    // Sorts the hits: unused gates are collected, and a single collider without the gate tag is
    // enough to choose the stickman branch below.
    for (engine::Collider* hit : hits) {
        if (hit->CompareTag("Multiplier")) {
            auto* gate = hit->gameObject().GetComponentInParent<Multiplier>();
            if (gate && !gate->isUsed()) gates.push_back(gate);
        } else {
            touchesOther = true;
        }
    }

    const engine::Color color = launcher ? launcher->stickmanColor : engine::Colors::White;
    Utils::PlayParticle(ballHitGroundParticle, transform().position(), true, color);

    if (touchesOther) {
        ExecuteOverlap(hits, collision);
        // ExecuteOverlap has already multiplied generationPower by the gates it met, so the event
        // carries the raised value.
        DuelEvents::OnBallLanded.Send(launcher.get(), contact, generationPower);
    } else {
        // Works on a copy, so generationPower stays as it was: 8 with a first gate of 2 gives a
        // block and an event of 16.
        int power = generationPower;
        if (!gates.empty()) {
            power *= gates.front()->multiplyAmount;
            gates.front()->Die();
        }
        if (launcher) launcher->PlacePaintBlock(contact, power, false);
        DuelEvents::OnBallLanded.Send(launcher.get(), contact, power);
    }

    // From here on, further contacts and the level reset leave the ball alone, and the shrinking
    // removes it.
    isDead = true;
    StopAllRoutines();
    const SharedVariables& shared = SharedVariables::Instance();
    Utils::ScaleDownAndDestroy(gameObject(), shared.scaleDownDuration, shared.scaleDownEase);
}

// Goes through all hits before acting on the totals, so a gate counts in full even when it comes
// after a stickman in the list.
void Ball::ExecuteOverlap(std::vector<engine::Collider*>& hits, const engine::Collision& other) {
    Vec3 spawnPoint = transform().position();
    bool crushedEnemy = false;
    bool touchedStickman = false;
    Side* shooter = launcher.get();

    for (engine::Collider* hit : hits) {
        if (hit->CompareTag("Multiplier")) {
            Multiplier* gate = hit->gameObject().GetComponentInParent<Multiplier>();
            if (!gate || gate->isUsed()) continue;
            generationPower *= gate->multiplyAmount;
            gate->Die();
            continue;
        }
        Humanoid* humanoid = hit->gameObject().GetComponentInParent<Humanoid>();
        // A stickman with several colliders on the cast layers is met once;
        // one already crushed is on its way out.
        if (!humanoid || humanoid->gameObject().pendingRemoval()) continue;
        // A stickman without an owner joins the shooter, and the last one met sets the spawn
        // point. The shooter's own stickmen match neither branch and change nothing.
        if (!humanoid->owner) {
            if (shooter) humanoid->Initialize(shooter, false, true);
            spawnPoint = humanoid->transform().position();
            touchedStickman = true;
        } else if (!humanoid->owner.Is(shooter)) {
            StickmanFactory::Instance().DestroyHumanoid(humanoid);
            crushedEnemy = true;
            touchedStickman = true;
        }
    }

    if (!shooter) return;
    // Crushing an enemy takes precedence over conversions: a block is placed with one less power,
    // 8 giving 7, and no stickmen are spawned.
    if (crushedEnemy) {
        const Vec3 contact =
            other.contacts.empty() ? transform().position() : other.contacts.front().point;
        shooter->PlacePaintBlock(contact, generationPower - 1, true);
        return;
    }
    shooter->PlayHaptic(engine::HapticImpact::Heavy);
    // One is taken off however many stickmen were converted: power 8 through a gate of 2 spawns 15
    // after a conversion and 16 without one.
    StickmanFactory::Instance().SpawnStickmanCircular(
        spawnPoint, shooter, touchedStickman ? generationPower - 1 : generationPower);
}
