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
//
// Two more are for measuring the frame (bench/web_frame.js). ?frametimes=1
// (--frame-times) takes turns, one picture of the game, then one of the
// cheapest frame that writes the same pixels (FullScreenQuad), each timed
// on the CPU until GL has drawn it (a pixel read back), and keeps the last times for the state's
// "frameTimes". ?skip=ui,particles (--skip-draw LIST) leaves parts of the
// game's picture out: opaque, rigs, blended, sprites, lines, particles,
// world (all of those), ui, or all (nothing drawn: the game's own work).

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <emscripten/emscripten.h>
#include <emscripten/heap.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/Accessibility.h"
#include "app/Announcer.h"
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
#include "engine/render/FullScreenQuad.h"
#include "engine/render/Gl.h"
#include "engine/render/GlObjects.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Paths.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/Settings.h"
#include "engine/runtime/Time.h"
#include "engine/ui/UiSystem.h"
#include "flow/LevelLoader.h"
#include "utility/Strings.h"

// The page's system asks for reduced motion (prefers-reduced-motion).
// clang-format off
EM_JS(int, PrefersReducedMotion, (), {
    return (typeof matchMedia == 'function' &&
            matchMedia('(prefers-reduced-motion: reduce)').matches) ? 1 : 0;
});
// clang-format on

namespace {

constexpr float kVirtualFrame = 1.0f / 60.0f;
// A picture at least every second of game time.
constexpr int kMaxStepsPerFrame = 60;
// Frame times kept per kind of picture in frame-times mode.
constexpr std::size_t kKeptFrameTimes = 600;

// One timed picture: the game time it was drawn at, the CPU time until GL
// has drawn it and the time to the next frame's start (what the
// browser added: presenting, waiting), in ms.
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
    // Frame-times mode: a full-screen quad every other picture.
    bool frameTimes = false;
    std::unique_ptr<engine::FullScreenQuad> floor;
    bool floorTurn = false;
    std::vector<FrameTime> gameTimes, floorTimes;
    std::vector<FrameTime>* lastTimed = nullptr;
    double lastStart = 0.0;
    SkipDraw skip;
    // Game time of the run's first base hit (a base's health going down),
    // -1 before it: the page is read only every so often, by which time
    // several game seconds may have passed.
    double firstHitTime = -1.0;
    int lastHealth[2] = {-1, -1};

    bool Frame(float dt) {
        if (floor) return TimedFrame(dt);
        if (stepsPerFrame > 0) {
            for (int i = 0; i < stepsPerFrame && !done; ++i)
                Step(kVirtualFrame, i + 1 == stepsPerFrame);
        } else {
            Step(dt, true);
        }
        Announce();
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

    // The duel's announcements into the page's ARIA live region (the last
    // of a frame's lines; the region says each change), and the canvas's
    // label in the language shown once it is known.
    void Announce() {
        if (labelled != Strings::revision()) {
            labelled = Strings::revision();
            EM_ASM(
                {
                    if (window.paintduelLabel) window.paintduelLabel(UTF8ToString($0));
                },
                Strings::Get("page.canvas").c_str());
        }
        for (const std::string& line : Announcer::TakePending())
            EM_ASM(
                {
                    if (window.paintduelAnnounce) window.paintduelAnnounce(UTF8ToString($0));
                },
                line.c_str());
    }
    int labelled = -1;

    // Returns when the GL commands so far are done. The browser's glFinish
    // returns at once; reading a pixel back waits for the picture.
    static void WaitForGl() {
        unsigned char pixel[4];
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    }

    // Frame-times mode: the game's picture and the floor's by turns, the
    // game not moving on during the floor's. Only the last, drawn game
    // frame of a picture is timed: the ones before it draw nothing.
    bool TimedFrame(float dt) {
        const double start = emscripten_get_now();
        if (lastTimed && !lastTimed->empty()) lastTimed->back().untilNext = start - lastStart;
        lastStart = start;
        WaitForGl();
        std::vector<FrameTime>& times = floorTurn ? floorTimes : gameTimes;
        double begin = emscripten_get_now();
        if (floorTurn) {
            floor->Draw(window->pixelSize());
        } else {
            const int steps = std::max(stepsPerFrame, 1);
            const float step = stepsPerFrame > 0 ? kVirtualFrame : dt;
            for (int i = 0; i + 1 < steps && !done; ++i) Step(step, false);
            begin = emscripten_get_now();
            if (!done) Step(step, !skip.all);
        }
        WaitForGl();
        if (times.size() == kKeptFrameTimes) times.erase(times.begin());
        times.push_back({engine::Time::preciseTime(), emscripten_get_now() - begin, -1.0});
        lastTimed = &times;
        floorTurn = !floorTurn;
        ++frames;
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
        auto timed = [](const std::vector<FrameTime>& v) {
            json out = json::array();
            for (const FrameTime& t : v) out.push_back({t.time, t.ms, t.untilNext});
            return out;
        };
        json frameTimes = nullptr;
        if (floor) {
            const engine::RenderStats& drawn =
                scene->GetSystem<engine::RenderSystem>()->lastStats();
            const auto* ui = scene->GetSystem<engine::UiSystem>();
            frameTimes = {{"game", timed(gameTimes)},
                          {"floor", timed(floorTimes)},
                          {"drawCalls", drawn.drawCalls},
                          {"uiBatches", ui ? ui->lastBatchCount() : 0}};
        }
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
                    {"frameTimes", frameTimes},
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

// The parts named in a --skip-draw list (comma-separated); false with a
// one-line message naming an unknown one.
bool ParseSkipDraw(const std::string& list, SkipDraw& skip, std::string& error) {
    struct Part {
        const char* name;
        unsigned passes;
    };
    static constexpr Part parts[] = {
        {"opaque", engine::kOpaquePass},   {"rigs", engine::kRigPass},
        {"blended", engine::kBlendedPass}, {"sprites", engine::kSpritePass},
        {"lines", engine::kLinePass},      {"particles", engine::kParticlePass},
        {"world", engine::kAllPasses}};
    std::size_t from = 0;
    for (;;) {
        const std::size_t comma = list.find(',', from);
        const std::string name = list.substr(from, comma - from);
        const auto part = std::find_if(std::begin(parts), std::end(parts),
                                       [&](const Part& p) { return name == p.name; });
        if (part != std::end(parts)) {
            skip.passes |= part->passes;
        } else if (name == "ui") {
            skip.ui = true;
        } else if (name == "all") {
            skip.all = true;
        } else {
            error = fmt::format(
                "URL option skip: expected opaque, rigs, blended, sprites, lines, particles, "
                "world, ui or all, got \"{}\"",
                name);
            return false;
        }
        if (comma == std::string::npos) return true;
        from = comma + 1;
    }
}

// Takes the page's own options (--steps-per-frame N, --frame-times,
// --skip-draw LIST) out of the command line; the rest is the game's. False
// with a one-line message on a bad value.
bool TakePageOptions(int& argc, char** argv, WebGame& game, std::string& error) {
    int out = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--frame-times") == 0) {
            game.frameTimes = true;
            continue;
        }
        if (std::strcmp(argv[i], "--skip-draw") == 0) {
            if (!ParseSkipDraw(i + 1 < argc ? argv[++i] : "", game.skip, error)) return false;
            continue;
        }
        if (std::strcmp(argv[i], "--steps-per-frame") != 0) {
            argv[out++] = argv[i];
            continue;
        }
        int& steps = game.stepsPerFrame;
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
    if (!TakePageOptions(argc, argv, *game, error)) return Fail(error, 2);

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
    // The system's wish holds until the player chooses in the settings.
    Accessibility::SetSystemReducedMotion(PrefersReducedMotion() != 0);
    Accessibility::ForceReducedMotion(o.reducedMotion);
    Accessibility::ApplyTextSize();
    {
        // The browser's languages, most wanted first, one per line.
        const char* list = emscripten_run_script_string(
            "(navigator.languages && navigator.languages.length ? navigator.languages : "
            "[navigator.language || '']).join('\\n')");
        std::vector<std::string> preferred;
        for (std::string_view rest = list; !rest.empty();) {
            const std::size_t end = rest.find('\n');
            preferred.emplace_back(rest.substr(0, end));
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        }
        const std::filesystem::path strings = engine::Paths::AssetsDir() / "strings";
        if (!(o.language.empty()
                  ? Strings::LoadChosen(strings, Strings::FirstShipped(preferred), error)
                  : Strings::Load(strings, o.language, error)))
            return Fail(error, 2);
    }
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
    if (game->frameTimes) game->floor = std::make_unique<engine::FullScreenQuad>();
    game->scene->GetSystem<engine::RenderSystem>()->passes &= ~game->skip.passes;
    if (game->skip.ui)
        if (auto* ui = game->scene->GetSystem<engine::UiSystem>()) ui->drawing = false;

    WebGame* g = game.release();
    engine::SetWebStateProvider([g] { return g->State(); });
    engine::SetWebScreenProvider([g] { return ScreenViewJson(LookAtScreen(g->world.arena)); });
    engine::RunWebFrameLoop([g](float dt) { return g->Frame(dt); });
}
