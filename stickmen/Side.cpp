/*
 * Tracks the stickmen each side owns and makes room for more ahead of time. A side enters a shared
 * list when it is constructed and leaves it when it is destroyed, so ReserveForNeutrals can walk
 * the list without meeting a dead side. Joining and leaving edit only the side's own list.
 */
#include "stickmen/Side.h"

#include <algorithm>

#include "engine/runtime/Headroom.h"
#include "engine/runtime/Transform.h"
#include "stickmen/Humanoid.h"

namespace {
// Every side alive, in the order they were made.
std::vector<Side*>& LiveSides() {
    static std::vector<Side*> sides;
    return sides;
}
}  // namespace

Side::Side() {
    LiveSides().push_back(this);
}

Side::~Side() {
    std::vector<Side*>& sides = LiveSides();
    sides.erase(std::remove(sides.begin(), sides.end(), this), sides.end());
}

void Side::ReserveForNeutrals(std::size_t neutrals) {
    for (Side* side : LiveSides()) {
        engine::ReserveGrowing(side->humanoids, side->humanoids.size() + neutrals);
        // A stickman that joins is parented to its side's object.
        engine::Transform& t = side->transform();
        // With 6 children, room for 8 and 3 neutrals, 9 are needed, so max(9, 16) reserves 16;
        // doubling keeps a run of spawns from reallocating each time.
        const std::size_t children = t.children().size() + neutrals;
        if (t.children().capacity() < children)
            t.ReserveChildren(std::max(children, 2 * t.children().capacity()));
    }
}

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
