#pragma once
// Null-safe play and stop of particle effects.
//
// Form: static functions of ParticleSystemExtensions taking the effect
// first, as a pointer; nullptr makes them do nothing.

#include "engine/render/ParticleSystem.h"

class ParticleSystemExtensions {
public:
    ParticleSystemExtensions() = delete;

    // Starts the effect (and its child effects when `withChildren`).
    static void SafePlay(engine::ParticleSystem* ps, bool withChildren = true);
    // Stops the effect; by default the live particles are cleared at once.
    static void SafeStop(engine::ParticleSystem* ps, bool withChildren = true,
                         engine::ParticleSystemStopBehavior stopBehavior =
                             engine::ParticleSystemStopBehavior::StopEmittingAndClear);
};
