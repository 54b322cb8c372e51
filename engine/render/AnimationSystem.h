#pragma once
// Advances every Animator and ParticleSystem of a scene once per frame (in
// the Update phase, with the scaled frame time). The first Animator or
// ParticleSystem that wakes in a scene adds the system; an app may also add
// it up front (AnimationSystem::Ensure). Runs in headless mode too (see
// SetParticlesDrawn).

#include <vector>

#include "engine/runtime/Ref.h"
#include "engine/runtime/Scene.h"

namespace engine {

class Animator;
class ParticleSystem;

class AnimationSystem : public SceneSystem {
public:
    // The scene's animation system, added when it has none.
    static AnimationSystem& Ensure(Scene& scene);

    void Register(Animator& animator);
    void Register(ParticleSystem& system);
    void Update() override;
    // Advances everything by `seconds` (what Update does with the frame time).
    void Step(float seconds);

    // False for a scene whose particles nobody draws (headless): effects
    // then run their emission cycles without making particles, which only
    // drawing reads. On by default.
    void SetParticlesDrawn(bool drawn) { particlesDrawn_ = drawn; }
    bool particlesDrawn() const { return particlesDrawn_; }

    int animatorCount() const { return static_cast<int>(animators_.size()); }
    int particleSystemCount() const { return static_cast<int>(particles_.size()); }

private:
    std::vector<Ref<Animator>> animators_;
    std::vector<Ref<ParticleSystem>> particles_;
    bool particlesDrawn_ = true;
};

}  // namespace engine
