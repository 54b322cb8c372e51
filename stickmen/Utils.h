#pragma once
// The game's own static utility operations: directions and facing, ring
// placement of points, one-shot particle bursts, shrink-and-remove, and
// colouring an object's renderers in a combatant's stickman colours.
//
// Form: static functions of Utils. The only state is one shared property
// block and two property ids, kept for the whole run.

#include <vector>

#include "engine/render/Color.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/runtime/Math.h"
#include "engine/tween/Ease.h"
#include "utility/ParticleData.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class Utils {
public:
    Utils() = delete;

    // Unit direction from `self` to `target`, horizontal (y dropped before
    // normalising) when `flat`; zero when the difference is 0.00001 long or
    // less.
    static engine::Vec3 GetDirection(const engine::Vec3& target, const engine::Vec3& self,
                                     bool flat);
    // Look rotation (+Z along, world up as hint) of GetDirection; the
    // identity for a zero direction.
    static engine::Quat LookAt(const engine::Vec3& target, const engine::Vec3& self, bool flat);
    // Look rotation in the Y-Z plane: the X difference is ignored and both
    // other differences are multiplied by `directionMultiplier` (negative
    // faces the other way).
    static engine::Quat LookAtX(const engine::Vec3& target, const engine::Vec3& self,
                                float directionMultiplier);

    // Calls `action` once per element, in the sequence's order; an exception
    // from `action` passes on to the caller.
    template <class Sequence, class Action>
    static void ForEach(Sequence&& array, Action&& action) {
        for (auto&& element : array) action(element);
    }

    // initialAmount * step points on a horizontal circle around
    // `startPosition`, at distance 2 * step * radius: point k at angle
    // -45 deg - k * 360 deg / n (clockwise seen from above), all at
    // startPosition's y. Empty when the product is 0 or negative.
    static std::vector<engine::Vec3> GetCircularPositions(const engine::Vec3& startPosition,
                                                          int initialAmount, float radius,
                                                          int step);

    // Copies `data.effect` to `position` (identity rotation, no parent),
    // optionally sets the start colour of the copy and of every effect on its
    // active descendants to `color`, plays it and has it removed
    // `data.lifeTime` seconds later. Logs "Particle effect has not been
    // assigned" (error) and does nothing without an effect. Returns the copy
    // or nullptr.
    static engine::GameObject* PlayParticle(const ParticleData& data, const engine::Vec3& position,
                                            bool changeColor = false,
                                            const engine::Color& color = engine::Colors::White);

    // Stops the object's tweens (without completing them), shrinks it
    // uniformly to 0 over `duration` seconds and removes it 1.5 * duration
    // seconds from now.
    static void ScaleDownAndDestroy(engine::GameObject& go, float duration, engine::Ease ease);

    // The one shared block SetColors fills; created on first use.
    static engine::MaterialPropertyBlock& Mpb();
    // Shader property ids of "_Color" and "_EmissionColor", looked up once.
    static int ColorProp();
    static int EmissionColorProp();

    // Gives every renderer on `target`'s object and its descendants
    // (inactive ones included) a property block holding exactly `color`
    // under "_Color" and, when `useEmission`, `emissionColor` under
    // "_EmissionColor", replacing any block they had. The materials are not
    // changed.
    static void SetColors(engine::Transform& target, const engine::Color& color,
                          const engine::Color& emissionColor, bool useEmission);
};
