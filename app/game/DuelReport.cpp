/*
 * Collects figures from duel events and samples the game state once a game second. A level start
 * clears current_ and sets playing_, shots and joins then count into it, and the result completes
 * it and appends a copy to results_. FixedUpdate runs apart from this and does not look at
 * playing_; it appends StateHash values to hashes_, so index 0 belongs to second 1. The two Refs
 * decide which side gets index 0 and which 1.
 */
#include "app/game/DuelReport.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <fmt/format.h>

#include "combatants/User.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/Time.h"
#include "flow/DuelEvents.h"
#include "flow/GameManager.h"
#include "flow/LevelManager.h"
#include "projectiles/Ball.h"
#include "stickmen/Humanoid.h"

std::string LevelResult::Line() const {
    return fmt::format("level {}: winner {}, {:.1f} s, shots {}/{}, spawned {}/{}, health {}/{}",
                       level, playerWon ? "player" : "ai", seconds, shots[0], shots[1], spawned[0],
                       spawned[1], health[0], health[1]);
}

void DuelReport::OnEnable() {
    // Room for an hour of play and a hundred levels, taken while the scene
    // is built rather than by a frame of the duel.
    hashes_.reserve(3600);
    results_.reserve(100);
    GameManager::OnLevelStartEvent.AddListener(Listener<>::Of(this, &DuelReport::OnLevelStart));
    GameManager::OnLevelCompleteWithWinnerEvent.AddListener(
        Listener<User*>::Of(this, &DuelReport::OnLevelComplete));
    DuelEvents::OnShotFired.AddListener(Listener<Side*>::Of(this, &DuelReport::OnShot));
    DuelEvents::OnStickmanJoined.AddListener(Listener<Humanoid*>::Of(this, &DuelReport::OnJoined));
}

void DuelReport::OnDisable() {
    GameManager::OnLevelStartEvent.RemoveListener(Listener<>::Of(this, &DuelReport::OnLevelStart));
    GameManager::OnLevelCompleteWithWinnerEvent.RemoveListener(
        Listener<User*>::Of(this, &DuelReport::OnLevelComplete));
    DuelEvents::OnShotFired.RemoveListener(Listener<Side*>::Of(this, &DuelReport::OnShot));
    DuelEvents::OnStickmanJoined.RemoveListener(
        Listener<Humanoid*>::Of(this, &DuelReport::OnJoined));
}

int DuelReport::SideIndex(const Side* side) const {
    // Anything but ai, null included, lands in slot 0, so the callers test for null before they
    // count.
    return side && side == ai.get() ? 1 : 0;
}

void DuelReport::OnShot(Side* launcher) {
    if (playing_ && launcher) ++current_.shots[SideIndex(launcher)];
}

void DuelReport::OnJoined(Humanoid* stickman) {
    if (playing_ && stickman && stickman->owner)
        ++current_.spawned[SideIndex(stickman->owner.get())];
}

void DuelReport::OnLevelStart() {
    current_ = LevelResult{};
    startTime_ = engine::Time::time();
    playing_ = true;
}

void DuelReport::OnLevelComplete(User* winner) {
    // A result without a running level, such as a second one for the same level, adds no entry.
    if (!playing_) return;
    playing_ = false;
    current_.level = LevelManager::LevelNumber();
    current_.playerWon = winner && player.Is(winner);
    current_.seconds = engine::Time::time() - startTime_;
    current_.health[0] = player ? player->Health.Get() : 0;
    current_.health[1] = ai ? ai->Health.Get() : 0;
    results_.push_back(current_);
}

void DuelReport::FixedUpdate() {
    // The small margin lets a clock of 0.99995, short of 1 by float rounding, still count as
    // second 1; the loop catches up when one step passes several seconds.
    while (engine::Time::fixedTime() + 1e-4f >= static_cast<float>(nextHashSecond_)) {
        hashes_.push_back(StateHash());
        ++nextHashSecond_;
    }
}

std::uint64_t DuelReport::StateHash() const {
    std::uint64_t h = 1469598103934665603ull;
    // Takes a value in as eight bytes, lowest first. The order of the mix calls is part of the
    // result: reordering them gives other hashes for the same state.
    auto mix = [&](std::int64_t v) {
        for (int i = 0; i < 8; ++i) {
            h ^= static_cast<std::uint64_t>(v >> (i * 8)) & 0xffu;
            h *= 1099511628211ull;
        }
    };
    // Positions at millimetre resolution: exact for one build, stable
    // against the last bits of float noise in the comparison.
    auto mixVec = [&](const engine::Vec3& p) {
        mix(std::llround(p.x * 1000.0f));
        mix(std::llround(p.y * 1000.0f));
        mix(std::llround(p.z * 1000.0f));
    };
    // -1 keeps a missing side apart from one with 0 health.
    mix(player ? player->Health.Get() : -1);
    mix(ai ? ai->Health.Get() : -1);
    const engine::Scene& scene = gameObject().scene();
    scene.ForEachObjectOfType<Humanoid>([&](Humanoid* s) {
        // 0 without an owner, 2 for ai, 1 for any other owner.
        mix(s->owner ? (s->owner.get() == ai.get() ? 2 : 1) : 0);
        mixVec(s->transform().position());
        return true;
    });
    scene.ForEachObjectOfType<Ball>([&](Ball* b) {
        mixVec(b->transform().position());
        return true;
    });
    return h;
}
