/*
 * Runs the game from the command line, either headless on a fixed clock or in a window, and turns
 * the outcome into an exit code. Both ways share one order: Prepare sets the folders and loads all
 * input, StartSession opens the settings and seeds the random source, StartSound follows, and only
 * then is the scene built and stepped frame by frame. Pointer events from a replay or the bot are
 * queued before each frame. A replay also feeds back the recorded frame times, and ReplayCheck
 * compares the state hashes it produces with the recorded ones. Paths, settings, input, sound and
 * time are process-wide, which is why the order of setup and teardown matters.
 */
#include "app/GameRunner.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <system_error>
#include <thread>

#include <fmt/format.h>

#include "app/Accessibility.h"
#include "app/Arena.h"
#include "app/ArenaConfig.h"
#include "app/Autoplayer.h"
#include "app/DuelSounds.h"
#include "app/GameWorld.h"
#include "app/InputRecording.h"
#include "app/PausePanel.h"
#include "app/SettingsPanel.h"
#include "app/SoundBank.h"
#include "combatants/AI.h"
#include "combatants/Player.h"
#include "debug/DebugManager.h"
#include "engine/audio/Audio.h"
#include "engine/platform/AnalyticsSink.h"
#include "engine/platform/Input.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screenshot.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Paths.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/Settings.h"
#include "engine/runtime/Time.h"
#include "flow/LevelLoader.h"
#include "flow/LevelManager.h"
#include "utility/Strings.h"

namespace fs = std::filesystem;

namespace {

// The step of headless runs and screenshots, independent of the wall clock; a replay uses its
// recorded steps instead.
constexpr float kFrame = 1.0f / 60.0f;

// Reads the Linux link to the running executable. On failure the path is empty, and
// AssetSearchPath then leaves out the folders relative to the program.
fs::path ProgramFolder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
}

// The first folder of the search path that holds arena.json; the working
// folder's assets/ when none does (the load error then names it).
fs::path DefaultAssets() {
    // The error_code overload reports an unreadable folder as "no file here" instead of throwing,
    // so the search goes on to the next one.
    for (const fs::path& dir : AssetSearchPath()) {
        std::error_code ec;
        if (fs::is_regular_file(dir / "arena.json", ec)) return dir;
    }
    return "assets";
}

// A data folder of its own for one replay, removed when the replay ends, so
// that restoring the recorded level counter never touches the user's data.
class TemporaryDataFolder {
public:
    // mkdtemp writes the final name over the X's in place, so it needs a writable buffer. `path_`
    // is set only on success, which tells the destructor whether there is anything to remove.
    bool Create(std::string& error) {
        std::string pattern = (fs::temp_directory_path() / "paintduel-replay-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            error = "no temporary data folder for the replay could be made in " +
                    fs::temp_directory_path().string();
            return false;
        }
        path_ = pattern;
        return true;
    }
    // Removes the folder; nothing is written to it afterwards.
    ~TemporaryDataFolder() {
        if (path_.empty()) return;
        // Settings, analytics and the data path are turned away from the folder before it is
        // deleted; a later write through any of them could otherwise bring it back or fail.
        engine::Settings::UseMemory();
        engine::AnalyticsSink::SetFileOutput(false);
        engine::Paths::SetDataDir({});
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// What Prepare hands to a run. It must outlive the scene and the ReplayCheck: the check keeps a
// reference to `replay`, and destroying `replayData` deletes the folder the settings are saved in.
struct Setup {
    ArenaConfig config;
    std::vector<std::shared_ptr<const LevelObject>> levels;
    std::optional<InputRecording> replay;
    std::string replayName;
    std::unique_ptr<TemporaryDataFolder> replayData;
    std::uint32_t seed = 0;
    std::vector<engine::SynthDef> sounds;
};

// A data folder given on the command line must have an existing parent: a
// mistyped path is refused instead of silently created in full.
bool CheckDataDir(const std::string& dir, std::string& error) {
    // No folder was given, so there is nothing to check and the default location applies.
    if (dir.empty()) return true;
    std::error_code ec;
    // Made absolute because a bare name such as "save" has an empty parent path; this way its
    // parent is the working folder.
    const fs::path path = fs::absolute(dir, ec);
    // A folder that does not exist yet is accepted as long as its parent does: for "a/b", "a" must
    // be there and "b" need not be.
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
bool Prepare(const Options& o, Setup& s, std::string& error) {
    if (std::string conflict = ConflictingOptions(o); !conflict.empty()) {
        error = conflict;
        return false;
    }
    if (!CheckDataDir(o.dataDir, error)) return false;
    // Must come before the loads below, which build their paths from AssetsDir().
    engine::Paths::SetAssetsDir(o.assetsDir.empty() ? DefaultAssets() : fs::path(o.assetsDir));
    engine::Paths::SetDataDir(o.dataDir);
    fs::path arena = engine::Paths::AssetsDir() / "arena.json";
    if (!LoadArenaConfig(arena.string(), s.config, error)) return false;
    fs::path sounds = engine::Paths::AssetsDir() / "sounds.json";
    if (!LoadSoundBank(sounds.string(), DuelSounds::SoundNames(), s.sounds, error)) return false;
    LevelLoader::Result levels = LevelLoader::LoadDefault();
    if (!levels.ok()) {
        error = levels.error;
        return false;
    }
    s.levels = levels.levels;
    if (!o.replay.empty()) {
        s.replay = InputRecording::Load(o.replay, error);
        if (!s.replay) return false;
        s.replayName = o.replay;
        // Made only once the recording has loaded. Its path replaces the data folder set above, so
        // it must be in place before StartSession opens the settings.
        s.replayData = std::make_unique<TemporaryDataFolder>();
        if (!s.replayData->Create(error)) return false;
        engine::Paths::SetDataDir(s.replayData->path());
    }
    // A replay's own seed wins over a given one, and a random one is drawn only when neither
    // exists. The seed is kept in Setup because a recording stores it, so a run with a random seed
    // can be replayed too.
    if (s.replay)
        s.seed = s.replay->seed;
    else if (o.seed)
        s.seed = *o.seed;
    else
        s.seed = std::random_device{}();
    return true;
}

// Opens the stored settings (refusing a data folder that cannot be written),
// restores a replay's starting level and seeds the shared source.
bool StartSession(const Options& o, const Setup& s, std::string& error) {
    // A folder that cannot take the settings is refused before anything is
    // played, rather than losing every level's progress on the way.
    const fs::path data = engine::Paths::DataDir();
    // An empty file is written and removed again to find out whether the folder takes files at
    // all.
    const fs::path probe = data / ".write-check";
    if (!engine::WriteFileAtomic(probe, "")) {
        error = "data folder " + data.string() +
                " cannot be written (pass --data-dir with a writable folder)";
        return false;
    }
    std::error_code ec;
    fs::remove(probe, ec);
    // The stored values must be open before the replay's level is set below, or the level would
    // not land in this session's settings.
    engine::Settings::Open(data);
    Accessibility::ForceReducedMotion(o.reducedMotion);  // applies the motion choice too
    Accessibility::ApplyTextSize();
    const fs::path strings = engine::Paths::AssetsDir() / "strings";
    // A language named in the options is loaded as it is; otherwise the system language is passed
    // along for LoadChosen to pick from.
    if (!(o.language.empty() ? Strings::LoadChosen(strings, Strings::SystemLanguage(), error)
                             : Strings::Load(strings, o.language, error)))
        return false;
    // Goes into the temporary folder's settings, since Prepare has already moved the data path
    // there. It has to happen before the level is read back for a recording and before the scene
    // is built.
    if (s.replay) engine::Settings::SetInt(LevelManager::PrefsLevelKey, s.replay->level);
    // Seeded before the scene is populated, so that shared random draws made while building it
    // come from the seed as well.
    engine::Random::Seed(s.seed);
    engine::AnalyticsSink::ClearRecords();
    engine::AnalyticsSink::SetFileOutput(true);
    InstallSoundBank(s.sounds);
    return true;
}

// The sound of a run: the WAV renderer with --audio-out, else the sound
// output when a window plays; a headless run without a file stays silent.
bool StartSound(const Options& o, bool window, std::string& error) {
    // A sound file takes precedence over the output device, with or without a window.
    if (!o.audioOut.empty()) {
        if (engine::Audio::OpenLoopback(o.audioOut, error)) return true;
        error = "--audio-out: " + error;
        return false;
    }
    // The windowed caller passes false for a screenshot, so taking one makes no sound.
    if (window)
        engine::Audio::OpenOutput();
    else
        engine::Audio::Close();
    return true;
}

// After the run: the settings must have reached the disk.
bool EndSession(std::string& error) {
    if (engine::Settings::Save()) return true;
    error = engine::Settings::FilePath().string() +
            ": the settings could not be saved; this run's progress is lost";
    return false;
}

// Either limit ends the run, and a limit of zero or less is switched off. With `levels` at 3 the
// run stops after the frame in which the third result appears; the time limit counts game seconds,
// not real ones.
bool Done(const Options& o, const GameWorld& w) {
    if (o.levels > 0 && static_cast<int>(w.report->results().size()) >= o.levels) return true;
    if (o.maxSeconds > 0.0f && engine::Time::preciseTime() >= o.maxSeconds) return true;
    return false;
}

// Queues the events in their recorded order, with position and pointer id unchanged, so that a
// press, its drag and its release still belong together.
void Push(const std::vector<engine::PointerEvent>& events) {
    for (const auto& e : events) {
        switch (e.type) {
            case engine::PointerEventType::Down:
                engine::Input::PushPointerDown(e.position, e.pointerId);
                break;
            case engine::PointerEventType::Move:
                engine::Input::PushPointerMove(e.position, e.pointerId);
                break;
            case engine::PointerEventType::Up:
                engine::Input::PushPointerUp(e.position, e.pointerId);
                break;
        }
    }
}

// Compares the state hashes a replay produces with the recorded ones as
// they appear; the first difference ends the replay.
class ReplayCheck {
public:
    // Keeps a reference to the recording, which must therefore outlive this object; the name is
    // only used in messages.
    ReplayCheck(const InputRecording& rec, std::string name) : rec_(rec), name_(std::move(name)) {}

    // After each frame; false (with `error`) at the first divergence.
    bool AfterFrame(const std::vector<std::uint64_t>& produced, int frame, std::string& error) {
        // `checked_` carries over between calls, so each hash is compared once, whether a frame
        // adds none, one or several. Index 0 belongs to game second 1, hence the + 1 in the
        // messages.
        for (; checked_ < produced.size(); ++checked_) {
            // Producing more hashes than were recorded counts as a divergence too. On failure
            // `checked_` stays at the number that matched.
            if (checked_ >= rec_.hashes.size()) {
                error = fmt::format(
                    "{}: replay diverged at frame {} (game second {}): expected no state hash "
                    "(the recording has {}), got {:016x}",
                    name_, frame, checked_ + 1, rec_.hashes.size(), produced[checked_]);
                return false;
            }
            if (produced[checked_] != rec_.hashes[checked_]) {
                error = fmt::format(
                    "{}: replay diverged at frame {} (game second {}): expected state hash "
                    "{:016x}, got {:016x}",
                    name_, frame, checked_ + 1, rec_.hashes[checked_], produced[checked_]);
                return false;
            }
        }
        return true;
    }
    // When the frames have run out: every recorded hash must have been met.
    bool AtEnd(int frames, std::string& error) const {
        // Catches a replay that agreed so far but fell short: with 12 hashes recorded and 11
        // produced, AfterFrame has nothing to object to and only this test fails.
        if (checked_ >= rec_.hashes.size()) return true;
        error = fmt::format(
            "{}: replay diverged: the recording ended at frame {} with {} of its {} state "
            "hashes reached",
            name_, frames, checked_, rec_.hashes.size());
        return false;
    }
    std::size_t checked() const { return checked_; }

private:
    const InputRecording& rec_;
    std::string name_;
    std::size_t checked_ = 0;
};

// "1 level", "3 levels"; `plural` where adding an s does not do.
std::string Plural(std::size_t n, const char* word, const char* plural = nullptr) {
    // Only exactly 1 is singular, so zero gives "0 levels".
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

// The order is the priority: the working folder, beside the program, the installed share folder,
// then the source tree if the build defines it. DefaultAssets searches this list and the help text
// prints it.
std::vector<fs::path> AssetSearchPath() {
    std::vector<fs::path> out{"assets"};
    const fs::path program = ProgramFolder();
    if (!program.empty()) {
        out.push_back(program / "assets");
        // Folds the ".." in the text without touching the disk: a program in /usr/bin gives
        // /usr/share/paintduel/assets.
        out.push_back((program / ".." / "share" / "paintduel" / "assets").lexically_normal());
    }
#ifdef PAINTDUEL_SOURCE_DIR
    out.push_back(fs::path(PAINTDUEL_SOURCE_DIR) / "assets");
#endif
    return out;
}

// Plays without a window and returns the outcome instead of printing it. The first failure decides
// the exit code and message; later steps still run but do not replace it.
HeadlessOutcome RunHeadless(const Options& o) {
    HeadlessOutcome out;
    Setup s;
    // StartSession runs only if Prepare succeeded, because it needs the paths and the loaded data.
    // Either failure counts as bad input.
    if (!Prepare(o, s, out.error) || !StartSession(o, s, out.error)) {
        out.exitCode = kExitBadInput;
        return out;
    }
    if (!StartSound(o, false, out.error)) {
        out.exitCode = kExitFailed;
        return out;
    }
    // For a replay this is the temporary folder, which is deleted when `s` goes out of scope on
    // return.
    out.dataDir = engine::Paths::DataDir();
    // Input is process-wide, so whatever an earlier run in this process left behind is cleared
    // first.
    engine::Input::Reset();
    // Recorded pointer positions belong to the screen they were made on, so a replay takes its
    // size from the recording and not from the options.
    glm::ivec2 screen = s.replay ? glm::ivec2(s.replay->screenWidth, s.replay->screenHeight)
                                 : glm::ivec2(o.width, o.height);
    engine::Input::SetScreenSize(screen);

    InputRecording recording;
    recording.seed = s.seed;
    // Read before any frame runs, since the stored level can move on during play and a replay must
    // begin at the starting one.
    recording.level = LevelManager::StoredLevel();
    recording.screenWidth = screen.x;
    recording.screenHeight = screen.y;
    std::optional<ReplayCheck> check;
    if (s.replay) check.emplace(*s.replay, s.replayName);
    // Without a level limit or a time limit a headless run still ends.
    Options limits = o;
    // A replay needs no limit because it ends with its frames. Otherwise, with neither limit
    // given, the run gets 10 game seconds, about 600 frames. The flag is kept so that the summary
    // can say so.
    const bool defaultLimit = !s.replay && limits.levels <= 0 && limits.maxSeconds <= 0.0f;
    if (defaultLimit) limits.maxSeconds = 10.0f;
    bool safetyStop = false;
    {
        // The block destroys the scene before the sound is closed and the settings are saved;
        // everything needed later is copied out at its end.
        engine::Scene scene;
        GameWorld w = PopulateGame(scene, s.config, s.levels, false);
        Autoplayer bot(o.autoplayKind, s.seed);
        const std::size_t replayFrames = s.replay ? s.replay->frames.size() : 0;
        // No loop condition: the breaks end it, on the last recorded frame, a divergence, a limit
        // or the safety stop.
        for (std::size_t i = 0;; ++i) {
            float dt = kFrame;
            if (s.replay) {
                if (i >= replayFrames) break;
                // The recorded step is used, not the fixed one: game time has to add up exactly as
                // it did before, or the hashes would differ.
                dt = s.replay->frames[i].dt;
                Push(s.replay->frames[i].events);
            } else if (o.autoplay) {
                // The bot queues its pointer events ahead of the frame that is to see them.
                bot.BeforeFrame(w.arena, dt);
            }
            scene.Frame(dt);
            ++out.frames;
            // Taken after the frame and before the next one, so that the step and the events it
            // consumed are stored together.
            if (!o.record.empty()) recording.AddFrame(dt, engine::Input::frameEvents());
            if (check && !check->AfterFrame(w.report->hashes(), out.frames, out.error)) {
                out.exitCode = kExitFailed;
                break;
            }
            // Limits do not apply to a replay; cutting it short would leave recorded hashes unmet.
            if (!s.replay && Done(limits, w)) break;
            // A safety stop for runs that would not end: an hour of game time.
            if (!s.replay && engine::Time::preciseTime() > o.safetyStopSeconds) {
                safetyStop = true;
                break;
            }
        }
        // Null when the chosen bot is not the person-paced one; the press counts then keep their
        // initial values.
        if (const PersonPacedPlayer* person = bot.person()) {
            out.presses = person->presses();
            out.pressesWithoutRing = person->pressesWithoutRing();
        }
        // Copied now because the report belongs to the scene, which ends with this block.
        out.levels = w.report->results();
        out.hashes = w.report->hashes();
        out.gameSeconds = engine::Time::preciseTime();
    }
    // Close is called in any case, but its error is reported only if nothing failed earlier.
    if (std::string soundError; !engine::Audio::Close(soundError) && out.exitCode == kExitDone) {
        out.exitCode = kExitFailed;
        out.error = soundError;
    }
    const std::string played = Played(out.levels, out.gameSeconds);
    if (s.replay) {
        // Asked only if no frame diverged; otherwise its message would overwrite the one naming
        // the first difference.
        if (out.exitCode == kExitDone && !check->AtEnd(out.frames, out.error))
            out.exitCode = kExitFailed;
        out.summary = fmt::format(
            "replay of {}: {} frames, {}; {}", s.replayName, out.frames, played,
            out.exitCode == kExitDone
                ? fmt::format("{} matched", Plural(check->checked(), "state hash", "state hashes"))
                : "stopped at the first divergence");
    } else if (safetyStop) {
        // Tested ahead of the ordinary limits, so a run stopped this way counts as failed even
        // though it has a summary.
        out.exitCode = kExitFailed;
        out.error = fmt::format("stopped by the safety limit of {:.0f} game seconds after {}{}",
                                o.safetyStopSeconds, Plural(out.levels.size(), "level"),
                                o.levels > 0 ? fmt::format(" of the {} asked for", o.levels) : "");
        out.summary = played + "; stopped by the safety limit";
    } else if (o.levels > 0 && static_cast<int>(out.levels.size()) >= o.levels) {
        // Comes before the time limit, so when both are reached in the same frame the summary
        // names the levels.
        out.summary = played + fmt::format("; --levels {} reached", o.levels);
    } else if (defaultLimit) {
        out.summary = played +
                      "; stopped at the default limit of 10 game seconds (give --levels "
                      "or --max-seconds)";
    } else {
        // With the other cases ruled out, only the time limit given in the options can have ended
        // the loop.
        out.summary = played + fmt::format("; --max-seconds {} reached", o.maxSeconds);
    }
    if (!o.record.empty()) {
        // The hashes complete the recording as what a replay is checked against. Save is attempted
        // after a failed run as well, but its own error never hides the earlier one.
        recording.hashes = out.hashes;
        std::string error;
        if (!recording.Save(o.record, error) && out.exitCode == kExitDone) {
            out.exitCode = kExitFailed;
            out.error = error;
        }
    }
    // EndSession stands first in the condition so that the settings are saved even when the run
    // has already failed.
    if (std::string error; !EndSession(error) && out.exitCode == kExitDone) {
        out.exitCode = kExitFailed;
        out.error = error;
    }
    return out;
}

namespace {

// Returns the code it is given, so a caller can print the message and leave in one statement.
int Fail(const std::string& error, int code) {
    std::fprintf(stderr, "paintduel: %s\n", engine::OneLine(error).c_str());
    return code;
}

// Has two modes after the common setup: a screenshot steps a virtual clock to the wanted moment
// and captures one image, while play follows the real clock until something ends it. Prepare must
// already have filled `s`.
int RunWindowed(const Options& o, const Setup& s) {
    const bool screenshot = !o.screenshot.empty();
    engine::WindowDef def;
    // A screenshot is rendered offscreen and without vsync, so its frames need not wait for a
    // display.
    def.offscreen = screenshot;
    def.vsync = !screenshot;
    def.width = o.width;
    def.height = o.height;
    auto window = engine::Window::Create(def);
    if (!window) return Fail("no window could be shown (see the error above)", kExitNoWindow);
    std::string error;
    // Comes after the window, so that a run that cannot show one leaves the settings untouched.
    if (!StartSession(o, s, error)) return Fail(error, kExitBadInput);
    if (!StartSound(o, !screenshot, error)) return Fail(error, kExitFailed);
    // Closed after the scene is gone, on every way out.
    struct SoundGuard {
        ~SoundGuard() { engine::Audio::Close(); }
    } soundGuard;
    InputRecording recording;
    recording.seed = s.seed;
    recording.level = LevelManager::StoredLevel();
    // The window's real pixel size is recorded, which need not equal the size asked for.
    recording.screenWidth = window->pixelSize().x;
    recording.screenHeight = window->pixelSize().y;

    // Locals are destroyed in reverse order. The scene has to stay below the window and the sound
    // guard, so that it goes while both still exist.
    engine::Scene scene;
    scene.AddSystem<engine::RenderSystem>(scene);
#ifdef NDEBUG
    // A release build watches only when the "gui" panel is to be captured; a debug build does so
    // every time.
    const bool watch = o.debugScreenshotPanel == "gui";
    constexpr bool kDebugBuild = false;
#else
    const bool watch = true;
    constexpr bool kDebugBuild = true;
#endif
    GameWorld w = PopulateGame(
        scene, s.config, s.levels, watch,
        DeveloperToolsOn(kDebugBuild, o.debug,
                         o.debugScreenshotPanel == "menu" || o.debugScreenshotPanel == "gui"));
    Autoplayer bot(o.autoplayKind, s.seed);
    // The bot and a replay would stall on the pause veil.
    if (w.pause) w.pause->pauseOnFocusLoss = !o.autoplay && !s.replay;

    // The half frame in the loop condition absorbs rounding: for a moment of 1.0 s, frame 60 still
    // runs because 59/60 + 1/120 is below 1, and a sum that ends a hair under 1.0 does not add a
    // 61st.
    if (screenshot) {
        // Virtual clock up to the moment, then one more frame is drawn and
        // read. A quit (window closed, Ctrl-C, SIGTERM) ends it at once.
        while (engine::Time::preciseTime() + kFrame * 0.5 < o.at) {
            if (!window->PumpEvents())
                return Fail(fmt::format("stopped at {:.2f} game seconds before the screenshot",
                                        engine::Time::preciseTime()),
                            kExitFailed);
            if (o.autoplay) bot.BeforeFrame(w.arena, kFrame);
            scene.Frame(kFrame);
        }
        // Panels are opened only after the clock has reached the moment, so they do not affect the
        // play leading up to it.
        if (o.debugScreenshotPanel == "menu" && w.debug) w.debug->OpenDebugMenu();
        if (o.debugScreenshotPanel == "pause" && w.pause) w.pause->Open();
        if (o.debugScreenshotPanel == "settings" && w.pause && w.pause->settings)
            w.pause->settings->Open();
        if (o.debugScreenshotPanel == "gui") {
            // The watcher opens from its toggle button in the top right
            // corner. The bot may be holding a press for its next shot: that
            // press is dropped and released first, or the debug GUI would see
            // the button already held and the click would be no click.
            glm::vec2 corner(window->pixelSize().x - 31.0f, window->pixelSize().y - 31.0f);
            if (w.arena.player) w.arena.player->CancelAim();
            engine::Input::PushPointerUp(corner);
            // Release, press and release each get a frame of their own; queued into a single
            // frame, they might not be seen as separate button states.
            scene.Frame(kFrame);
            engine::Input::PushPointerDown(corner);
            scene.Frame(kFrame);
            engine::Input::PushPointerUp(corner);
            scene.Frame(kFrame);
        }
        // One more frame, so that a panel opened just above is drawn before the image is read.
        scene.Frame(kFrame);
        if (!engine::Screenshot::Capture(o.screenshot, *window))
            return Fail(o.screenshot + ": the screenshot could not be written", kExitFailed);
        // The time printed includes the extra frames run since the requested moment, so it can be
        // slightly later.
        std::printf("screenshot: %s at %.2f s\n", o.screenshot.c_str(),
                    engine::Time::preciseTime());
        return EndSession(error) ? kExitDone : Fail(error, kExitFailed);
    }

    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    // Counts the results already printed, so that each level's line appears once, as soon as the
    // level is over.
    std::size_t printed = 0;
    std::size_t replayIndex = 0;
    std::optional<ReplayCheck> check;
    if (s.replay) check.emplace(*s.replay, s.replayName);
    int frames = 0;
    std::string why = "window closed";
    int code = kExitDone;
    while (window->PumpEvents()) {
        auto now = Clock::now();
        // Real time since the previous pass; a replay replaces it with the recorded step below.
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        if (s.replay) {
            // Tested before the frame runs: when the recording is used up, no further frame is
            // played and the hashes still owed are checked.
            if (replayIndex >= s.replay->frames.size()) {
                why = "recording ended";
                if (!check->AtEnd(frames, error)) code = kExitFailed;
                break;
            }
            dt = s.replay->frames[replayIndex].dt;
            Push(s.replay->frames[replayIndex].events);
            ++replayIndex;
        } else if (o.autoplay) {
            bot.BeforeFrame(w.arena, dt);
        }
        scene.Frame(dt);
        ++frames;
        if (!o.record.empty()) recording.AddFrame(dt, engine::Input::frameEvents());
        window->SwapBuffers();
        for (; printed < w.report->results().size(); ++printed)
            std::printf("%s\n", w.report->results()[printed].Line().c_str());
        // Comes after the new result lines are printed, so a level finished in the diverging frame
        // is still shown.
        if (check && !check->AfterFrame(w.report->hashes(), frames, error)) {
            code = kExitFailed;
            why = "replay diverged";
            break;
        }
        if (Done(o, w)) {
            // The levels are tested first, so they are named as the reason when both limits are
            // met at once.
            why = o.levels > 0 && static_cast<int>(w.report->results().size()) >= o.levels
                      ? fmt::format("--levels {} reached", o.levels)
                      : fmt::format("--max-seconds {} reached", o.maxSeconds);
            break;
        }
        if (w.pause && w.pause->quitRequested()) {
            why = "quit from the pause panel";
            break;
        }
        // Minimised or in the background: paused, so draw less often.
        if (!engine::Input::focused()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        int fps = engine::Time::targetFrameRate();
        if (fps > 0 && !def.vsync) {
            auto frameEnd = now + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<float>(1.0f / fps));
            std::this_thread::sleep_until(frameEnd);
        }
    }
    // Printed before the exit code is looked at, so that a failed replay also shows how far it
    // got.
    std::printf("%s; %s\n", Played(w.report->results(), engine::Time::preciseTime()).c_str(),
                why.c_str());
    if (code != kExitDone) return Fail(error, code);
    if (!o.record.empty()) {
        // Filled in at the end because the report gathers its hashes throughout the run.
        recording.hashes = w.report->hashes();
        if (!recording.Save(o.record, error)) return Fail(error, kExitFailed);
    }
    return EndSession(error) ? kExitDone : Fail(error, kExitFailed);
}

// Built from AssetSearchPath itself, so the help lists exactly the folders that are searched, in
// the same order.
std::string AssetSearchHelp() {
    std::string text = "\nWithout --assets, arena.json and levels/ are looked for in:\n";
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
    if (o.headless) {
        HeadlessOutcome r = RunHeadless(o);
        // Bad input means nothing was played, so there are no levels and no summary to print.
        if (r.exitCode == kExitBadInput) return Fail(r.error, kExitBadInput);
        for (const LevelResult& l : r.levels) std::printf("%s\n", l.Line().c_str());
        if (r.presses > 0)
            std::printf("person-paced player: %d presses, %d of them in the cooldown (no aim)\n",
                        r.presses, r.pressesWithoutRing);
        std::printf("%s\n", r.summary.c_str());
        // Standard output is flushed before Fail writes to standard error, which keeps the summary
        // ahead of the error when both go to the same place.
        std::fflush(stdout);
        if (r.exitCode != kExitDone) return Fail(r.error, r.exitCode);
        return kExitDone;
    }
    Setup s;
    std::string error;
    // Runs before any window is created, so a broken file or option is reported without one
    // appearing.
    if (!Prepare(o, s, error)) return Fail(error, kExitBadInput);
    return RunWindowed(o, s);
}

int RunCommandLine(int argc, char** argv) {
    Options options;
    std::string error, help;
    // False means either that help was asked for or that the options are wrong. A non-empty help
    // text tells them apart: help goes to standard output and counts as success.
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
