#pragma once
// Small builders the templates and the arena share: flat materials, child
// objects, mesh visuals and one-shot particle bursts.
//
// Form: static functions of SceneParts. Every builder adds to the current
// scene and returns what it made (never null).

#include <string>

#include "engine/render/Color.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/runtime/Math.h"
#include "engine/runtime/Template.h"
#include "utility/ParticleData.h"

namespace engine {
class GameObject;
class MeshRenderer;
}  // namespace engine

// The authored values of a one-shot burst and of the effect copy that
// carries it.
struct BurstSettings {
    engine::Color color{};
    int count = 0;                  // particles in the burst
    float speed = 0.0f;             // start speed, units per second
    float particleLifetime = 0.0f;  // seconds each particle lives
    float size = 0.0f;              // start size, units
    float gravity = 0.0f;           // multiple of the world's gravity
    engine::ParticleShape shape{};
    float angle = 35.0f;    // cone half-angle, degrees (cones only)
    float radius = 0.15f;   // emitter radius, units
    float lifeTime = 0.0f;  // seconds (scaled time) before a spawned copy is removed
    // Seconds the emitter runs: every particle leaves in its first frame, so
    // this only has to outlast that.
    float emitterDuration = 0.2f;
};

class SceneParts {
public:
    SceneParts() = delete;

    // A shared flat material; an emission above 0 adds the colour times it as
    // glow.
    static engine::MaterialPtr Flat(const std::string& name, const engine::Color& color,
                                    float emission = 0.0f);
    // A new child of `parent` at a local position.
    static engine::GameObject* Child(engine::GameObject& parent, const std::string& name,
                                     const engine::Vec3& localPos = engine::Vec3(0.0f));
    // A mesh renderer on `go` drawing `mesh` with the shared `material`.
    static engine::MeshRenderer* AddMesh(engine::GameObject& go, engine::MeshPtr mesh,
                                         engine::MaterialPtr material);
    // A visual child: mesh at a local pose and scale.
    static engine::GameObject* Visual(engine::GameObject& parent, const std::string& name,
                                      engine::MeshPtr mesh, engine::MaterialPtr material,
                                      const engine::Vec3& pos, const engine::Vec3& scale,
                                      const engine::Quat& rot = engine::Quat(1, 0, 0, 0));
    // Local scale that makes the 10 x 10 plane mesh `width` by `depth` units.
    static engine::Vec3 PlaneScale(float width, float depth);
    // A template of a one-shot burst on the effect layer, not playing on
    // creation.
    static engine::Template Burst(const std::string& name, const BurstSettings& settings);
    // The burst as an effect field: its template and its copies' lifetime.
    static ParticleData Effect(const std::string& name, const BurstSettings& settings);
};
