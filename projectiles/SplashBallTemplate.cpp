/*
 * Builds the recipe for a splash ball: a drawn sphere and the SplashBall component with its
 * landing burst.
 */
#include "projectiles/SplashBallTemplate.h"

#include "core/GameLayers.h"
#include "engine/render/Mesh.h"
#include "engine/runtime/GameObject.h"
#include "projectiles/SplashBall.h"

using namespace engine;

Template SplashBallTemplate(const SplashBallTemplateSettings& s) {
    const ParticleData splash = SceneParts::Effect("Splash", s.splash);
    // The root gets no rigidbody or collider, since SplashBall::Jump moves it with a tween and
    // landing is the tween's end, not a contact.
    return Template("SplashBall", [=](GameObject& root) {
        root.SetLayer(GameLayer::Effect);
        SceneParts::Visual(root, "Sphere", Mesh::Sphere(),
                           SceneParts::Flat("SplashBall", s.color, s.emission), Vec3(0),
                           Vec3(s.visualSize));
        root.AddComponent<SplashBall>(
            [&](SplashBall& b) { b.splashBallHitGroundParticle = splash; });
    });
}
