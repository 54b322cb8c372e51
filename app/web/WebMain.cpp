// paintduel in a browser: the page passes its URL options as the command
// line (?seed=7&autoplay=1&levels=3 becomes --seed 7 --autoplay --levels 3),
// the assets are the preloaded /assets folder and the data folder is /data
// on the browser's storage. The game then runs in the page's frame loop.
//
// One option is the page's own: ?steps=N (--steps-per-frame N) puts the game
// on the headless runner's virtual clock, N frames of 1/60 s per picture
// shown whatever the real time, only the last one drawn. A slow (software)
// renderer then still plays a seeded autoplay run as the headless runner
// does, frame for frame, which is what the browser test needs.

#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>

#include <emscripten/heap.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/ArenaConfig.h"
#include "app/Autoplayer.h"
#include "app/DuelReport.h"
#include "app/DuelSounds.h"
#include "app/GameRunner.h"
#include "app/GameWorld.h"
#include "app/Options.h"
#include "app/ScreenView.h"
#include "app/SoundBank.h"
#include "combatants/AI.h"
#include "combatants/Player.h"
#include "engine/audio/Audio.h"
#include "engine/platform/AnalyticsSink.h"
#include "engine/platform/Window.h"
#include "engine/platform/web/WebFrameLoop.h"
#include "engine/platform/web/WebWindow.h"
#include "engine/render/GlObjects.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Paths.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/Settings.h"
#include "engine/runtime/Time.h"
#include "flow/LevelLoader.h"

namespace {

constexpr float kVirtualFrame = 1.0f / 60.0f;
// A picture at least every second of game time.
constexpr int kMaxStepsPerFrame = 60;

// Lives as long as the page: the frame loop never returns to main.
struct WebGame {
    Options options;
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::Scene> scene;
    GameWorld world;
    std::unique_ptr<Autoplayer> bot;
    // Game frames per picture on the virtual clock; 0: one frame of the
    // real time elapsed.
    int stepsPerFrame = 0;
    std::size_t printed = 0;
    int frames = 0;
    // Frames per second of real time, over the last whole second.
    float fps = 0.0f;
    float fpsClock = 0.0f;
    int fpsFrames = 0;
    bool done = false;
    // Game time of the run's first base hit (a base's health going down),
    // -1 before it: the page is read only every so often, by which time
    // several game seconds may have passed.
    double firstHitTime = -1.0;
    int lastHealth[2] = {-1, -1};

    bool Frame(float dt) {
        if (stepsPerFrame > 0) {
            for (int i = 0; i < stepsPerFrame && !done; ++i)
                Step(kVirtualFrame, i + 1 == stepsPerFrame);
        } else {
            Step(dt, true);
        }
        ++frames;
        fpsClock += dt;
        ++fpsFrames;
        if (fpsClock >= 1.0f) {
            fps = static_cast<float>(fpsFrames) / fpsClock;
            fpsClock = 0.0f;
            fpsFrames = 0;
        }
        // A finished run keeps its last picture and its state for the page.
        return !done;
    }

    // One game frame; sound follows the drawn frames only.
    void Step(float dt, bool draw) {
        if (options.autoplay) bot->BeforeFrame(world.arena, dt);
        scene->Frame(dt, draw);
        NoteBaseHits();
        for (; printed < world.report->results().size(); ++printed)
            std::printf("%s\n", world.report->results()[printed].Line().c_str());
        if (options.levels > 0 &&
            static_cast<int>(world.report->results().size()) >= options.levels)
            done = true;
        if (options.maxSeconds > 0.0f && engine::Time::preciseTime() >= options.maxSeconds)
            done = true;
    }

    void NoteBaseHits() {
        const int health[2] = {world.arena.player ? world.arena.player->Health.Get() : -1,
                               world.arena.ai ? world.arena.ai->Health.Get() : -1};
        for (int s = 0; s < 2; ++s) {
            if (firstHitTime < 0.0 && lastHealth[s] >= 0 && health[s] >= 0 &&
                health[s] < lastHealth[s])
                firstHitTime = engine::Time::preciseTime();
            lastHealth[s] = health[s];
        }
    }

    std::string State() const {
        using nlohmann::json;
        const DuelReport& r = *world.report;
        auto side = [](const int(&v)[2]) { return json::array({v[0], v[1]}); };
        json results = json::array();
        for (const LevelResult& l : r.results())
            results.push_back({{"level", l.level},
                               {"playerWon", l.playerWon},
                               {"seconds", l.seconds},
                               {"shots", side(l.shots)},
                               {"health", side(l.health)}});
        const glm::ivec2 px = window->pixelSize();
        const engine::GlObjectCounts gl = engine::GlObjects::Live();
        return json{{"time", engine::Time::time()},
                    {"frames", frames},
                    {"firstHitTime", firstHitTime},
                    {"stepsPerFrame", stepsPerFrame},
                    {"fps", fps},
                    {"done", done},
                    {"pixels", {px.x, px.y}},
                    {"softwareGl", static_cast<const engine::WebWindow&>(*window).softwareGl()},
                    {"storedLevel", engine::Settings::GetInt("Level", 0)},
                    {"playing", r.playing()},
                    {"shots", side(r.current().shots)},
                    {"health",
                     {world.arena.player ? world.arena.player->Health.Get() : 0,
                      world.arena.ai ? world.arena.ai->Health.Get() : 0}},
                    {"results", results},
                    // What the page holds: the wasm heap and the GL objects
                    // the renderers made, with their texture bytes.
                    {"heapBytes", emscripten_get_heap_size()},
                    {"gl",
                     {{"textures", gl.textures},
                      {"textureBytes", gl.textureBytes},
                      {"buffers", gl.buffers},
                      {"vertexArrays", gl.vertexArrays}}}}
            .dump();
    }
};

int Fail(const std::string& message, int code) {
    std::fprintf(stderr, "paintduel: %s\n", message.c_str());
    return code;
}

// Takes the page's own --steps-per-frame N out of the command line (the
// rest is the game's). False with a one-line message on a bad value.
bool TakeStepsPerFrame(int& argc, char** argv, int& steps, std::string& error) {
    int out = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--steps-per-frame") != 0) {
            argv[out++] = argv[i];
            continue;
        }
        const char* value = i + 1 < argc ? argv[++i] : "";
        const char* end = value + std::strlen(value);
        int n = 0;
        const auto [ptr, ec] = std::from_chars(value, end, n);
        if (ec != std::errc() || ptr != end || *value == '\0' || n < 1 || n > kMaxStepsPerFrame) {
            error =
                fmt::format("URL option steps: expected a whole number from 1 to {}, got \"{}\"",
                            kMaxStepsPerFrame, value);
            return false;
        }
        steps = n;
    }
    argc = out;
    argv[out] = nullptr;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetTerminalLevel(engine::LogLevel::Warning);
    auto game = std::make_unique<WebGame>();
    Options& o = game->options;
    std::string error, help;
    if (!TakeStepsPerFrame(argc, argv, game->stepsPerFrame, error)) return Fail(error, 2);
    if (!ParseOptions(argc, argv, o, error, help)) return Fail(error, 2);
    engine::Paths::SetAssetsDir(o.assetsDir.empty() ? "/assets" : o.assetsDir);
    engine::Paths::SetDataDir(o.dataDir.empty() ? "/data" : o.dataDir);

    ArenaConfig config;
    if (!LoadArenaConfig((engine::Paths::AssetsDir() / "arena.json").string(), config, error))
        return Fail(error, 2);
    std::vector<engine::SynthDef> sounds;
    if (!LoadSoundBank((engine::Paths::AssetsDir() / "sounds.json").string(),
                       DuelSounds::SoundNames(), sounds, error))
        return Fail(error, 2);
    LevelLoader::Result levels = LevelLoader::LoadDefault();
    if (!levels.ok()) return Fail(levels.error, 2);
    const std::uint32_t seed = o.seed ? *o.seed : std::random_device{}();

    game->window = engine::Window::Create({});
    if (!game->window) return Fail("no WebGL2 canvas (see the error above)", kExitNoWindow);
    engine::Settings::Open(engine::Paths::DataDir());
    engine::Random::Seed(seed);
    engine::AnalyticsSink::ClearRecords();
    InstallSoundBank(sounds);
    // Browsers start audio suspended; the page resumes it on the first tap.
    engine::Audio::OpenOutput();

    game->scene = std::make_unique<engine::Scene>();
    game->scene->AddSystem<engine::RenderSystem>(*game->scene);
    // As in the desktop's release build: the developer overlay only with
    // ?debug=1 or the stored Developer setting.
    game->world = PopulateGame(*game->scene, config, levels.levels, false,
                               DeveloperToolsOn(false, o.debug, false));
    game->bot = std::make_unique<Autoplayer>(o.autoplayKind, seed);

    WebGame* g = game.release();
    engine::SetWebStateProvider([g] { return g->State(); });
    engine::SetWebScreenProvider([g] { return ScreenViewJson(LookAtScreen(g->world.arena)); });
    engine::RunWebFrameLoop([g](float dt) { return g->Frame(dt); });
}
