#include "projectiles/SplashBall.h"

#include "combatants/Player.h"
#include "combatants/User.h"
#include "engine/platform/Haptics.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "engine/tween/Tween.h"
#include "flow/GameManager.h"
#include "flow/SharedVariables.h"
#include "projectiles/PaintBlock.h"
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
    parentPaintBlock = &paintBlock;
    if (paintBlock.parentUser) Utils::SetUserColors(transform(), *paintBlock.parentUser, true);
}

void SplashBall::Jump(const engine::Vec3& position, float jumpPower, float jumpDuration,
                      const engine::AnimationCurve& jumpEase) {
    engine::Tweens::Jump(transform(), position, jumpPower, 1, jumpDuration)
        .SetEase(jumpEase)
        .OnComplete([this] { OnJumpComplete(); });
}

void SplashBall::OnJumpComplete() {
    const SharedVariables& shared = SharedVariables::Instance();
    PaintBlock* block = parentPaintBlock.get();
    if (block && !block->gameObject().pendingRemoval()) {
        const engine::Vec3 landing = transform().position();
        User* owner = block->parentUser.get();
        if (dynamic_cast<Player*>(owner)) engine::Haptics::Medium();
        Utils::PlayParticle(splashBallHitGroundParticle, landing, true,
                            owner ? owner->stickmanColor : engine::Colors::White);
        block->CreatePaint(landing);
    }
    Utils::ScaleDownAndDestroy(gameObject(), shared.scaleDownDuration, shared.scaleDownEase);
}
