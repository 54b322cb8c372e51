#pragma once
// Tuning values that several unrelated components share, and two facts
// about the last level completion that stickmen consult. Read through
// SharedVariables::Instance(); nothing writes the tuning values at run time.

#include "core/FloatRange.h"
#include "core/SoloSingleton.h"
#include "engine/runtime/Ref.h"
#include "engine/tween/Ease.h"

class User;

class SharedVariables : public SoloSingleton<SharedVariables> {
public:
    // Scale a combatant's waiting-ball visual grows towards during its cooldown.
    float scaleTarget = 0.5f;
    // Seconds and ease of the cooldown's end pulse.
    float endAnimationDuration = 0.2f;
    engine::Ease endAnimationEase = engine::Ease::InOutBack;
    // Seconds and ease of the shrink-and-remove animation of stickmen, balls,
    // splash balls and multiplier gates.
    float scaleDownDuration = 0.3f;
    engine::Ease scaleDownEase = engine::Ease::InOutSine;
    // Ball speed range and horizontal shot-distance range of GetSpeed; both
    // must be authored.
    FloatRange speedLimits;
    FloatRange magnitudes;

    // Arc playback speed for a shot whose start and aim point lie `magnitude`
    // apart on the ground: speedLimits.max at or below magnitudes.min,
    // speedLimits.min at or beyond magnitudes.max, linear in between;
    // speedLimits.max for every magnitude when the bounds of `magnitudes`
    // coincide.
    float GetSpeed(float magnitude) const;

    // True from a level's completion until every listener of the next reset
    // has run; false at start.
    inline static bool DidGameFinished = false;
    // Winner named by the last completion; never cleared (empty once that
    // combatant has been removed).
    inline static engine::Ref<User> LastWinner;
};
