/*
 * Forwards play and stop requests to a particle system and quietly ignores them when the pointer
 * is null.
 */
#include "utility/ParticleSystemExtensions.h"

void ParticleSystemExtensions::SafePlay(engine::ParticleSystem* ps, bool withChildren) {
    if (ps) ps->Play(withChildren);
}

void ParticleSystemExtensions::SafeStop(engine::ParticleSystem* ps, bool withChildren,
                                        engine::ParticleSystemStopBehavior stopBehavior) {
    if (ps) ps->Stop(withChildren, stopBehavior);
}
