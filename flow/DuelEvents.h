#pragma once
// The moments of a duel that feedback (sound, effects, counters) reacts to,
// beyond the level channels of GameManager. The game sends them where they
// happen; listeners subscribe when enabled and unsubscribe when disabled,
// as with GameManager's channels. Sending allocates nothing and changes
// nothing in the duel.

#include "core/Message.h"
#include "engine/runtime/Math.h"

class Humanoid;
class Side;

struct DuelEvents {
    // A ball left `shooter`'s base.
    inline static Message<Side*> OnShotFired;
    // A ball of `launcher` landed on the ground at `position` with its power
    // after any gate.
    inline static Message<Side*, engine::Vec3, int> OnBallLanded;
    // A ball fell into water.
    inline static Message<engine::Vec3> OnBallInWater;
    // A paint block's small ball hopped down and laid its splat.
    inline static Message<Side*, engine::Vec3> OnSplashBallLanded;
    // A landing ball used up a gate multiplying by `amount`.
    inline static Message<engine::Vec3, int> OnGatePassed;
    // A stickman joined a side (its owner is set).
    inline static Message<Humanoid*> OnStickmanJoined;
    // Two enemy stickmen met; both die.
    inline static Message<engine::Vec3> OnStickmenFought;
    inline static Message<engine::Vec3> OnStickmanDied;
    inline static Message<engine::Vec3> OnStickmanElectrocuted;
    inline static Message<engine::Vec3> OnStickmanInLava;
    inline static Message<engine::Vec3> OnStickmanInWater;
    // An enemy stickman reached `base` and cost it one health.
    inline static Message<Side*> OnBaseHit;
    // `shooter` may fire again.
    inline static Message<Side*> OnCooldownReady;
    // `shooter` pressed to fire while its next shot was still charging;
    // nothing fires, and neither will that press's release.
    inline static Message<Side*> OnShotRefused;
};
