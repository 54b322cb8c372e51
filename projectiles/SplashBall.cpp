/*
 * Carries one splat from a paint block to its target. The block calls Init and then Jump; the
 * tween moves the ball, and its completion lays the splat, plays the effects and starts the
 * shrink. A level reset cuts this short by killing the tween and destroying the ball.
 */
#include "projectiles/SplashBall.h"

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "engine/tween/Tween.h"
#include "flow/DuelEvents.h"
#include "flow/GameManager.h"
#include "flow/SharedVariables.h"
#include "projectiles/PaintBlock.h"
#include "stickmen/Side.h"
#include "stickmen/Utils.h"

void SplashBall::OnEnable() {
    GameManager::OnLevelResetEvent.AddListener(Listener<>::Of(this, &SplashBall::OnLevelReset));
}

void SplashBall::OnDisable() {
    GameManager::OnLevelResetEvent.RemoveListener(Listener<>::Of(this, &SplashBall::OnLevelReset));
}

void SplashBall::OnLevelReset() {
    // Its block goes with the reset, so the hop must not lay a splat.
    engine::Tweens::Kill(transform());
    engine::Destroy(&gameObject());
}

void SplashBall::Init(PaintBlock& paintBlock) {
    // Stored even when the block has no owner, so an ownerless ball keeps its template colours but
    // still lays its splat.
    parentPaintBlock = &paintBlock;
    if (const Side* side = paintBlock.parentUser.get())
        Utils::SetColors(transform(), side->stickmanColor, side->stickmanEmissionColor, true);
}

void SplashBall::Jump(const engine::Vec3& position, float jumpPower, float jumpDuration,
                      const engine::AnimationCurve& jumpEase) {
    // The callback holds a bare this pointer, so the tween must not outlive the ball; OnLevelReset
    // therefore kills it before destroying the object.
    engine::Tweens::Jump(transform(), position, jumpPower, 1, jumpDuration)
        .SetEase(jumpEase)
        .OnComplete([this] { OnJumpComplete(); });
}

void SplashBall::OnJumpComplete() {
    const SharedVariables& shared = SharedVariables::Instance();
    PaintBlock* block = parentPaintBlock.get();
    // The block may be gone or already marked for removal when the hop ends; the ball then only
    // shrinks away, with no splat, burst or event.
    if (block && !block->gameObject().pendingRemoval()) {
        const engine::Vec3 landing = transform().position();
        Side* owner = block->parentUser.get();
        if (owner) owner->PlayHaptic(engine::HapticImpact::Medium);
        // Without an owner there is no haptic, the burst is white and the event below carries a
        // null owner.
        Utils::PlayParticle(splashBallHitGroundParticle, landing, true,
                            owner ? owner->stickmanColor : engine::Colors::White);
        block->CreatePaint(landing);
        DuelEvents::OnSplashBallLanded.Send(owner, landing);
    }
    Utils::ScaleDownAndDestroy(gameObject(), shared.scaleDownDuration, shared.scaleDownEase);
}
