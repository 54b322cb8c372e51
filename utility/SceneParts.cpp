/*
 * Builds scene objects from small steps: Visual makes a child, poses it and gives it a mesh, while
 * Effect wraps the template from Burst together with a lifetime. Burst only records how to build
 * its object; the particle settings are applied when the template's function runs.
 */
#include "utility/SceneParts.h"

#include "core/GameLayers.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"

using namespace engine;

MaterialPtr SceneParts::Flat(const std::string& name, const Color& color, float emission) {
    auto m = Material::Create(name, color);
    // The conversion to Vec3 drops alpha, so only the colour channels are scaled: (0.5, 0.2, 0)
    // with emission 2 glows as (1.0, 0.4, 0) with alpha 1.
    if (emission > 0.0f) m->SetEmissionColor(Color(Vec3(color) * emission, 1.0f));
    return m;
}

GameObject* SceneParts::Child(GameObject& parent, const std::string& name, const Vec3& localPos) {
    GameObject* go = CreateObject(name, &parent.transform());
    go->transform().SetLocalPosition(localPos);
    return go;
}

MeshRenderer* SceneParts::AddMesh(GameObject& go, MeshPtr mesh, MaterialPtr material) {
    return go.AddComponent<MeshRenderer>([&](MeshRenderer& r) {
        r.SetMesh(std::move(mesh));
        r.SetSharedMaterial(std::move(material));
    });
}

GameObject* SceneParts::Visual(GameObject& parent, const std::string& name, MeshPtr mesh,
                               MaterialPtr material, const Vec3& pos, const Vec3& scale,
                               const Quat& rot) {
    GameObject* go = Child(parent, name, pos);
    go->transform().SetLocalScale(scale);
    go->transform().SetLocalRotation(rot);
    AddMesh(*go, std::move(mesh), std::move(material));
    return go;
}

Vec3 SceneParts::PlaneScale(float width, float depth) {
    // For a width of 25 and a depth of 5 this gives (2.5, 1, 0.5).
    return Vec3(width / 10.0f, 1.0f, depth / 10.0f);
}

Template SceneParts::Burst(const std::string& name, const BurstSettings& s) {
    // The settings are captured by value because the template keeps this function after Burst
    // returns, when the caller's settings may be gone.
    return Template(name, [s](GameObject& root) {
        root.SetLayer(GameLayer::Effect);
        root.AddComponent<ParticleSystem>([&](ParticleSystem& ps) {
            ps.main().duration = s.emitterDuration;
            ps.main().loop = false;
            ps.main().playOnAwake = false;
            ps.main().startLifetime = s.particleLifetime;
            ps.main().startSpeed = s.speed;
            ps.main().startSize = s.size;
            ps.main().startColor = s.color;
            ps.main().gravityModifier = s.gravity;
            ps.emission().burstCount = s.count;
            ps.shape().shape = s.shape;
            ps.shape().angle = s.angle;
            ps.shape().radius = s.radius;
        });
    });
}

ParticleData SceneParts::Effect(const std::string& name, const BurstSettings& settings) {
    ParticleData d;
    d.effect = Burst(name, settings);
    // This is the life of the whole copy, not of a particle. It should outlast the particles or
    // they vanish early; the defaults leave room, with 1.0 s against 0.5 s.
    d.lifeTime = settings.lifeTime;
    return d;
}
