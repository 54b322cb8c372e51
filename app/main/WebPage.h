#pragma once
// The game as the browser's page runs it: the windowed run, driven by the
// page's frame loop, with what only the page has: its own options (the
// virtual clock's steps, the frame-times mode, the parts left undrawn), the
// announcements and the canvas's label for screen readers, the duel link
// played back, and the state the page's scripts and tests read.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/session/DuelLink.h"
#include "app/session/Options.h"
#include "app/session/RunSession.h"
#include "app/session/WindowedRun.h"
#include "engine/platform/Window.h"
#include "engine/render/FullScreenQuad.h"

// Game frames per picture on the virtual clock at most: a picture at least
// every second of game time.
constexpr int kMaxStepsPerFrame = 60;

// One timed picture: the game time it was drawn at, the CPU time until GL
// has drawn it and the time to the next frame's start (what the browser
// added: presenting, waiting), in ms.
struct FrameTime {
    double time = 0.0;
    double ms = 0.0;
    double untilNext = -1.0;
};

// What --skip-draw leaves out of the game's picture.
struct SkipDraw {
    unsigned passes = 0;  // engine::RenderPass bits
    bool ui = false;
    bool all = false;
};

// The page's own options, taken out of the command line before the game's.
struct PageOptions {
    int stepsPerFrame = 0;    // --steps-per-frame N; 0: the real clock
    bool frameTimes = false;  // --frame-times
    SkipDraw skip;            // --skip-draw LIST
    std::string payload;      // --replay-payload FILE: a duel link's inflated payload
};

// Takes the page's own options (--steps-per-frame N, --frame-times,
// --skip-draw LIST, --replay-payload FILE) out of the command line; the rest
// is the game's. False with a one-line message on a bad value.
bool TakePageOptions(int& argc, char** argv, PageOptions& page, std::string& error);

// The duel link's payload the page inflated into `path`, checked against
// the assets here; nothing, with a one-line message, when it cannot play.
std::optional<DuelLink> ReadPayload(const std::string& path, std::string& error);

// How messages about the link name it.
constexpr const char* kLinkSource = "page address";

// Lives as long as the page: the frame loop never returns to main.
class WebPage {
public:
    Options options;
    PageOptions page;
    // The duel link played back, if the page was opened with one.
    std::optional<DuelLink> link;

    // Reads the game's files, shows the canvas and starts the run; returns
    // kExitDone or the exit code with the one-line error.
    int Start(std::string& error);
    // One picture of the page's frame loop; false once the run has ended
    // (its last picture and state stay for the page).
    bool Frame(float dt);
    // What the page's paintduelState() returns (JSON).
    std::string State() const;
    // Hands the duel so far to the page (its paintduelShare), which makes
    // the link and shares it, or tells it why there is none.
    void Share() const;

    // The replay's speed control: 0 pauses, 1, 2 or 4.
    void SetReplaySpeed(int speed) { run_.replaySpeed = speed; }
    const WindowedRun& run() const { return run_; }

private:
    bool TimedFrame(float dt);
    void Announce();
    void CountFrame(float dt);
    std::vector<std::uint8_t> SharePayload(std::string& error) const;
    nlohmann::json FrameTimesState() const;
    nlohmann::json ReplayState() const;

    RunSetup setup_;
    std::unique_ptr<engine::Window> window_;
    WindowedRun run_;
    int frames_ = 0;  // pictures shown
    // Frames per second of real time, over the last whole second.
    float fps_ = 0.0f;
    float fpsClock_ = 0.0f;
    int fpsFrames_ = 0;
    int labelled_ = -1;  // the strings' revision the canvas's label is in
    // Frame-times mode: a full-screen quad every other picture.
    std::unique_ptr<engine::FullScreenQuad> floor_;
    bool floorTurn_ = false;
    std::vector<FrameTime> gameTimes_, floorTimes_;
    std::vector<FrameTime>* lastTimed_ = nullptr;
    double lastStart_ = 0.0;
};
