/*
 * Keeps lists of a scene's animators and particle systems and advances them by the same time step,
 * animators first. Components enter through Register and leave when their Ref turns empty; there
 * is no call to unregister.
 */
#include "engine/render/AnimationSystem.h"

#include <algorithm>

#include "engine/render/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "engine/runtime/Time.h"

namespace engine {

AnimationSystem& AnimationSystem::Ensure(Scene& scene) {
    if (auto* s = scene.GetSystem<AnimationSystem>()) return *s;
    return scene.AddSystem<AnimationSystem>();
}

// Duplicates are not checked: an animator registered twice would advance twice per step.
void AnimationSystem::Register(Animator& animator) {
    animators_.emplace_back(&animator);
}
void AnimationSystem::Register(ParticleSystem& system) {
    particles_.emplace_back(&system);
}

void AnimationSystem::Update() {
    Step(Time::deltaTime());
}

void AnimationSystem::Step(float seconds) {
    // Empty refs are dropped only here, so the counts can include destroyed components until the
    // next step.
    std::erase_if(animators_, [](const Ref<Animator>& a) { return !a; });
    std::erase_if(particles_, [](const Ref<ParticleSystem>& p) { return !p; });
    // Index loops: nothing here adds components, but stay safe if a later
    // change makes a step create objects.
    for (std::size_t i = 0; i < animators_.size(); ++i) {
        Animator* a = animators_[i].get();
        if (a && a->isActiveAndEnabled()) a->Advance(seconds);
    }
    for (std::size_t i = 0; i < particles_.size(); ++i) {
        ParticleSystem* p = particles_[i].get();
        // Disabled or inactive systems stay registered and miss this time; it is not made up
        // later.
        if (!p || !p->isActiveAndEnabled()) continue;
        if (particlesDrawn_)
            p->Simulate(seconds);
        else
            p->AdvanceEmission(seconds);
    }
}

}  // namespace engine
