#pragma once
// Watches a duel: per level the winner, the game seconds, the shots fired,
// the stickmen that joined each side and the health left; and a hash of the
// game state every game second, for determinism checks.

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/runtime/Component.h"
#include "engine/runtime/Ref.h"

class User;

struct LevelResult {
    int level = 0;  // as the player sees it (stored counter + 1)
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
    // Hash of what matters in the duel right now.
    std::uint64_t StateHash() const;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void FixedUpdate() override;

private:
    void OnLevelStart();
    void OnLevelComplete(User* winner);
    void Count();

    std::vector<LevelResult> results_;
    std::vector<std::uint64_t> hashes_;
    LevelResult current_;
    float startTime_ = 0.0f;
    bool playing_ = false;
    // What was counted already: the handles keep their life tokens (and so
    // the token addresses in the sets) alive until the object is gone.
    struct Seen {
        std::vector<engine::Ref<engine::Component>> refs;
        std::unordered_set<const engine::LifeToken*> tokens;
        bool Insert(engine::Component* c);
        void Prune();
        void Clear();
    };
    Seen seenBalls_;
    Seen seenOwned_;
    int nextHashSecond_ = 1;
};
