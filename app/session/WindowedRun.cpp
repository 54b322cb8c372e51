/*
 * Drives a game whose frames are handed in from outside, one Frame call at a time. Start builds
 * the session, the scene and the world; Frame turns the elapsed time into one or more Steps; each
 * Step feeds input, advances the scene, records the frame and looks for an end. Once end_ is set,
 * further frames do nothing. The recording kept along the way also supplies ShareLink.
 */
#include "app/session/WindowedRun.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <fmt/format.h>

#include "app/game/DuelReport.h"
#include "app/panels/PausePanel.h"
#include "combatants/AI.h"
#include "combatants/Player.h"
#include "engine/audio/Audio.h"
#include "engine/platform/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/Paths.h"
#include "engine/runtime/Time.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// Frame times on the real clock are whole steps of 1/kFrameTimeSteps s.
constexpr double kFrameTimeSteps = 960.0;
// A replay on the clock falls behind a slow page rather than running ever
// longer frames: at most this much recorded time is due at once.
constexpr double kMaxReplayDue = 0.25;

}  // namespace

WindowedRun::SoundGuard::~SoundGuard() {
    engine::Audio::Close();
}

// Keeps pointers to `o` and `s`, and the replay check refers to the recording inside `s`, so both
// must outlive this object and stay in place.
int WindowedRun::Start(const Options& o, const RunSetup& s, const RunPlace& place,
                       glm::ivec2 screen, std::string& error) {
    options_ = &o;
    setup_ = &s;
    if (!StartSession(o, s, place, error)) return kExitBadInput;
    // A screenshot run opens no sound output, though --audio-out still renders its file.
    if (!StartSound(o, o.screenshot.empty(), error)) return kExitFailed;
    // Made only once the sound has started; from then on its destructor closes the audio.
    sound_.emplace();
    // Taken after StartSession so that the header carries a replay's restored level and
    // difficulty, and before a frame can change them.
    recording_ = StartRecording(s.seed, screen);
    scene_ = std::make_unique<engine::Scene>();
    scene_->AddSystem<engine::RenderSystem>(*scene_);
#ifdef NDEBUG
    const bool watch = o.debugScreenshotPanel == "gui";
    constexpr bool kDebugBuild = false;
#else
    const bool watch = true;
    constexpr bool kDebugBuild = true;
#endif
    world_ = PopulateGame(
        *scene_, s.config, s.levels, watch,
        DeveloperToolsOn(kDebugBuild, o.debug,
                         o.debugScreenshotPanel == "menu" || o.debugScreenshotPanel == "gui"));
    // The bot and a replay would stall on the pause veil.
    if (world_.pause) world_.pause->pauseOnFocusLoss = !o.autoplay && !s.replay;
    bot_.emplace(o.autoplayKind, s.seed);
    if (s.replay) check_.emplace(*s.replay, s.replayName);
    return kExitDone;
}

void WindowedRun::AddShareButtons(std::function<void()> share) {
    if (!setup_->replay) share_ = BuildShareButtons(world_.arena, world_.pause, std::move(share));
}

// A replay on the clock has its own pacing. Otherwise a call without elapsed time makes one drawn
// step of zero length, a fixed step count ignores the size of dt, and the remaining case makes one
// step of the real time.
bool WindowedRun::Frame(float dt) {
    if (ended()) return false;
    if (setup_->replay && pacing.replayOnClock) {
        ReplayOnClock(dt);
    } else if (dt <= 0.0f) {
        Step(0.0f, true);
    } else if (pacing.stepsPerFrame > 0) {
        // Only the last step is drawn: with 4 steps per frame, the first three advance the game
        // unseen.
        for (int i = 0; i < pacing.stepsPerFrame && !ended(); ++i)
            Step(kFrame, i + 1 == pacing.stepsPerFrame);
    } else {
        Step(pacing.wholeFrameTimes ? WholeFrameTime(dt) : dt, true);
    }
    return !ended();
}

void WindowedRun::ReplayOnClock(float dt) {
    const std::vector<RecordedFrame>& recorded = setup_->replay->frames;
    int steps = 0;
    if (pacing.stepsPerFrame > 0) {
        steps = pacing.stepsPerFrame * replaySpeed;
    } else {
        // Time past the cap is dropped, not owed. With dt 0.1 and speed 4, 0.4 s becomes 0.25 s;
        // recorded frames of 0.1 s then give two steps and leave about 0.05 s for the next call.
        replayDue_ = std::min(replayDue_ + static_cast<double>(dt) * replaySpeed, kMaxReplayDue);
        // This loop only counts the frames that are due; Step itself moves replayFrame_ on.
        for (std::size_t i = replayFrame_; i < recorded.size() && replayDue_ >= recorded[i].dt;
             ++i, ++steps)
            replayDue_ -= recorded[i].dt;
    }
    // The zero is a placeholder, since Step takes each frame's time from the recording.
    for (int i = 0; i < steps && !ended(); ++i) Step(0.0f, i + 1 == steps);
}

bool WindowedRun::Step(float dt, bool draw) {
    if (ended()) return false;
    const std::optional<InputRecording>& replay = setup_->replay;
    if (replay) {
        // Met when the recording holds no frames at all; otherwise CheckEnd ends the run right
        // after the last one.
        if (replayFrame_ >= replay->frames.size()) {
            EndReplay();
            return false;
        }
        // The recorded time replaces the caller's dt, and the input is pushed before the scene
        // runs, so the frame sees what the recorded one saw.
        dt = replay->frames[replayFrame_].dt;
        PushRecordedFrame(replay->frames[replayFrame_]);
        ++replayFrame_;
    } else if (options_->autoplay) {
        bot_->BeforeFrame(world_.arena, dt);
    }
    scene_->Frame(dt, draw);
    ++frames_;
    Record(dt);
    NoteBaseHits();
    // printed_ remembers how many results are out, so each line is printed once.
    for (; printed_ < world_.report->results().size(); ++printed_)
        std::printf("%s\n", world_.report->results()[printed_].Line().c_str());
    CheckEnd();
    return !ended();
}

void WindowedRun::Record(float dt) {
    // Kept whole for --record; for SHARE only as long as a link holds (two
    // hours at 60 frames a second).
    if (!options_->record.empty() ||
        (!setup_->replay && recording_.frames.size() < DuelLink::kMaxFrames))
        recording_.AddInputFrame(dt);
    else
        replayable_ = false;
    // The size is compared with the one in the recording's header. Once it has differed the duel
    // stays unshareable, even if the old size returns.
    if (engine::Input::screenSize() != glm::ivec2(recording_.screenWidth, recording_.screenHeight))
        replayable_ = false;
}

void WindowedRun::NoteBaseHits() {
    const Arena& a = world_.arena;
    // -1 stands for a side that is not there, and the comparison below skips it, so a combatant
    // that disappears does not count as hit.
    const int health[2] = {a.player ? a.player->Health.Get() : -1, a.ai ? a.ai->Health.Get() : -1};
    for (int side = 0; side < 2; ++side) {
        if (firstHitTime_ < 0.0 && lastHealth_[side] >= 0 && health[side] >= 0 &&
            health[side] < lastHealth_[side])
            firstHitTime_ = engine::Time::preciseTime();
        lastHealth_[side] = health[side];
    }
}

// After a frame: the replay's check, the limits, then the replay's end.
void WindowedRun::CheckEnd() {
    RunEnd end;
    // The check comes before the limits, so a divergence on the very frame that reaches a limit
    // still fails the run.
    if (check_ && !check_->AfterFrame(world_.report->hashes(), frames_, end.error)) {
        end.why = "replay diverged";
        end.code = kExitFailed;
        end_ = end;
        return;
    }
    const Options& o = *options_;
    if (LimitReached(o, world_)) {
        // When both limits are reached on one frame, the levels are named as the reason.
        end.why = o.levels > 0 && static_cast<int>(world_.report->results().size()) >= o.levels
                      ? fmt::format("--levels {} reached", o.levels)
                      : fmt::format("--max-seconds {} reached", o.maxSeconds);
        // A replay stopped by a limit does not go through EndReplay, so hashes it had no time to
        // reach are not held against it.
        end_ = end;
    } else if (check_ && replayFrame_ >= setup_->replay->frames.size()) {
        EndReplay();
    }
}

// Every recorded frame has played: every recorded hash must have been met.
void WindowedRun::EndReplay() {
    RunEnd end;
    end.why = "recording ended";
    if (!check_->AtEnd(frames_, end.error)) end.code = kExitFailed;
    end_ = end;
}

// Rounds to the nearest 1/960 s and carries the difference, so no time is lost over many frames.
// Two frames of 0.017 s are 16.32 steps, giving 16/960, and then 16.64 with the carry, giving
// 17/960. A very short frame can round to 0.
float WindowedRun::WholeFrameTime(float dt) {
    const double t = static_cast<double>(dt) + frameTimeCarry_;
    const double whole = std::round(t * kFrameTimeSteps) / kFrameTimeSteps;
    frameTimeCarry_ = t - whole;
    return static_cast<float>(whole);
}

bool WindowedRun::Finish(std::string& error) {
    return EndSession(error);
}

std::optional<DuelLink> WindowedRun::ShareLink(std::string& error) const {
    if (!replayable_) {
        // replayable_ does not say why it was cleared, so the reason is told from the number of
        // frames kept.
        error = recording_.frames.size() >= DuelLink::kMaxFrames
                    ? "this duel is longer than a link may hold"
                    : "the screen changed size during this duel, so no link can replay it";
        return std::nullopt;
    }
    DuelLink link = DuelLinkOf(recording_, world_.report->hashes(), world_.report->results(),
                               engine::Paths::AssetsDir());
    // A second limit, on bytes: a duel within the frame count can still have too large a payload.
    if (link.Payload().size() > DuelLink::kMaxInflatedBytes) {
        error = "this duel is longer than a link may hold";
        return std::nullopt;
    }
    return link;
}
