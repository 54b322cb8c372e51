#pragma once
// A game played in a window, one shown frame at a time: the desktop's
// window and the browser's page run the same Start, Frame and Finish, and
// differ only in who calls Frame (the desktop's loop, the page's frame
// callback) and what their SHARE action does with the link.
//
//     WindowedRun run;
//     if (const int code = run.Start(options, setup, place, window.pixelSize(), error)) ...
//     while (window.PumpEvents() && run.Frame(dt)) window.SwapBuffers();
//     run.Finish(error);
//
// A run ends on its own when --levels or --max-seconds is reached, when a
// replay's recording ends or parts from the recorded state hashes (end()
// says why); closing the window or quitting from the pause panel is the
// caller's to read.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <glm/vec2.hpp>

#include "app/game/GameWorld.h"
#include "app/panels/ShareButtons.h"
#include "app/session/Autoplayer.h"
#include "app/session/DuelLink.h"
#include "app/session/InputRecording.h"
#include "app/session/Options.h"
#include "app/session/ReplayCheck.h"
#include "app/session/RunSession.h"
#include "engine/runtime/Scene.h"

// How shown frames become game frames.
struct RunPacing {
    // Game frames of 1/60 s per shown frame on the virtual clock, whatever
    // the real time, only the last one drawn; 0: one frame of the real time.
    int stepsPerFrame = 0;
    // The real time in whole 1/960 s, the rest carried to the next frame:
    // the game keeps up with the clock, and a steady display (60, 120 or
    // 144 Hz) gives one frame time over and over, which keeps a shared
    // duel's link short (the time is stored only when it changes).
    bool wholeFrameTimes = false;
    // A replay follows the clock at `replaySpeed` recorded frames per
    // frame of real time (or stepsPerFrame times that many a shown frame);
    // otherwise each shown frame plays one recorded frame.
    bool replayOnClock = false;
};

// Why a run ended, and how.
struct RunEnd {
    std::string why;  // "recording ended", "replay diverged", "--levels 3 reached"
    int code = kExitDone;
    std::string error;  // the one line when code is not kExitDone
};

class WindowedRun {
public:
    WindowedRun() = default;
    WindowedRun(const WindowedRun&) = delete;
    WindowedRun& operator=(const WindowedRun&) = delete;
    // Closes the sound after the scene is gone.
    ~WindowedRun() = default;

    // Starts the session and the sound, and builds the game with its render
    // system, shown on a screen of `screen` pixels. Returns kExitDone, or the
    // exit code with the one-line error. `s` must outlive the run.
    int Start(const Options& o, const RunSetup& s, const RunPlace& place, glm::ivec2 screen,
              std::string& error);
    // Adds the SHARE buttons, which call `share`; a replay has none.
    void AddShareButtons(std::function<void()> share);

    // One shown frame, `dt` seconds of real time after the last (0 on the
    // first after the page was hidden: the game reads the return before any
    // game time runs). False once the run has ended.
    bool Frame(float dt);
    // One game frame of `dt` seconds (a replay's recorded length instead),
    // drawn when `draw`. False once the run has ended.
    bool Step(float dt, bool draw);

    // Ends the session: false with the one-line error when the settings
    // could not be kept.
    bool Finish(std::string& error);

    // The duel so far as a link; nothing, with the reason, when no link can
    // hold or replay it.
    std::optional<DuelLink> ShareLink(std::string& error) const;

    bool ended() const { return end_.has_value(); }
    const RunEnd& end() const { return *end_; }

    RunPacing pacing;
    int replaySpeed = 1;  // with replayOnClock: 0 paused, 1, 2 or 4

    engine::Scene& scene() { return *scene_; }
    const engine::Scene& scene() const { return *scene_; }
    GameWorld& world() { return world_; }
    const GameWorld& world() const { return world_; }
    Autoplayer& bot() { return *bot_; }
    // The duel as played (whole with --record), its header from Start.
    InputRecording& recording() { return recording_; }
    const InputRecording& recording() const { return recording_; }
    const ShareButtons& share() const { return share_; }
    // The replay's check; null when no replay plays.
    const ReplayCheck* check() const { return check_ ? &*check_ : nullptr; }
    // Recorded frames played so far.
    std::size_t replayFrame() const { return replayFrame_; }
    // Game time of the run's first base hit (a base's health going down),
    // -1 before it.
    double firstHitTime() const { return firstHitTime_; }

private:
    void ReplayOnClock(float dt);
    void NoteBaseHits();
    void Record(float dt);
    void CheckEnd();
    void EndReplay();
    float WholeFrameTime(float dt);

    // Declared first, so that it goes last: the sound stops after the scene.
    struct SoundGuard {
        ~SoundGuard();
    };
    std::optional<SoundGuard> sound_;
    const Options* options_ = nullptr;
    const RunSetup* setup_ = nullptr;
    std::unique_ptr<engine::Scene> scene_;
    GameWorld world_;
    std::optional<Autoplayer> bot_;
    std::optional<ReplayCheck> check_;
    std::size_t replayFrame_ = 0;
    double replayDue_ = 0.0;
    int frames_ = 0;
    std::size_t printed_ = 0;
    // The duel as it is played, for the share buttons and --record; a
    // screen that changes size on the way makes it one no link can replay.
    InputRecording recording_;
    bool replayable_ = true;
    ShareButtons share_;
    double frameTimeCarry_ = 0.0;
    double firstHitTime_ = -1.0;
    int lastHealth_[2] = {-1, -1};
    std::optional<RunEnd> end_;
};
