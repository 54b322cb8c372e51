#pragma once
// A side of the duel as stickmen and projectiles see it: the tag, colours
// and material its stickmen wear, the stickmen it owns now, the direction to
// the opponent's base, the paint blocks its balls leave and the haptic
// impacts of its events. The combatant (combatants/User) is the only
// implementation. The combatant fires balls and owns stickmen, and those in
// turn act on their combatant; this interface is how they do it without
// including the combatant, so the include order stays one-way
// (combatants -> projectiles -> stickmen).

#include <string>
#include <vector>

#include "engine/platform/Haptics.h"
#include "engine/render/Color.h"
#include "engine/render/Material.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/Math.h"
#include "engine/runtime/Ref.h"

namespace engine {
class Transform;
}

class Humanoid;
class User;

class Side : public engine::Component {
public:
    Side();
    ~Side() override;

    // Authored: "Player" on the human side, "AI" on the computer side; the
    // tag (and layer name) of this side's stickmen.
    std::string stickmanTag;
    // Main and emission colour of this side: balls, paint, stickmen, aim.
    engine::Color stickmanColor{1.0f, 0.92156863f, 0.015686275f, 1.0f};
    engine::Color stickmanEmissionColor{1.0f, 0.92156863f, 0.015686275f, 1.0f};
    // Authored: material of this side's stickmen.
    engine::MaterialPtr stickmanMaterial;
    // Stickmen owned now, in joining order. Changed through AddHumanoid and
    // RemoveHumanoid; the level reset empties it.
    std::vector<engine::Ref<Humanoid>> humanoids;

    // Appends `humanoid` to the owned stickmen (no check for doubles: a
    // stickman joins once).
    void AddHumanoid(Humanoid& humanoid);
    // Drops `humanoid` from the owned stickmen; false when it was not listed.
    bool RemoveHumanoid(const Humanoid& humanoid);
    // Gives every side's owned list room for `neutrals` more stickmen than
    // it holds: paint can convert every neutral walker, and a conversion
    // happens in a frame that makes nothing, so the room is taken where
    // the walkers are made.
    static void ReserveForNeutrals(std::size_t neutrals);

    // Horizontal unit direction from `position` to the opponent's base;
    // (0, 0, 1) without an opponent (zero when standing on it).
    virtual engine::Vec3 GetOpponentDirection(const engine::Vec3& position) const = 0;
    // The opponent's base, or nullptr without an opponent.
    virtual const engine::Transform* OpponentBase() const = 0;
    // Places one paint block of this side at `position` on the ground; with
    // `remove` its first paint is taken away; then it generates with `power`.
    virtual void PlacePaintBlock(const engine::Vec3& position, int power, bool remove) = 0;
    // A haptic impact caused by this side; only the human side's device
    // plays it, so the default does nothing.
    virtual void PlayHaptic(engine::HapticImpact impact) { (void)impact; }
    // True when `combatant` is this side. The level channels name the winner
    // as the combatant (flow/GameManager), which this layer cannot convert.
    virtual bool IsCombatant(const User* combatant) const = 0;
};
