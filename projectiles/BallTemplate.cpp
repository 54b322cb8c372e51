/*
 * Builds the recipe from which each shot's ball is copied. The landing effect and material are
 * made once, and the stored function then assembles a body, a collider, a drawn child and the Ball
 * that refers to them.
 */
#include "projectiles/BallTemplate.h"

#include "core/GameLayers.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Mesh.h"
#include "engine/runtime/GameObject.h"
#include "projectiles/Ball.h"

using namespace engine;

Template BallTemplate(const BallTemplateSettings& s) {
    const ParticleData landing = SceneParts::Effect("BallLanding", s.landing);
    // One material for every copy (copies only ever change their renderers'
    // property blocks), so that a copy makes none.
    const MaterialPtr material = SceneParts::Flat("Ball", s.color, s.emission);
    // Captures by value, settings included, so the template stays usable after the caller's
    // settings are gone.
    return Template("Ball", [=](GameObject& root) {
        root.SetLayer(GameLayer::Ball);
        // Ball moves itself along its arc, and gravity would pull it off that path.
        root.AddComponent<Rigidbody>([](Rigidbody& b) { b.SetUseGravity(false); });
        root.AddComponent<SphereCollider>([&](SphereCollider& c) { c.radius = s.colliderRadius; });
        GameObject* sphere = SceneParts::Visual(root, "Sphere", Mesh::Sphere(), material, Vec3(0),
                                                Vec3(s.visualSize));
        root.AddComponent<Ball>([&](Ball& b) {
            b.visual = sphere;
            b.radius = s.radius;
            b.generationPower = s.generationPower;
            b.castMask = GameLayer::BallCastMask;
            b.ballHitGroundParticle = landing;
        });
    });
}
