#include "projectiles/SplashBallTemplate.h"

#include "core/GameLayers.h"
#include "engine/render/Mesh.h"
#include "engine/runtime/GameObject.h"
#include "projectiles/SplashBall.h"

using namespace engine;

Template SplashBallTemplate(const SplashBallTemplateSettings& s) {
    const ParticleData splash = SceneParts::Effect("Splash", s.splash);
    // One material for every copy (copies only ever change their renderers'
    // property blocks), so that a copy makes none.
    const MaterialPtr material = SceneParts::Flat("SplashBall", s.color, s.emission);
    return Template("SplashBall", [=](GameObject& root) {
        root.SetLayer(GameLayer::Effect);
        SceneParts::Visual(root, "Sphere", Mesh::Sphere(), material, Vec3(0), Vec3(s.visualSize));
        root.AddComponent<SplashBall>(
            [&](SplashBall& b) { b.splashBallHitGroundParticle = splash; });
    });
}
