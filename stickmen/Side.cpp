/*
 * Maintains a side's list of stickmen; removal searches by identity, erases the first match and
 * keeps the joining order of the rest.
 */
#include "stickmen/Side.h"

#include <algorithm>

#include "stickmen/Humanoid.h"

void Side::AddHumanoid(Humanoid& humanoid) {
    humanoids.push_back(engine::Ref<Humanoid>(&humanoid));
}

bool Side::RemoveHumanoid(const Humanoid& humanoid) {
    auto it = std::find_if(humanoids.begin(), humanoids.end(),
                           [&](const engine::Ref<Humanoid>& r) { return r.Is(&humanoid); });
    if (it == humanoids.end()) return false;
    humanoids.erase(it);
    return true;
}
