#include "app/GameRunner.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <thread>

#include "app/Arena.h"
#include "app/ArenaConfig.h"
#include "app/AutoplayBot.h"
#include "app/DuelSounds.h"
#include "app/GameWorld.h"
#include "app/InputRecording.h"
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

namespace fs = std::filesystem;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr glm::ivec2 kDefaultScreen{768, 1024};

// Where the assets are when no folder was given: next to the working folder,
// else in the source tree the program was built from.
fs::path DefaultAssets() {
    if (fs::is_regular_file(fs::path("assets") / "arena.json")) return "assets";
#ifdef PAINTDUEL_SOURCE_DIR
    return fs::path(PAINTDUEL_SOURCE_DIR) / "assets";
#else
    return "assets";
#endif
}

struct Setup {
    ArenaConfig config;
    std::vector<std::shared_ptr<const LevelObject>> levels;
    std::optional<InputRecording> replay;
    std::uint32_t seed = 0;
    std::vector<engine::SynthDef> sounds;
};

// Everything that can fail on bad input, before any scene exists.
bool Prepare(const Options& o, Setup& s, std::string& error) {
    engine::Paths::SetAssetsDir(o.assetsDir.empty() ? DefaultAssets() : fs::path(o.assetsDir));
    if (!o.dataDir.empty()) engine::Paths::SetDataDir(o.dataDir);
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
    }
    if (s.replay)
        s.seed = s.replay->seed;
    else if (o.seed)
        s.seed = *o.seed;
    else
        s.seed = std::random_device{}();
    return true;
}

// Opens the stored settings and seeds the shared source.
void StartSession(const Setup& s) {
    engine::Settings::Open(engine::Paths::DataDir());
    engine::Random::Seed(s.seed);
    engine::AnalyticsSink::ClearRecords();
    InstallSoundBank(s.sounds);
    engine::AnalyticsSink::SetFileOutput(true);
}

// The sound of a run: the WAV renderer with --audio-out, else the sound
// output when a window plays; a headless run without a file stays silent.
bool StartSound(const Options& o, bool window, std::string& error) {
    if (!o.audioOut.empty()) {
        if (engine::Audio::OpenLoopback(o.audioOut, error)) return true;
        error = "--audio-out: " + error;
        return false;
    }
    if (window)
        engine::Audio::OpenOutput();
    else
        engine::Audio::Close();
    return true;
}

bool Done(const Options& o, const GameWorld& w) {
    if (o.levels > 0 && static_cast<int>(w.report->results().size()) >= o.levels) return true;
    if (o.maxSeconds > 0.0f && engine::Time::time() >= o.maxSeconds) return true;
    return false;
}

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

bool SaveRecording(const Options& o, InputRecording& rec) {
    if (o.record.empty()) return true;
    std::string error;
    if (!rec.Save(o.record, error)) {
        std::fprintf(stderr, "paintduel: %s\n", error.c_str());
        return false;
    }
    return true;
}

}  // namespace

HeadlessOutcome RunHeadless(const Options& o) {
    HeadlessOutcome out;
    Setup s;
    if (!Prepare(o, s, out.error)) {
        out.exitCode = 2;
        return out;
    }
    StartSession(s);
    if (!StartSound(o, false, out.error)) {
        out.exitCode = 1;
        return out;
    }
    engine::Input::Reset();
    glm::ivec2 screen =
        s.replay ? glm::ivec2(s.replay->screenWidth, s.replay->screenHeight) : kDefaultScreen;
    engine::Input::SetScreenSize(screen);

    InputRecording recording;
    recording.seed = s.seed;
    recording.screenWidth = screen.x;
    recording.screenHeight = screen.y;
    {
        engine::Scene scene;
        GameWorld w = PopulateGame(scene, s.config, s.levels, false);
        AutoplayBot bot(s.seed ^ 0x9e3779b9u);
        // Without a level limit or a time limit a headless run still ends.
        Options limits = o;
        if (limits.levels <= 0 && limits.maxSeconds <= 0.0f) limits.maxSeconds = 10.0f;
        const std::size_t replayFrames = s.replay ? s.replay->frames.size() : 0;
        for (std::size_t i = 0;; ++i) {
            float dt = kFrame;
            if (s.replay) {
                if (i >= replayFrames) break;
                dt = s.replay->frames[i].dt;
                Push(s.replay->frames[i].events);
            } else if (o.autoplay) {
                bot.BeforeFrame(w.arena);
            }
            scene.Frame(dt);
            ++out.frames;
            if (!o.record.empty()) recording.AddFrame(dt, engine::Input::frameEvents());
            if (!s.replay && Done(limits, w)) break;
            // A safety stop: an hour of game time.
            if (engine::Time::time() > 3600.0f) break;
        }
        out.levels = w.report->results();
        out.hashes = w.report->hashes();
        out.gameSeconds = engine::Time::time();
    }
    std::string soundError;
    if (!engine::Audio::Close(soundError)) {
        out.exitCode = 1;
        out.error = soundError;
    }
    if (!o.record.empty()) {
        std::string error;
        if (!recording.Save(o.record, error)) {
            out.exitCode = 1;
            out.error = error;
        }
    }
    return out;
}

namespace {

int RunWindowed(const Options& o, const Setup& s) {
    const bool screenshot = !o.screenshot.empty();
    engine::WindowDef def;
    def.offscreen = screenshot;
    def.vsync = !screenshot;
    auto window = engine::Window::Create(def);
    if (!window) {
        std::fprintf(stderr, "paintduel: no window could be opened (see the error above)\n");
        return kExitNoWindow;
    }
    StartSession(s);
    std::string soundError;
    if (!StartSound(o, !screenshot, soundError)) {
        std::fprintf(stderr, "paintduel: %s\n", soundError.c_str());
        return 1;
    }
    // Closed after the scene is gone, on every way out.
    struct SoundGuard {
        ~SoundGuard() { engine::Audio::Close(); }
    } soundGuard;
    InputRecording recording;
    recording.seed = s.seed;
    recording.screenWidth = window->pixelSize().x;
    recording.screenHeight = window->pixelSize().y;

    engine::Scene scene;
    scene.AddSystem<engine::RenderSystem>(scene);
#ifdef NDEBUG
    const bool watch = o.debugScreenshotPanel == "gui";
    constexpr bool kDebugBuild = false;
#else
    const bool watch = true;
    constexpr bool kDebugBuild = true;
#endif
    GameWorld w =
        PopulateGame(scene, s.config, s.levels, watch,
                     DeveloperToolsOn(kDebugBuild, o.debug, !o.debugScreenshotPanel.empty()));
    AutoplayBot bot(s.seed ^ 0x9e3779b9u);

    if (screenshot) {
        // Virtual clock up to the moment, then one more frame is drawn and read.
        while (engine::Time::time() + kFrame * 0.5f < o.at) {
            window->PumpEvents();
            if (o.autoplay) bot.BeforeFrame(w.arena);
            scene.Frame(kFrame);
        }
        if (o.debugScreenshotPanel == "menu" && w.debug) w.debug->OpenDebugMenu();
        if (o.debugScreenshotPanel == "gui") {
            // The watcher opens from its toggle button in the top right corner.
            glm::vec2 corner(window->pixelSize().x - 31.0f, window->pixelSize().y - 31.0f);
            engine::Input::PushPointerDown(corner);
            scene.Frame(kFrame);
            engine::Input::PushPointerUp(corner);
            scene.Frame(kFrame);
        }
        scene.Frame(kFrame);
        bool ok = engine::Screenshot::Capture(o.screenshot, *window);
        if (ok)
            std::printf("screenshot: %s at %.2f s\n", o.screenshot.c_str(), engine::Time::time());
        return ok ? 0 : 1;
    }

    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    std::size_t printed = 0;
    std::size_t replayIndex = 0;
    while (window->PumpEvents()) {
        auto now = Clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        if (s.replay) {
            if (replayIndex >= s.replay->frames.size()) break;
            dt = s.replay->frames[replayIndex].dt;
            Push(s.replay->frames[replayIndex].events);
            ++replayIndex;
        } else if (o.autoplay) {
            bot.BeforeFrame(w.arena);
        }
        scene.Frame(dt);
        if (!o.record.empty()) recording.AddFrame(dt, engine::Input::frameEvents());
        window->SwapBuffers();
        for (; printed < w.report->results().size(); ++printed)
            std::printf("%s\n", w.report->results()[printed].Line().c_str());
        if (Done(o, w)) break;
        int fps = engine::Time::targetFrameRate();
        if (fps > 0 && !def.vsync) {
            auto frameEnd = now + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<float>(1.0f / fps));
            std::this_thread::sleep_until(frameEnd);
        }
    }
    return SaveRecording(o, recording) ? 0 : 1;
}

}  // namespace

int RunGame(const Options& o) {
    // Play logs its information lines (each stickman's end of run, say) to
    // the capture and file sinks only; the terminal shows what needs a look.
    engine::Log::SetTerminalLevel(engine::LogLevel::Warning);
    if (o.headless) {
        HeadlessOutcome r = RunHeadless(o);
        if (r.exitCode == 2) {
            std::fprintf(stderr, "paintduel: %s\n", r.error.c_str());
            return 2;
        }
        for (const LevelResult& l : r.levels) std::printf("%s\n", l.Line().c_str());
        if (r.exitCode != 0) std::fprintf(stderr, "paintduel: %s\n", r.error.c_str());
        return r.exitCode;
    }
    Setup s;
    std::string error;
    if (!Prepare(o, s, error)) {
        std::fprintf(stderr, "paintduel: %s\n", error.c_str());
        return 2;
    }
    return RunWindowed(o, s);
}
