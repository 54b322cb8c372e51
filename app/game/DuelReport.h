#pragma once
// Watches a duel: per level the winner, the game seconds, the shots fired,
// the stickmen that joined each side and the health left; and a hash of the
// game state every game second, for determinism checks.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/runtime/Component.h"
#include "engine/runtime/Ref.h"

class Humanoid;
class Side;
class User;

struct LevelResult {
    long long level = 0;  // as the player sees it (LevelManager::LevelNumber())
    bool playerWon = false;
    float seconds = 0.0f;   // game seconds from the start tap to the result
    int shots[2] = {0, 0};  // player, computer
    int spawned[2] = {0, 0};
    int health[2] = {0, 0};
    // The line scripts read, e.g.
    // "level 3: winner player, 41.7 s, shots 12/10, spawned 84/61, health 6/0"
    std::string Line() const;
};

class DuelReport : public engine::Component {
public:
    engine::Ref<User> player;
    engine::Ref<User> ai;

    const std::vector<LevelResult>& results() const { return results_; }
    const std::vector<std::uint64_t>& hashes() const { return hashes_; }
    // The level in play, counted so far; playing() from its start tap to
    // its result.
    const LevelResult& current() const { return current_; }
    bool playing() const { return playing_; }
    // Hash of what matters in the duel right now.
    std::uint64_t StateHash() const;

    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

private:
    void OnLevelStart();
    void OnLevelComplete(User* winner);
    // A ball fired, a stickman joining a side (counted while a level runs).
    void OnShot(Side* launcher);
    void OnJoined(Humanoid* stickman);
    int SideIndex(const Side* side) const;

    std::vector<LevelResult> results_;
    std::vector<std::uint64_t> hashes_;
    LevelResult current_;
    float startTime_ = 0.0f;
    bool playing_ = false;
    int nextHashSecond_ = 1;
};
