#pragma once
// A small ball thrown by a paint block: it hops to its target and lays one
// splat of that block where it lands, then shrinks away. A ball still
// hopping at the level reset is removed without laying a splat, since its
// block is gone.

#include "engine/runtime/Component.h"
#include "engine/runtime/Math.h"
#include "engine/runtime/Ref.h"
#include "engine/tween/AnimationCurve.h"
#include "utility/ParticleData.h"

class PaintBlock;

class SplashBall : public engine::Component {
public:
    // The block that threw it.
    engine::Ref<PaintBlock> parentPaintBlock;
    // Authored: the burst played where it lands, in the owner's colour.
    ParticleData splashBallHitGroundParticle;

    // Binds the ball to `paintBlock` and colours it in the owner's colours.
    void Init(PaintBlock& paintBlock);
    // One hop of height `jumpPower` to `position` over `jumpDuration`
    // seconds, progress eased by `jumpEase`; landing lays the splat.
    void Jump(const engine::Vec3& position, float jumpPower, float jumpDuration,
              const engine::AnimationCurve& jumpEase);

    void OnEnable() override;
    void OnDisable() override;

private:
    void OnJumpComplete();
    void OnLevelReset();
};
