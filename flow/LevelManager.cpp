#include "flow/LevelManager.h"

#include <climits>

#include <fmt/format.h>

#include "engine/runtime/Check.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Settings.h"
#include "engine/tween/Ease.h"
#include "flow/GameManager.h"
#include "flow/UIManager.h"
#include "utility/ListExtensions.h"

int LevelManager::StoredLevel() {
    const int stored = engine::Settings::GetInt(PrefsLevelKey, 0);
    if (stored < 0) {
        // The counter is read by every level label, report and spawner: one
        // warning per stored value, not one per read.
        static int warned = 0;
        if (stored != warned)
            engine::Log::Warning(
                fmt::format("stored setting \"{}\" is {}; read as 0", PrefsLevelKey, stored));
        warned = stored;
        return 0;
    }
    return stored;
}

long long LevelManager::LevelNumber() {
    return static_cast<long long>(StoredLevel()) + 1;
}

void LevelManager::Start() {
    if (levels.size() < 2) {
        engine::Log::Error(
            fmt::format("LevelManager: {} level(s) authored, at least 2 needed; no level started",
                        levels.size()),
            this);
        return;
    }
    // The first level won mid-duel stores the counter without allocating.
    engine::Settings::ReserveInt(PrefsLevelKey);
    CreateLevelList();
    currentLevel.reset();
    StartLevelChange();
}

void LevelManager::CreateLevelList() {
    shuffledLevels = levels;
    if (shuffledLevels.empty()) return;
    const std::size_t counter = static_cast<std::size_t>(StoredLevel());
    if (counter >= shuffledLevels.size()) {
        shuffledLevels.erase(shuffledLevels.begin());
        ListExtensions::Shuffle(shuffledLevels);
    } else {
        shuffledLevels.erase(shuffledLevels.begin(),
                             shuffledLevels.begin() + static_cast<std::ptrdiff_t>(counter));
    }
}

void LevelManager::NextLevel() {
    const int counter = StoredLevel();
    // At the top of the int range the counter stays put rather than wrap to
    // a negative value.
    engine::Settings::SetInt(PrefsLevelKey, counter == INT_MAX ? counter : counter + 1);
    if (!shuffledLevels.empty()) shuffledLevels.erase(shuffledLevels.begin());
    if (shuffledLevels.empty()) CreateLevelList();
    StartLevelChange();
}

void LevelManager::ReplayLevel() {
    StartLevelChange();
}

void LevelManager::StartLevelChange() {
    // Only reachable with fewer than two levels, which Start refuses.
    if (!PD_CHECK_DATA_IN(this, !shuffledLevels.empty(), "LevelManager: no level to change to"))
        return;
    StartRoutine(LevelChangeRoutineName, LevelChangeRoutine());
}

engine::Routine LevelManager::LevelChangeRoutine() {
    // The managers are looked up after every wait: they may have been
    // replaced meanwhile.
    if (currentLevel)
        co_await UIManager::Instance().Fade(FadeType::In, FadeDuration, engine::Ease::InOutSine);
    UIManager::Instance().HidePanel(PanelType::All);
    // The list may have been emptied meanwhile only by a bug; never index an
    // empty list.
    if (shuffledLevels.empty()) co_return;
    currentLevel = shuffledLevels.front();
    GameManager::Instance().OnLevelReset();
    co_await UIManager::Instance().Fade(FadeType::Out, FadeDuration, engine::Ease::InOutSine);
    UIManager::Instance().ShowPanel(PanelType::TapToPlay, true);
}

void RestartFromFirstLevel(LevelManager& levels) {
    levels.shuffledLevels = levels.levels;
    levels.ReplayLevel();
}
