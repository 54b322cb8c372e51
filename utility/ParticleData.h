#pragma once
// A particle effect paired with the seconds a spawned copy lives: the type
// of every effect field of the game. A plain value, copied freely.
//
// `effect` is a template whose root carries the ParticleSystem; the
// CreateAndPlay forms copy it into the scene. A template is a recipe with no
// particles of its own, so Play(), which plays an effect in place without
// copying it, acts on `placedEffect`: an effect that already lives in the
// scene.

#include "engine/render/ParticleSystem.h"
#include "engine/runtime/Math.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Template.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

struct ParticleData {
    // Text of the error logged when there is no effect to play.
    static constexpr const char* NotAssignedError = "Particle effect has not been assigned";

    engine::Template effect;
    // Seconds (scaled time) before a spawned copy is removed.
    float lifeTime = 0.0f;
    // Effect already in the scene for Play(); empty unless set.
    engine::Ref<engine::ParticleSystem> placedEffect;

    // Plays `placedEffect` (with its children) where it is; logs
    // NotAssignedError as an error when there is none.
    void Play() const;
    // Copies `effect` to a world position and rotation under `parent` (none
    // by default), plays it and has it removed `lifeTime` seconds later.
    // Returns the copy's root, or nullptr (NotAssignedError logged) when no
    // effect is assigned.
    engine::GameObject* CreateAndPlay(const engine::Vec3& position, const engine::Quat& rotation,
                                      engine::Transform* parent = nullptr) const;
    // The same, with the template's own pose taken as local to `parent`
    // (as world values without a parent).
    engine::GameObject* CreateAndPlay(engine::Transform* parent = nullptr) const;

    // Plays the effect on a copy's root and schedules the copy's removal;
    // logs an error naming the template when its root has no effect.
    static void PlaySpawned(engine::GameObject& copy, const engine::Template& effect,
                            float lifeTime);
};
