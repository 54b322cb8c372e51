/*
 * Builds the templates for a paint block and for the splats it lays. The splat variants and the
 * splash ball are made first and handed to the block as templates, so a new block starts without
 * splats or balls of its own. Owner and power are left to PaintBlock::Init, which runs per shot.
 */
#include "projectiles/PaintBlockTemplate.h"

#include <string>
#include <vector>

#include "core/GameLayers.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Mesh.h"
#include "engine/runtime/GameObject.h"
#include "engine/tween/Ease.h"
#include "projectiles/Paint.h"
#include "projectiles/PaintBlock.h"

using namespace engine;

Template PaintTemplate(const PaintBlockTemplateSettings& s, int variant) {
    const float scale = s.splatScale;
    const float radius = s.splatColliderRadius;
    const Color color = s.splatColor;
    const float emission = s.splatEmission;
    // One material for every copy (copies only ever change their renderers'
    // property blocks), so that a copy makes none.
    const MaterialPtr material = SceneParts::Flat("Splat", color, emission);
    return Template("Splat" + std::to_string(variant), [=](GameObject& root) {
        root.SetTag("Paint");
        root.SetLayer(GameLayer::Paint);
        // The block lies rotated 90 degrees about x; the splat's own
        // collider and mesh are laid back flat on the ground.
        root.AddComponent<SphereCollider>([&](SphereCollider& c) {
            c.SetTrigger(true);
            // The root itself is not scaled, only the drawn blob is, so the scale is applied to
            // the radius by hand: 0.4 at scale 1.5 gives 0.6.
            c.radius = radius * scale;
        });
        SceneParts::Visual(root, "Blob", Mesh::SplatBlob(variant), material, Vec3(0),
                           Vec3(scale, 1.0f, scale), Euler(-90.0f, 0.0f, 0.0f));
        root.AddComponent<Paint>();
    });
}

Template PaintBlockTemplate(const PaintBlockTemplateSettings& s) {
    PaintBlock::TemplateList splats;
    // Variants count from 0, so 3 gives Splat0 to Splat2, each with its own blob mesh. With 0 the
    // list stays empty and CreatePaint has nothing to pick from.
    for (int v = 0; v < s.splatVariants; ++v) splats.push_back(PaintTemplate(s, v));
    const Template splashBall = SplashBallTemplate(s.splashBall);
    return Template("PaintBlock", [=](GameObject& root) {
        root.AddComponent<PaintBlock>([&](PaintBlock& p) {
            // Each block receives its own copy of the list, while the captured one stays unchanged
            // for later blocks.
            p.paintTemplates = splats;
            p.splashBallTemplate = splashBall;
            p.positionFindMask = GameLayer::GroundMask;
            p.positionFindRadius = s.positionFindRadius;
            p.radius = s.radius;
            p.randomRadius = s.randomRadius;
            p.rotationRandomizer = s.rotation;
            p.jumpEase = s.jumpEase;
            p.jumpDuration = s.jumpDuration;
            p.jumpPower = s.jumpPower;
        });
    });
}
