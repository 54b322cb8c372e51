#pragma once
// A bot for the human side. It plays through the same pointer path a person
// uses: it taps the panels' controls and, during play, presses, drags the aim
// across the arena and releases to fire. It aims at crowds of neutral
// stickmen, at gates, and at enemy runners close to its base, leading moving
// targets. It draws from its own generator, never from the game's shared
// random source, so a recorded game replays without it.
//
// How well it plays is a BotSkill: how fast it reacts, how long a press
// lasts, how exact its aim is and how it weighs targets. The default skill is
// the bot the game has always had (the golden duel is played with it);
// novice, casual and expert are the profiles the balance simulator compares.

#include <cstdint>
#include <deque>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "app/arena/Arena.h"
#include "engine/platform/Input.h"
#include "engine/runtime/Random.h"

// Frames are game frames at 60 per second; distances are world units.
struct BotSkill {
    std::string name = "default";
    // Frames between picking a target and pressing: the bot aims at what it
    // saw that long ago. Drawn per shot from [min, max].
    int reactionFramesMin = 0;
    int reactionFramesMax = 0;
    // Frames of rest after a shot before the next decision, drawn uniformly.
    float restFramesMin = 50.0f;
    float restFramesMax = 120.0f;
    // Frames the drag moves between the press and the release; the press is
    // held two frames longer (a quiet frame after the press, one for the
    // release). Drawn per shot from [min, max].
    int dragFramesMin = 8;
    int dragFramesMax = 8;
    // Half-width of the uniform aim error on each ground axis.
    float aimNoise = 1.2f;
    // Target choice: a random amount up to `scoreJitter` is added to every
    // candidate's score, so a larger value means a less considered pick.
    float scoreJitter = 0.6f;
    // Share of a walker's motion the aim leads (0: aims where it is now).
    float leadFactor = 1.0f;
    // Enemy runners closer to the base than `threatRange` are candidates,
    // scored by `threatWeight` times their closeness score (0: ignored).
    float threatRange = 9.0f;
    float threatWeight = 1.0f;
    // Score of a multiplier gate (a crowd scores its head count).
    float gateScore = 2.0f;
    // Frames from a level's start before the bot may plan its first shot of
    // that level: a new player reading the screen before the first drag.
    // It draws nothing, so 0 plays exactly as before.
    int firstShotDelayFrames = 0;

    static BotSkill Default() { return {}; }
    static BotSkill Novice();
    static BotSkill Casual();
    static BotSkill Expert();
    // "default", "novice", "casual" or "expert"; nothing for other names.
    static std::optional<BotSkill> Named(std::string_view name);
};

class AutoplayBot {
public:
    explicit AutoplayBot(std::uint32_t seed, BotSkill skill = BotSkill::Default())
        : rng_(seed), skill_(std::move(skill)) {}

    // Queues this frame's pointer events (before the frame runs).
    void BeforeFrame(const Arena& arena);

    int shotsPlanned() const { return shots_; }
    const BotSkill& skill() const { return skill_; }

private:
    struct Step {
        engine::PointerEventType type;
        glm::vec2 position;
        bool wait = false;  // a frame with no event (reaction time)
    };
    void Tap(glm::vec2 position);
    bool PlanShot(const Arena& arena);
    float Uniform(float a, float b) { return engine::UniformFloat(rng_, a, b); }
    // A draw only when the range is not a single value, so the default skill
    // keeps the draws (and the duels) it always had.
    int Frames(int lo, int hi) { return hi > lo ? engine::UniformInt(rng_, lo, hi) : lo; }

    std::mt19937 rng_;
    BotSkill skill_;
    std::deque<Step> steps_;  // one step a frame
    static constexpr int kResultReadFrames = 90;
    int idleFrames_ = 0;
    int resultFrames_ = 0;
    int startFrames_ = 0;  // frames of the current level's play waited so far
    int shots_ = 0;
};
