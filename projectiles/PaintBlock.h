#pragma once
// What a combatant's ball leaves where it lands: one paint splat at the
// block's spot and a ring of splash balls that hop out and lay one more
// splat each. The splats are children of the block; the block and all its
// splats are removed at the level reset.

#include <vector>

#include "core/FloatRange.h"
#include "engine/runtime/BlockPool.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/Layers.h"
#include "engine/runtime/Math.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Template.h"
#include "engine/tween/AnimationCurve.h"

class Paint;
class Side;

class PaintBlock : public engine::Component {
public:
    // Height at which every splat lies.
    static constexpr float PaintHeight = 0.01f;

    // Authored: splat templates (root carries Paint), one picked per splat.
    // Both lists are pooled: a block is a template copy made with every
    // shot, and its lists take the storage a removed block's gave back.
    using TemplateList =
        std::vector<engine::Template, engine::BlockPool::Allocator<engine::Template>>;
    TemplateList paintTemplates;
    // Live splats in creation order; the template may already list some.
    std::vector<engine::Ref<Paint>, engine::BlockPool::Allocator<engine::Ref<Paint>>> paints;
    // The combatant owning the block and its splats.
    engine::Ref<Side> parentUser;
    // Ground test under each splash target: sphere radius and layers.
    float positionFindRadius = 0.5f;
    engine::LayerMask positionFindMask = 1u;
    // Authored: the splash ball (root carries SplashBall).
    engine::Template splashBallTemplate;
    // Ring radius of the splash targets and radius of their random offset.
    float radius = 0.5f;
    float randomRadius = 0.5f;
    // Authored: random yaw of a splat, degrees.
    FloatRange rotationRandomizer;
    // Authored: easing curve, duration range (seconds) and height of a hop.
    engine::AnimationCurve jumpEase;
    FloatRange jumpDuration;
    float jumpPower = 1.25f;
    // One central splat plus (generationPower - 1) splash balls.
    int generationPower = 4;

    // Binds the block to `user` with `power`, then lays the central splat
    // and throws the splash balls.
    void Init(Side* user, int power);
    // Lays one splat of this block at (position.x, 0.01, position.z) with a
    // random yaw; returns it (nullptr without a usable template).
    Paint* CreatePaint(const engine::Vec3& position);
    // Drops `paint` from the live splats (its object is left alone); false
    // when it was not listed.
    bool RemovePaint(const Paint& paint);
    // Removes the first live splat, object and entry; nothing when there is
    // none.
    void RemoveFirstPaint();

    void OnEnable() override;
    void OnDisable() override;

private:
    void GenerateSplashBalls();
    void OnLevelReset();
};
