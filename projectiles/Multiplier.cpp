/*
 * Grows a gate in from nothing when it starts and, on Die, announces it, takes it out of play and
 * shrinks it away.
 */
#include "projectiles/Multiplier.h"

#include "engine/physics/Collider.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "engine/tween/Tween.h"
#include "flow/DuelEvents.h"
#include "flow/SharedVariables.h"
#include "projectiles/MultiplierGenerator.h"
#include "stickmen/Utils.h"

void Multiplier::Start() {
    transform().SetLocalScale(engine::Vec3(0.0f));
    engine::Tweens::Scale(transform(), 1.0f, scaleDuration).SetEase(scaleEase);
}

void Multiplier::Die() {
    if (used_) return;
    // Set before the event goes out, so a listener that calls Die again returns at once.
    used_ = true;
    DuelEvents::OnGatePassed.Send(transform().position(), multiplyAmount);
    if (auto* collider = GetComponent<engine::Collider>()) engine::Destroy(collider);
    // Delisted before the shrink, so a vanishing gate can't be picked as a target or block a new
    // one's spot.
    MultiplierGenerator::Instance().Remove(this);
    const SharedVariables& shared = SharedVariables::Instance();
    Utils::ScaleDownAndDestroy(gameObject(), shared.scaleDownDuration, shared.scaleDownEase);
}
