#pragma once
// The computer combatant. Between shots it waits a random interval, picks a
// target (a random point of the arena or, by chance, a multiplier gate),
// glides its aim point from its base to the target along an eased motion
// and fires when the glide ends. The gate chance, the glides and whether it
// waits for the player's first shot come from the current level record at
// every level reset, eased by the adaptive difficulty's step. Its death wins the level for the
// player.

#include <vector>

#include "combatants/AdaptiveDifficulty.h"
#include "combatants/User.h"
#include "core/FloatRange.h"
#include "core/Vector3Range.h"
#include "utility/Easer.h"

class AI : public User {
public:
    // Authored: box of world points from which a random aim target is drawn.
    Vector3Range levelBorders;
    // Authored: seconds waited before each aim, drawn each time.
    FloatRange aimInterval;
    // Percent chance of aiming at a multiplier gate; replaced at every
    // level reset by the current level's value.
    float multiplierTargetChance = 70.0f;
    // Candidate aim glides, one drawn per aim; replaced at every level
    // reset by the current level's glides. Must hold at least one.
    std::vector<Easer> aimAnimations;
    // With this set, the first aim of a level waits until the opponent has
    // fired once; replaced at every level reset by the current level's value.
    bool waitsForOpponent = false;
    // Authored: how far each step of adaptive difficulty eases the level's
    // tuning (AdaptiveDifficulty.h).
    AdaptiveSettings adaptive;
    // The adaptive step this level plays at (0: the authored tuning); set at
    // every level reset.
    int difficultyStep = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnLevelReset() override;
    engine::Routine InputRoutine() override;
    void OnDeath() override;

private:
    engine::Routine AimRoutine();
    void OnShotFired(Side* shooter);
    void OnLevelCompleteWithWinner(User* winner);

    // The opponent has fired since the last level reset.
    bool opponentFired_ = false;
};
