#pragma once
// A bot for the human side. It plays through the same pointer path a person
// uses: it taps the panels' controls and, during play, presses, drags the aim
// across the arena and releases to fire. It aims at crowds of neutral
// stickmen, at gates, and at enemy runners close to its base, leading moving
// targets. It draws from its own generator, never from the game's shared
// random source, so a recorded game replays without it.

#include <cstdint>
#include <deque>
#include <random>

#include "app/Arena.h"
#include "engine/platform/Input.h"

class AutoplayBot {
public:
    explicit AutoplayBot(std::uint32_t seed) : rng_(seed) {}

    // Queues this frame's pointer events (before the frame runs).
    void BeforeFrame(const Arena& arena);

    int shotsPlanned() const { return shots_; }

private:
    struct Step {
        engine::PointerEventType type;
        glm::vec2 position;
    };
    void Tap(glm::vec2 position);
    bool PlanShot(const Arena& arena);
    float Uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng_); }

    std::mt19937 rng_;
    std::deque<Step> steps_;  // one step a frame
    static constexpr int kResultReadFrames = 90;
    int idleFrames_ = 0;
    int resultFrames_ = 0;
    int shots_ = 0;
};
