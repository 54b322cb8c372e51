#pragma once
// Creates every stickman. While a level is played it releases a neutral
// stickman at a side edge at once and then after every drawn interval; on
// request it creates stickmen that belong to a combatant (one next to a
// spot, or a ring around a landing ball) and removes stickmen that reached a
// base or were crushed. One per scene, reached through Instance().

#include <vector>

#include "core/FloatRange.h"
#include "core/SoloSingleton.h"
#include "engine/runtime/Math.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Routine.h"
#include "engine/runtime/Template.h"
#include "engine/tween/Ease.h"
#include "stickmen/PositionGenerator.h"

class Humanoid;
class Side;

class StickmanFactory : public SoloSingleton<StickmanFactory> {
public:
    // Authored: the stickman copied for every spawn (its root carries a
    // Humanoid).
    engine::Template humanoidTemplate;
    // Scatter radius of a single owned spawn; radius argument of the ring
    // placement (ring distance 2 x randomRadius).
    float randomRadius = 1.5f;
    PositionGenerator positionGenerator;
    // Seconds between two neutral spawns, drawn anew each time; authored
    // positive.
    FloatRange generationInterval;
    // Grow-in of a neutral stickman: seconds and ease.
    float scaleUpDuration = 0.5f;
    engine::Ease scaleUpEase = engine::Ease::OutSine;

    // Creates `amount` stickmen of `owner` at `position` (y taken from the
    // position generator): one glides to a random point within randomRadius,
    // more fan out to a ring of radius 2 x randomRadius (first at -45 deg).
    // Nothing for amount <= 0.
    void SpawnStickmanCircular(const engine::Vec3& position, Side* owner, int amount);
    // Takes `humanoid` out of the neutral list (first occurrence) if present.
    void RemoveHumanoid(Humanoid* humanoid);
    // If the stickman still exists: out of its owner's list and the neutral
    // list, object removed at the end of the frame (no death sequence).
    void DestroyHumanoid(Humanoid* humanoid);

    // Neutral stickmen created here that have not joined an owner and were
    // not removed here.
    const std::vector<engine::Ref<Humanoid>>& generatedHumanoids() const {
        return generatedHumanoids_;
    }

    void OnEnable() override;
    void OnDisable() override;

private:
    void OnLevelStart();
    void OnLevelComplete();
    void OnLevelReset();
    // One neutral stickman at a side edge, growing in, then walking across.
    void SpawnStickmanDefault();
    engine::Routine StickmanGenerationRoutine();

    std::vector<engine::Ref<Humanoid>> generatedHumanoids_;
};
