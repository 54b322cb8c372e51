#pragma once
// Which level is played next, the persistent level counter, and the level
// change (cover the screen, reset the arena, uncover it, wait for the tap).
// Levels are played once in authored order; after the last one every pass
// plays all levels but the first in a fresh random order. The counter, the
// number of levels the player has moved on from, is kept in the stored
// settings under PrefsLevelKey.

#include <memory>
#include <vector>

#include "core/SoloSingleton.h"
#include "engine/runtime/Routine.h"
#include "flow/LevelObject.h"

class LevelManager : public SoloSingleton<LevelManager> {
public:
    using LevelRef = std::shared_ptr<const LevelObject>;

    static constexpr const char* PrefsLevelKey = "Level";
    static constexpr const char* LevelChangeRoutineName = "LevelChangeRoutine";
    // Seconds of each half of a level change's fade.
    static constexpr float FadeDuration = 0.5f;

    // Authored: every level in authored order; at least two.
    std::vector<LevelRef> levels;
    // Levels still to come; the first is the one being played or about to be.
    std::vector<LevelRef> shuffledLevels;
    // The level in play; empty until the first level change has picked one.
    LevelRef currentLevel;

    // The stored level counter (0 when absent). A negative stored value is
    // read as 0 (logged as a warning).
    static int StoredLevel();
    // The level number the player sees (HUD, result texts, analytics,
    // reports): StoredLevel() + 1, computed wider than int so a counter at
    // the top of the int range shows as 2147483648 rather than wrapping.
    static long long LevelNumber();

    // Moves on: counter + 1, drops the level just played (rebuilding the
    // list when it runs out) and starts a level change.
    void NextLevel();
    // Starts a level change to the same level; list and counter unchanged.
    void ReplayLevel();

    // Builds the list and runs the first level change. With fewer than two
    // levels nothing starts (logged as an error).
    void Start() override;

private:
    // shuffledLevels from `levels` and the counter: from position L of the
    // authored order, or, once L reaches the number of levels, every level
    // but the first in random order.
    void CreateLevelList();
    engine::Routine LevelChangeRoutine();
    void StartLevelChange();
};

// Starts again from the first level as after a fresh install (with the
// stored counter erased, the list is every level in authored order) through
// a level change, which resets the arena. The debug menu's data reset.
void RestartFromFirstLevel(LevelManager& levels);
