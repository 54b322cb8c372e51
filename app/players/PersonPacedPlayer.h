#pragma once
// A scripted player that plays at a person's pace with a person's knowledge.
// It reads the game only as a person reads the screen (ScreenView: the grey
// crowds, the gates, its own aim ring and the ball at its base, where the
// camera draws them) and plays through the pointer input a finger drives.
//
// Its habits, each drawn from its own generator (never the game's shared
// random source), seeded from the run's seed:
//   - it reads for 3 to 5 s after a level starts before its first shot;
//   - it picks the densest grey crowd it sees (a gate counts as a small
//     crowd) and reacts 0.5 to 0.8 s later, aiming where the crowd was when
//     it looked, with an aiming error of a few percent of the screen width;
//   - it drags with its eyes on the ring: the finger goes where it thinks
//     puts the ring on the target, from what it saw a moment ago (its sight
//     lags 0.12 to 0.2 s), and it learns how far the ring moves per pixel
//     of finger from what it sees, shot after shot;
//   - it holds each drag 0.3 to 0.5 s: it lifts the finger once the ring
//     sits on the target (but not before 0.3 s) or when its hold time is up;
//   - it presses again 0.6 to 1.3 s after each release, whether or not the
//     ball at its base is full: a press in the cooldown fires nothing.
// Times are in seconds of the frames it is handed, so the same person plays
// on the virtual clock and in a window.

#include <cstdint>
#include <deque>
#include <optional>
#include <random>

#include <glm/vec2.hpp>

#include "app/players/ScreenView.h"

struct Arena;

// The ranges a person's habits are drawn from (seconds; shares of the
// screen's width for distances).
struct PersonHabits {
    float readMin = 3.0f, readMax = 5.0f;              // before the first shot of a level
    float reactionMin = 0.5f, reactionMax = 0.8f;      // from the look to the press
    float holdMin = 0.3f, holdMax = 0.5f;              // from the press to the latest release
    float rhythmMin = 0.6f, rhythmMax = 1.3f;          // from a release to the next press
    float sightMin = 0.12f, sightMax = 0.2f;           // how old the ring it sees is
    float buttonReadMin = 0.8f, buttonReadMax = 1.6f;  // before tapping a panel's button
    // Aiming error: standard deviation on each screen axis. On the phone
    // (780 pixels wide) about 55 pixels, some 27 CSS pixels, which is about
    // a world unit on each axis in the middle of the field.
    float aimError = 0.07f;
    // Radius within which grey stickmen count as one crowd.
    float crowdRadius = 0.09f;
    // A gate is worth this many grey stickmen.
    float gateWorth = 2.5f;
    // The ring counts as on the target within this distance.
    float onTarget = 0.025f;
};

class PersonPacedPlayer {
public:
    explicit PersonPacedPlayer(std::uint32_t seed, PersonHabits habits = {});

    // Looks at the screen and queues this frame's pointer events, before the
    // frame runs; `dt` is the time the frame will advance, in seconds.
    void BeforeFrame(const Arena& arena, float dt);

    // Presses made during play, and those among them that showed no ring
    // (made in the cooldown, so they fired nothing).
    int presses() const { return presses_; }
    int pressesWithoutRing() const { return pressesWithoutRing_; }
    // A finger is on the screen (a press or a tap under way).
    bool touching() const { return held_ || tapUpAt_ >= 0.0; }

private:
    struct Sample {
        double time;
        std::optional<glm::vec2> ring;
        glm::vec2 finger;
    };
    float Uniform(float a, float b);
    float Gaussian();
    void ReadButton(const ScreenView& v);
    glm::vec2 PickTarget(const ScreenView& v);
    void Press();
    void Drag(float dt);
    void Release();
    // The newest sample at least `sight_` old, taken since the press.
    const Sample* Seen() const;

    std::mt19937 rng_;
    PersonHabits habits_;
    float read_;   // drawn once per run
    float sight_;  // drawn once per run
    double now_ = 0.0;
    glm::vec2 screen_{1.0f, 1.0f};
    std::deque<Sample> samples_;

    // Between levels: a panel's button seen since `buttonSeen_` (-1: none).
    double buttonSeen_ = -1.0;
    double tapUpAt_ = -1.0;
    glm::vec2 tapAt_{0.0f, 0.0f};
    // During play.
    double duelSince_ = -1.0;
    double lookAt_ = -1.0;
    double pressAt_ = -1.0;
    glm::vec2 target_{0.0f, 0.0f};
    // The gesture under way.
    bool held_ = false;
    double pressTime_ = 0.0;
    float hold_ = 0.0f;
    glm::vec2 finger_{0.0f, 0.0f};
    glm::vec2 fingerStart_{0.0f, 0.0f};
    std::optional<glm::vec2> ringStart_;  // where the ring was first seen in this press
    glm::vec2 fingerAtRingStart_{0.0f, 0.0f};
    // What it has learnt: where the ring shows up at a press, and how far it
    // moves per pixel of finger on each axis.
    std::optional<glm::vec2> ringHome_;
    glm::vec2 gain_{1.0f, 1.0f};

    int presses_ = 0;
    int pressesWithoutRing_ = 0;
};
