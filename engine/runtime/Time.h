#pragma once
// Scaled and real time for the frame loop. Game logic reads scaled time; the
// fixed physics step and the global time scale live here too. Values are
// advanced only by Scene::Frame, so a headless run on a virtual clock costs
// only the work it does.

#include <cstdint>

namespace engine {

class Time {
public:
    // Scaled seconds of the current frame (the fixed step length while
    // fixed-step hooks run, as the physics step is the frame of that code).
    static float deltaTime();
    // Scaled seconds since the game began, as of the start of this frame.
    // The clocks are kept in double; the float values are rounded from them
    // and grow coarse in a long run (a step of 1/16 s from 2^19 s on), the
    // precise ones keep advancing by every frame. Routine waits and delayed
    // removals are timed on the precise clocks.
    static float time();
    static double preciseTime();
    // Scaled seconds of physics simulated so far.
    static float fixedTime();
    static double preciseFixedTime();
    // Scaled length of one physics step; 0.02 by default.
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    // Unscaled seconds of the current frame and since the game began.
    static float unscaledDeltaTime();
    static float unscaledTime();
    static double preciseUnscaledTime();
    // The global time scale in force: 0 while a PauseHold is held (see
    // below), else the one last set. 0 freezes scaled time and scaled waits.
    static float timeScale();
    // Sets the game's speed. While paused it is kept and comes back into
    // force when the last pause hold is released.
    static void SetTimeScale(float scale);
    // The speed last set, paused or not.
    static float baseTimeScale();
    // True while any PauseHold is held.
    static bool paused();
    // Frame rate the windowed loop paces itself to; -1 means no limit.
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    // Longest scaled frame the loop accepts; longer frames are cut to this,
    // which also caps the number of physics steps one frame can run.
    static float maximumDeltaTime();
    static void SetMaximumDeltaTime(float seconds);
    static std::uint64_t frameCount();
    // True while fixed-step hooks and routines run.
    static bool inFixedStep();

    // Back to a new game's clock (used when a scene is created).
    static void Reset();

private:
    friend class Scene;
    static void BeginFrame(float realDeltaSeconds);
    static void BeginFixedStep();
    static void EndFixedStep();
};

// One owner's claim that the game be paused (a pause panel, a debug menu).
// Time stands still while any hold is held, and runs again at the speed set
// meanwhile once the last is released, so owners that pause on their own
// compose: closing one while another is open does not unpause, and none of
// them has to keep or put back the speed.
//
//   PauseHold pause_;      // member of the panel
//   pause_.Hold();         // on opening; holding twice counts once
//   pause_.Release();      // on closing, and by the destructor
//
// A hold taken before Time::Reset (a new scene) no longer counts after it.
class PauseHold {
public:
    PauseHold() = default;
    PauseHold(const PauseHold&) = delete;
    PauseHold& operator=(const PauseHold&) = delete;
    ~PauseHold() { Release(); }

    void Hold();
    void Release();
    bool held() const;

private:
    std::uint64_t epoch_ = 0;  // the clock's epoch when held; 0: not held
};

}  // namespace engine
