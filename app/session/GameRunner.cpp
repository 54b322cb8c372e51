#include "app/session/GameRunner.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>

#include <fmt/format.h>

#include "app/arena/Arena.h"
#include "app/game/GameWorld.h"
#include "app/panels/PausePanel.h"
#include "app/panels/SettingsPanel.h"
#include "app/session/Autoplayer.h"
#include "app/session/DuelLink.h"
#include "app/session/InputRecording.h"
#include "app/session/OutputFile.h"
#include "app/session/ReplayCheck.h"
#include "app/session/StopSignal.h"
#include "app/session/WindowedRun.h"
#include "combatants/AI.h"
#include "combatants/Player.h"
#include "debug/DebugManager.h"
#include "engine/audio/Audio.h"
#include "engine/platform/Input.h"
#include "engine/platform/Window.h"
#include "engine/render/Screenshot.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Paths.h"
#include "engine/runtime/Time.h"
#include "utility/Strings.h"

namespace fs = std::filesystem;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

fs::path ProgramFolder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
}

// The assets folder without --assets: the one $PAINTDUEL_ASSETS names (it
// must be a folder), else the first folder of the search path that holds
// arena.json, else the working folder's assets/ (the load error then names
// it). False with the error for a variable that names no folder.
bool DefaultAssets(fs::path& out, std::string& error) {
    std::error_code ec;
    if (const char* env = std::getenv("PAINTDUEL_ASSETS"); env && *env) {
        if (!fs::is_directory(env, ec)) {
            error = std::string("PAINTDUEL_ASSETS: ") + env + " is not a folder";
            return false;
        }
        out = env;
        return true;
    }
    out = "assets";
    for (const fs::path& dir : AssetSearchPath()) {
        if (fs::is_regular_file(dir / "arena.json", ec)) {
            out = dir;
            break;
        }
    }
    return true;
}

// The files the run writes must not be the game's own files (the data and
// assets folders') nor each other or the replayed recording.
bool CheckOutputsFree(const Options& o, std::string& error) {
    const std::vector<fs::path> folders = {engine::Paths::DataDir(), engine::Paths::AssetsDir()};
    const std::vector<NamedFile> files = {{"--record", o.record},
                                          {"--audio-out", o.audioOut},
                                          {"--screenshot", o.screenshot},
                                          {"--replay", o.replay}};
    for (std::size_t i = 0; i + 1 < files.size(); ++i)
        if (!CheckNotTaken(files[i], folders, files, error)) return false;
    return true;
}

// A data folder given on the command line must have an existing parent: a
// mistyped path is refused instead of silently created in full.
bool CheckDataDir(const std::string& dir, std::string& error) {
    if (dir.empty()) return true;
    std::error_code ec;
    const fs::path path = fs::absolute(dir, ec);
    if (fs::exists(path, ec) && !fs::is_directory(path, ec)) {
        error = "--data-dir: " + dir + " exists and is not a folder";
        return false;
    }
    const fs::path parent = path.parent_path();
    if (!fs::is_directory(parent, ec)) {
        error = "--data-dir: the folder above " + dir + " (" + parent.string() +
                ") does not exist; create it first";
        return false;
    }
    return true;
}

// Everything that can fail on bad input, before any scene exists.
bool Prepare(const Options& o, RunSetup& s, std::string& error) {
    if (std::string conflict = ConflictingOptions(o); !conflict.empty()) {
        error = conflict;
        return false;
    }
    if (!CheckDataDir(o.dataDir, error)) return false;
    fs::path assets = o.assetsDir;
    if (assets.empty() && !DefaultAssets(assets, error)) return false;
    engine::Paths::SetAssetsDir(assets);
    engine::Paths::SetDataDir(o.dataDir);
    if (!CheckOutputsFree(o, error)) return false;
    if (!LoadGameFiles(s, error)) return false;
    if (!o.replay.empty()) {
        s.replay = LoadReplay(o.replay, engine::Paths::AssetsDir(), s.replayName, error);
        if (!s.replay) return false;
        s.replayData = std::make_unique<TemporaryDataFolder>();
        if (!s.replayData->Create(error)) return false;
        engine::Paths::SetDataDir(s.replayData->path());
    }
    ChooseSeed(o, s);
    return true;
}

// The desktop's wishes: the language of the locale's variables.
RunPlace DesktopPlace() {
    RunPlace place;
    place.systemLanguage = Strings::SystemLanguage();
    return place;
}

// --record FILE: a link for FILE.link and FILE.url, else the JSON recording.
bool SaveRecording(const std::string& path, const InputRecording& recording,
                   const std::vector<LevelResult>& results, std::string& error) {
    if (!RecordsLink(path)) return recording.Save(path, error);
    return SaveLink(
        path, DuelLinkOf(recording, recording.hashes, results, engine::Paths::AssetsDir()), error);
}

// "1 level", "3 levels"; `plural` where adding an s does not do.
std::string Plural(std::size_t n, const char* word, const char* plural = nullptr) {
    if (n == 1) return fmt::format("1 {}", word);
    return plural ? fmt::format("{} {}", n, plural) : fmt::format("{} {}s", n, word);
}

// "3 levels played (2 won) in 124.5 game seconds"
std::string Played(const std::vector<LevelResult>& levels, double seconds) {
    std::size_t won = 0;
    for (const LevelResult& l : levels) won += l.playerWon ? 1 : 0;
    return fmt::format("{} played ({} won) in {:.1f} game seconds", Plural(levels.size(), "level"),
                       won, seconds);
}

}  // namespace

std::vector<fs::path> AssetSearchPath() {
    std::vector<fs::path> out{"assets"};
    const fs::path program = ProgramFolder();
    if (!program.empty()) {
        out.push_back(program / "assets");
        out.push_back((program / ".." / "share" / "paintduel" / "assets").lexically_normal());
    }
#ifdef PAINTDUEL_SOURCE_DIR
    out.push_back(fs::path(PAINTDUEL_SOURCE_DIR) / "assets");
#endif
    return out;
}

namespace {

// A headless run between its start and its outputs: the limits it plays to,
// the recording it keeps and the replay's check.
struct HeadlessRun {
    Options limits;             // the options, with the default limit when none is given
    bool defaultLimit = false;  // neither --levels nor --max-seconds (nor a replay)
    bool safetyStop = false;    // stopped by the safety limit
    int signal = 0;             // stopped by this signal
    InputRecording recording;
    std::optional<ReplayCheck> check;
};

// Everything before the first frame: the files and folders (exit code 2 on
// bad input, 1 when the sound file cannot be started), the input's screen
// and the recording's header.
bool StartHeadless(const Options& o, RunSetup& s, HeadlessRun& run, HeadlessOutcome& out) {
    if (!Prepare(o, s, out.error) || !StartSession(o, s, DesktopPlace(), out.error)) {
        out.exitCode = kExitBadInput;
        return false;
    }
    if (!StartSound(o, false, out.error)) {
        out.exitCode = kExitFailed;
        return false;
    }
    out.dataDir = engine::Paths::DataDir();
    engine::Input::Reset();
    glm::ivec2 screen = s.replay ? glm::ivec2(s.replay->screenWidth, s.replay->screenHeight)
                                 : glm::ivec2(o.width, o.height);
    engine::Input::SetScreenSize(screen);
    run.recording = StartRecording(s.seed, screen);
    if (s.replay) run.check.emplace(*s.replay, s.replayName);
    // Without a level limit or a time limit a headless run still ends.
    run.limits = o;
    run.defaultLimit = !s.replay && o.levels <= 0 && o.maxSeconds <= 0.0f;
    if (run.defaultLimit) run.limits.maxSeconds = 10.0f;
    return true;
}

// The frames, on the virtual clock: the bot's or the replay's input, until
// a limit, the replay's end or first divergence, the safety stop or a stop
// signal; then what the duel report holds.
void PlayHeadless(const Options& o, const RunSetup& s, HeadlessRun& run, HeadlessOutcome& out) {
    engine::Scene scene;
    GameWorld w = PopulateGame(scene, s.config, s.levels, false);
    Autoplayer bot(o.autoplayKind, s.seed);
    const std::size_t replayFrames = s.replay ? s.replay->frames.size() : 0;
    for (std::size_t i = 0;; ++i) {
        if ((run.signal = StopSignal::Received()) != 0) break;
        float dt = kFrame;
        if (s.replay) {
            if (i >= replayFrames) break;
            dt = s.replay->frames[i].dt;
            PushRecordedFrame(s.replay->frames[i]);
        } else if (o.autoplay) {
            bot.BeforeFrame(w.arena, dt);
        }
        scene.Frame(dt);
        ++out.frames;
        if (!o.record.empty()) run.recording.AddInputFrame(dt);
        if (run.check && !run.check->AfterFrame(w.report->hashes(), out.frames, out.error)) {
            out.exitCode = kExitFailed;
            break;
        }
        if (!s.replay && LimitReached(run.limits, w)) break;
        // A safety stop for runs that would not end: an hour of game time.
        if (!s.replay && engine::Time::preciseTime() > o.safetyStopSeconds) {
            run.safetyStop = true;
            break;
        }
    }
    if (const PersonPacedPlayer* person = bot.person()) {
        out.presses = person->presses();
        out.pressesWithoutRing = person->pressesWithoutRing();
    }
    out.levels = w.report->results();
    out.hashes = w.report->hashes();
    out.gameSeconds = engine::Time::preciseTime();
}

// The summary line, and the exit code and error of a run that stopped on a
// signal, a divergence or the safety limit.
void SummariseHeadless(const Options& o, const RunSetup& s, HeadlessRun& run,
                       HeadlessOutcome& out) {
    const std::string played = Played(out.levels, out.gameSeconds);
    if (run.signal != 0) {
        const std::string name = StopSignal::Name(run.signal);
        out.exitCode = StopSignal::ExitCode(run.signal);
        out.error = fmt::format("stopped by {} after {:.1f} game seconds", name, out.gameSeconds);
        out.summary =
            (s.replay ? fmt::format("replay of {}: {} frames, {}", s.replayName, out.frames, played)
                      : played) +
            "; stopped by " + name;
    } else if (s.replay) {
        if (out.exitCode == kExitDone && !run.check->AtEnd(out.frames, out.error))
            out.exitCode = kExitFailed;
        out.summary = fmt::format(
            "replay of {}: {} frames, {}; {}", s.replayName, out.frames, played,
            out.exitCode == kExitDone
                ? fmt::format("{} matched",
                              Plural(run.check->checked(), "state hash", "state hashes"))
                : "stopped at the first divergence");
    } else if (run.safetyStop) {
        out.exitCode = kExitFailed;
        out.error = fmt::format("stopped by the safety limit of {:.0f} game seconds after {}{}",
                                o.safetyStopSeconds, Plural(out.levels.size(), "level"),
                                o.levels > 0 ? fmt::format(" of the {} asked for", o.levels) : "");
        out.summary = played + "; stopped by the safety limit";
    } else if (o.levels > 0 && static_cast<int>(out.levels.size()) >= o.levels) {
        out.summary = played + fmt::format("; --levels {} reached", o.levels);
    } else if (run.defaultLimit) {
        out.summary = played +
                      "; stopped at the default limit of 10 game seconds (give --levels "
                      "or --max-seconds)";
    } else {
        out.summary = played + fmt::format("; --max-seconds {} reached", o.maxSeconds);
    }
}

// Keeps the first failure: a later one does not replace the reason a run
// already stopped for.
void FailOnce(HeadlessOutcome& out, const std::string& error) {
    if (out.exitCode != kExitDone) return;
    out.exitCode = kExitFailed;
    out.error = error;
}

}  // namespace

HeadlessOutcome RunHeadless(const Options& o) {
    HeadlessOutcome out;
    RunSetup s;
    HeadlessRun run;
    if (!StartHeadless(o, s, run, out)) return out;
    PlayHeadless(o, s, run, out);
    // The sound file is finished first, as the duel ended.
    if (std::string error; !engine::Audio::Close(error)) FailOnce(out, error);
    SummariseHeadless(o, s, run, out);
    if (!o.record.empty()) {
        run.recording.hashes = out.hashes;
        if (std::string error; !SaveRecording(o.record, run.recording, out.levels, error))
            FailOnce(out, error);
    }
    if (std::string error; !EndSession(error)) FailOnce(out, error);
    return out;
}

namespace {

// Opens the debug view the screenshot asks for.
void OpenDebugView(const Options& o, engine::Window& window, WindowedRun& run) {
    GameWorld& w = run.world();
    if (o.debugScreenshotPanel == "menu" && w.debug) w.debug->OpenDebugMenu();
    if (o.debugScreenshotPanel == "pause" && w.pause) w.pause->Open();
    if (o.debugScreenshotPanel == "settings" && w.pause && w.pause->settings)
        w.pause->settings->Open();
    if (o.debugScreenshotPanel == "gui") {
        // The watcher opens from its toggle button in the top right corner.
        // The bot may be holding a press for its next shot: that press is
        // dropped and released first, or the debug GUI would see the button
        // already held and the click would be no click.
        glm::vec2 corner(window.pixelSize().x - 31.0f, window.pixelSize().y - 31.0f);
        if (w.arena.player) w.arena.player->CancelAim();
        engine::Input::PushPointerUp(corner);
        run.scene().Frame(kFrame);
        engine::Input::PushPointerDown(corner);
        run.scene().Frame(kFrame);
        engine::Input::PushPointerUp(corner);
        run.scene().Frame(kFrame);
    }
}

// Virtual clock up to the moment, then one more frame is drawn and read. A
// quit (window closed) or a stop signal ends it at once.
int RunScreenshot(const Options& o, engine::Window& window, WindowedRun& run) {
    while (engine::Time::preciseTime() + kFrame * 0.5 < o.at) {
        const bool open = window.PumpEvents();
        if (const int signal = StopSignal::Received(); signal != 0)
            return Fail(fmt::format("stopped by {} at {:.2f} game seconds before the screenshot",
                                    StopSignal::Name(signal), engine::Time::preciseTime()),
                        StopSignal::ExitCode(signal));
        if (!open)
            return Fail(fmt::format("stopped at {:.2f} game seconds before the screenshot",
                                    engine::Time::preciseTime()),
                        kExitFailed);
        if (o.autoplay) run.bot().BeforeFrame(run.world().arena, kFrame);
        run.scene().Frame(kFrame);
    }
    OpenDebugView(o, window, run);
    run.scene().Frame(kFrame);
    if (!engine::Screenshot::Capture(o.screenshot, window))
        return Fail(o.screenshot + ": the screenshot could not be written", kExitFailed);
    std::printf("screenshot: %s at %.2f s\n", o.screenshot.c_str(), engine::Time::preciseTime());
    std::string error;
    return run.Finish(error) ? kExitDone : Fail(error, kExitFailed);
}

// How a windowed play ended: why (for the summary line), the exit code and
// the error of a failed run.
struct PlayEnd {
    RunEnd end{"window closed", kExitDone, ""};
    bool signalled = false;  // stopped by a signal: the outputs are still written
};

// Waits out the rest of the frame when the frame rate is capped and vsync
// does not pace it; a window in the background is paused and drawn less.
void PaceFrame(const engine::WindowDef& def, std::chrono::steady_clock::time_point start) {
    if (!engine::Input::focused()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    int fps = engine::Time::targetFrameRate();
    if (fps > 0 && !def.vsync) {
        auto frameEnd = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                    std::chrono::duration<float>(1.0f / fps));
        std::this_thread::sleep_until(frameEnd);
    }
}

// The frames on the real clock (or the replay's), until the window closes,
// the run ends (a limit, the replay's end or divergence), a quit from the
// pause panel or a stop signal.
PlayEnd PlayWindowed(const engine::WindowDef& def, engine::Window& window, WindowedRun& run) {
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    PlayEnd play;
    while (window.PumpEvents()) {
        if (const int signal = StopSignal::Received(); signal != 0) {
            play.end.why = "stopped by " + StopSignal::Name(signal);
            play.end.code = StopSignal::ExitCode(signal);
            play.end.error = play.end.why;
            play.signalled = true;
            break;
        }
        auto now = Clock::now();
        const float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        const bool more = run.Frame(dt);
        window.SwapBuffers();
        if (!more) {
            play.end = run.end();
            break;
        }
        if (run.world().pause && run.world().pause->quitRequested()) {
            play.end.why = "quit from the pause panel";
            break;
        }
        PaceFrame(def, now);
    }
    return play;
}

// SHARE prints the duel so far as a link (the window's play is always
// recorded for it).
void PrintShareLink(const WindowedRun& run) {
    std::string why;
    if (const std::optional<DuelLink> link = run.ShareLink(why))
        std::printf("share: %s\n", link->ToLink(kDefaultLinkBase).c_str());
    else
        std::printf("share: %s\n", why.c_str());
    std::fflush(stdout);
}

// After the play: the summary line, the recording and the settings. A run
// stopped by a signal still keeps what it made so far; a failed one (a
// diverged replay) keeps nothing more.
int FinishWindowed(const Options& o, const PlayEnd& play, WindowedRun& run) {
    const GameWorld& w = run.world();
    std::printf("%s; %s\n", Played(w.report->results(), engine::Time::preciseTime()).c_str(),
                play.end.why.c_str());
    if (play.end.code != kExitDone && !play.signalled) return Fail(play.end.error, play.end.code);
    std::string error;
    if (!o.record.empty()) {
        run.recording().hashes = w.report->hashes();
        if (!SaveRecording(o.record, run.recording(), w.report->results(), error))
            return Fail(error, kExitFailed);
    }
    if (!run.Finish(error)) return Fail(error, kExitFailed);
    return play.end.code == kExitDone ? kExitDone : Fail(play.end.error, play.end.code);
}

int RunWindowed(const Options& o, const RunSetup& s) {
    const bool screenshot = !o.screenshot.empty();
    engine::WindowDef def;
    def.offscreen = screenshot;
    def.vsync = !screenshot;
    // A replay needs the screen it was recorded on (a link may come from a phone).
    def.width = s.replay ? s.replay->screenWidth : o.width;
    def.height = s.replay ? s.replay->screenHeight : o.height;
    auto window = engine::Window::Create(def);
    if (!window) return Fail("no window could be shown (see the error above)", kExitNoWindow);
    if (s.replay && window->pixelSize() != glm::ivec2(def.width, def.height))
        return Fail(fmt::format("{}: the window came out at {}x{} pixels, not the recorded {}x{}; "
                                "replay it with --headless",
                                s.replayName, window->pixelSize().x, window->pixelSize().y,
                                def.width, def.height),
                    kExitFailed);
    WindowedRun run;
    std::string error;
    if (const int code = run.Start(o, s, DesktopPlace(), window->pixelSize(), error))
        return Fail(error, code);
    run.AddShareButtons([&run] { PrintShareLink(run); });
    if (screenshot) return RunScreenshot(o, *window, run);
    return FinishWindowed(o, PlayWindowed(def, *window, run), run);
}

std::string AssetSearchHelp() {
    const char* env = std::getenv("PAINTDUEL_ASSETS");
    std::string text = "\nWithout --assets, the folder $PAINTDUEL_ASSETS names is used (" +
                       (env && *env ? "now " + std::string(env) : std::string("not set now")) +
                       "); without either, arena.json and levels/ are looked for in:\n";
    for (const fs::path& dir : AssetSearchPath()) text += "  " + dir.string() + "\n";
    text +=
        "Saved data: --data-dir, else $XDG_DATA_HOME/paintduel, else "
        "~/.local/share/paintduel.\n";
    return text;
}

}  // namespace

int RunGame(const Options& o) {
    // Play logs its information lines (each stickman's end of run, say) to
    // the capture and file sinks only; the terminal shows what needs a look.
    engine::Log::SetTerminalLevel(engine::LogLevel::Warning);
    // Installed before the window, so that the window's library leaves
    // these signals to it.
    const StopSignal stopSignal;
    if (o.headless) {
        HeadlessOutcome r = RunHeadless(o);
        if (r.exitCode == kExitBadInput) return Fail(r.error, kExitBadInput);
        for (const LevelResult& l : r.levels) std::printf("%s\n", l.Line().c_str());
        if (r.presses > 0)
            std::printf("person-paced player: %d presses, %d of them in the cooldown (no aim)\n",
                        r.presses, r.pressesWithoutRing);
        std::printf("%s\n", r.summary.c_str());
        std::fflush(stdout);
        if (r.exitCode != kExitDone) return Fail(r.error, r.exitCode);
        return kExitDone;
    }
    RunSetup s;
    std::string error;
    if (!Prepare(o, s, error)) return Fail(error, kExitBadInput);
    return RunWindowed(o, s);
}

int RunCommandLine(int argc, char** argv) {
    Options options;
    std::string error, help;
    if (!ParseOptions(argc, argv, options, error, help)) {
        if (!help.empty()) {
            std::fputs(help.c_str(), stdout);
            std::fputs(AssetSearchHelp().c_str(), stdout);
            return kExitDone;
        }
        return Fail(error, kExitBadInput);
    }
    return RunGame(options);
}
