/*
 * Plays an effect already in the scene, or spawns a copy of a template that is removed after its
 * lifetime. Both CreateAndPlay forms differ only in how the copy is placed, then share PlaySpawned
 * for starting it and scheduling its removal.
 */
#include "utility/ParticleData.h"

#include <fmt/format.h>

#include "engine/runtime/Check.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Scene.h"

void ParticleData::Play() const {
    if (!PD_CHECK_DATA(placedEffect, "{}", NotAssignedError)) return;
    placedEffect->Play(true);
}

engine::GameObject* ParticleData::CreateAndPlay(const engine::Vec3& position,
                                                const engine::Quat& rotation,
                                                engine::Transform* parent) const {
    if (!PD_CHECK_DATA(effect, "{}", NotAssignedError)) return nullptr;
    engine::GameObject* copy = engine::Instantiate(effect, position, rotation, parent);
    // A null copy skips PlaySpawned and is returned as it is, so callers must expect nullptr even
    // with an effect assigned.
    if (copy) PlaySpawned(*copy, effect, lifeTime);
    return copy;
}

engine::GameObject* ParticleData::CreateAndPlay(engine::Transform* parent) const {
    if (!PD_CHECK_DATA(effect, "{}", NotAssignedError)) return nullptr;
    engine::GameObject* copy = engine::Instantiate(effect, parent);
    if (copy) PlaySpawned(*copy, effect, lifeTime);
    return copy;
}

void ParticleData::PlaySpawned(engine::GameObject& copy, const engine::Template& effect,
                               float lifeTime) {
    if (auto* ps = copy.GetComponent<engine::ParticleSystem>())
        ps->Play(true);
    else
        engine::Log::Error(
            fmt::format("Particle effect template \"{}\": root has no ParticleSystem",
                        effect.name()),
            &copy);
    // Runs on both paths, so a copy whose root lacks a ParticleSystem is also scheduled for
    // removal.
    engine::Destroy(&copy, lifeTime);
}
