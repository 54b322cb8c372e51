// The windowed run both entries drive, in an offscreen window: a played
// duel's recording replays to its end with every hash met (and the same
// hashes as the headless runner's for the same seed), a tampered one stops
// at the divergence, and the pacing turns shown frames into game frames as
// it says.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "app/game/DuelReport.h"
#include "app/session/GameRunner.h"
#include "app/session/WindowedRun.h"
#include "engine/platform/Input.h"
#include "engine/platform/Window.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Paths.h"
#include "engine/runtime/Time.h"

#include "support/TestFolder.h"

namespace fs = std::filesystem;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class WindowedRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetTerminalEnabled(false);
        fs::create_directories(dir / "data");
        window = engine::Window::Create(engine::WindowDef{
            .title = "test", .width = 270, .height = 360, .vsync = false, .offscreen = true});
        if (!window) GTEST_SKIP() << "no offscreen GL context could be created";
    }
    void TearDown() override {
        window.reset();
        engine::Log::SetTerminalEnabled(true);
    }
    Options Autoplay(std::uint32_t seed, float seconds) const {
        Options o;
        o.autoplay = true;
        o.seed = seed;
        o.maxSeconds = seconds;
        o.dataDir = (dir / "data").string();
        o.assetsDir = std::string(PAINTDUEL_SOURCE_DIR) + "/assets";
        return o;
    }
    // The files read and the run started as an entry does, on input as
    // fresh as a new process's (a run before may have left a press held).
    void Start(const Options& o, RunSetup& s, WindowedRun& run) {
        engine::Input::Reset();
        engine::Input::SetScreenSize(window->pixelSize());
        engine::Paths::SetAssetsDir(o.assetsDir);
        engine::Paths::SetDataDir(o.dataDir);
        std::string error;
        ASSERT_TRUE(LoadGameFiles(s, error)) << error;
        ChooseSeed(o, s);
        ASSERT_EQ(run.Start(o, s, RunPlace{}, window->pixelSize(), error), kExitDone) << error;
    }
    // `recording` replayed from a data folder of its own; the run keeps
    // `o` and `s`, which the caller holds.
    void StartReplay(const InputRecording& recording, Options& o, RunSetup& s, WindowedRun& run) {
        o.dataDir = (dir / "replay").string();
        o.assetsDir = std::string(PAINTDUEL_SOURCE_DIR) + "/assets";
        fs::create_directories(o.dataDir);
        s.replay = recording;
        s.replayName = "the recording";
        Start(o, s, run);
    }
    // Shown frames of `dt` until the run ends; the frames shown.
    static int PlayOut(WindowedRun& run, float dt) {
        int shown = 0;
        while (run.Frame(dt) && shown < 100000) ++shown;
        return shown + 1;
    }
    TestFolder folder{"windowed"};
    const fs::path dir = folder.path();
    std::unique_ptr<engine::Window> window;
};

TEST_F(WindowedRunTest, APlayedDuelReplaysToItsEndWithTheHeadlessRunnersHashes) {
    const Options o = Autoplay(5, 4.0f);
    RunSetup played;
    InputRecording recording;
    {
        WindowedRun run;
        Start(o, played, run);
        PlayOut(run, kFrame);
        ASSERT_TRUE(run.ended());
        EXPECT_EQ(run.end().why, "--max-seconds 4 reached");
        EXPECT_EQ(run.end().code, kExitDone);
        recording = run.recording();
        recording.hashes = run.world().report->hashes();
        std::string error;
        EXPECT_TRUE(run.Finish(error)) << error;
    }
    ASSERT_GE(recording.hashes.size(), 3u);

    // The same seed on the headless runner's clock is the same duel.
    Options headless = o;
    headless.headless = true;
    headless.dataDir = (dir / "headless").string();
    fs::create_directories(headless.dataDir);
    EXPECT_EQ(RunHeadless(headless).hashes, recording.hashes);

    Options replayOptions;
    RunSetup replay;
    WindowedRun run;
    StartReplay(recording, replayOptions, replay, run);
    // A shown frame of any length plays one recorded frame.
    EXPECT_EQ(PlayOut(run, 0.5f), static_cast<int>(recording.frames.size()));
    EXPECT_EQ(run.end().why, "recording ended");
    EXPECT_EQ(run.end().code, kExitDone) << run.end().error;
    EXPECT_EQ(run.check()->checked(), recording.hashes.size());
    EXPECT_EQ(run.world().report->hashes(), recording.hashes);
}

TEST_F(WindowedRunTest, ATamperedHashStopsTheReplayAtItsSecond) {
    const Options o = Autoplay(2, 4.0f);
    RunSetup played;
    InputRecording recording;
    {
        WindowedRun run;
        Start(o, played, run);
        PlayOut(run, kFrame);
        recording = run.recording();
        recording.hashes = run.world().report->hashes();
    }
    ASSERT_GE(recording.hashes.size(), 3u);
    recording.hashes[1] ^= 1;

    Options replayOptions;
    RunSetup replay;
    WindowedRun run;
    StartReplay(recording, replayOptions, replay, run);
    EXPECT_LT(PlayOut(run, kFrame), static_cast<int>(recording.frames.size()));
    EXPECT_EQ(run.end().why, "replay diverged");
    EXPECT_EQ(run.end().code, kExitFailed);
    EXPECT_NE(run.end().error.find("the recording"), std::string::npos) << run.end().error;
    EXPECT_EQ(run.check()->divergedSecond(), 2u);
}

TEST_F(WindowedRunTest, PacingTurnsShownFramesIntoGameFrames) {
    struct Case {
        const char* name;
        RunPacing pacing;
        float shown;  // each shown frame's real time
        int frames;   // shown frames
        double gameSeconds;
    };
    const Case cases[] = {
        // The virtual clock: 1/60 s game frames whatever the real time.
        {"four steps a picture", {4, false, false}, 0.5f, 6, 24.0 / 60.0},
        // On a 144 Hz display the frame times are whole 1/960 s (6 or 7 of
        // them), and the game keeps up with the clock.
        {"whole frame times", {0, true, false}, 1.0f / 144.0f, 144, 1.0},
        {"the real clock", {0, false, false}, 0.03f, 10, 0.3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Options o = Autoplay(1, 30.0f);
        RunSetup s;
        WindowedRun run;
        run.pacing = c.pacing;
        Start(o, s, run);
        const double start = engine::Time::preciseTime();
        for (int i = 0; i < c.frames; ++i) ASSERT_TRUE(run.Frame(c.shown));
        EXPECT_NEAR(engine::Time::preciseTime() - start, c.gameSeconds, 1.0 / 960.0);
        if (!c.pacing.wholeFrameTimes) continue;
        for (const RecordedFrame& f : run.recording().frames)
            EXPECT_NEAR(f.dt * 960.0, std::round(f.dt * 960.0), 1e-3) << f.dt;
    }
}

}  // namespace
