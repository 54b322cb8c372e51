#pragma once
// One level record: how the computer opponent plays that level. Loaded from
// assets/levels/NN.json by LevelLoader; shared, read-only once loaded. The
// AI copies every field on every reset.

#include <vector>

#include "utility/Easer.h"

struct LevelObject {
    // Percent chance that the computer aims at a multiplier gate.
    float aiMultiplierChance = 50.0f;
    // Aiming glides; the computer picks one at random for each shot.
    std::vector<Easer> aimAnimations;
    // The computer holds its first aim of the level until the player has
    // fired once (a first level that lets a new player read at leisure).
    bool aiWaitsForPlayer = false;
};
