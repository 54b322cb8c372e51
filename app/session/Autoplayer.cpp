/*
 * Passes each frame to one of two players, picked at construction, with a differently mixed seed
 * for each.
 */
#include "app/session/Autoplayer.h"

Autoplayer::Autoplayer(AutoplayKind kind, std::uint32_t seed) : bot_(seed ^ 0x9e3779b9u) {
    if (kind == AutoplayKind::Person) person_.emplace(seed ^ 0x85ebca6bu);
}

void Autoplayer::BeforeFrame(const Arena& arena, float dt) {
    if (person_)
        person_->BeforeFrame(arena, dt);
    else
        bot_.BeforeFrame(arena);
}
