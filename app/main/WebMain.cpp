// paintduel in a browser: the page passes its URL options (as key, value
// pairs) and they become the command line (?seed=7&autoplay=1&levels=3 is
// --seed 7 --autoplay --levels 3), checked by the same parser, its errors
// naming the URL option (`URL option max-seconds: expected a number, got
// "abc"`); the assets are the preloaded /assets folder and the data folder
// is /data on the browser's storage. The game then runs in the page's frame
// loop.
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
//
// A duel link (#duel=... in the page's address, app/DuelLink.h) is opened by
// the page before the game starts: it hands the fragment to
// paintduel_link_unwrap, inflates what that leaves in /link (the browser's
// DecompressionStream, never past the size the link declares) and starts
// the game with --replay-payload FILE. The game then plays the recording
// back in a data folder in memory (/replay-data; the player's saves are not
// read or written), checks every second's state hash and reports "verified"
// or the second it parted at in its state; the page shows the banner and
// the speed control (paintduel_replay_speed). Otherwise the game records
// what is played, and the SHARE buttons (and paintduel_share) hand the
// payload of the duel so far to the page's paintduelShare, which deflates
// it, wraps it with paintduel_link_wrap and shares or copies the link.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <emscripten/emscripten.h>
#include <emscripten/heap.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/arena/Accessibility.h"
#include "app/arena/ArenaConfig.h"
#include "app/game/Announcer.h"
#include "app/game/DuelReport.h"
#include "app/game/GameWorld.h"
#include "app/panels/PausePanel.h"
#include "app/panels/ShareButtons.h"
#include "app/players/ScreenView.h"
#include "app/session/Autoplayer.h"
#include "app/session/CommandLine.h"
#include "app/session/DuelLink.h"
#include "app/session/GameRunner.h"
#include "app/session/InputRecording.h"
#include "app/session/Options.h"
#include "app/session/ReplayCheck.h"
#include "app/sound/DuelSounds.h"
#include "app/sound/SoundBank.h"
#include "combatants/AI.h"
#include "combatants/Player.h"
#include "engine/audio/Audio.h"
#include "engine/platform/AnalyticsSink.h"
#include "engine/platform/Gl.h"
#include "engine/platform/Input.h"
#include "engine/platform/StorageSync.h"
#include "engine/platform/Window.h"
#include "engine/platform/web/WebFrameLoop.h"
#include "engine/platform/web/WebWindow.h"
#include "engine/render/FullScreenQuad.h"
#include "engine/render/GlObjects.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Paths.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/Settings.h"
#include "engine/runtime/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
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
#include "flow/LevelManager.h"

namespace {

constexpr float kVirtualFrame = 1.0f / 60.0f;
// Frame times on the real clock are whole steps of 1/kFrameTimeSteps s.
constexpr double kFrameTimeSteps = 960.0;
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

    // Playing a duel link back: the link, its check, the next frame, the
    // speed (recorded frames per frame of the page's time: 0 paused, 1, 2
    // or 4) and the recorded time not yet played.
    std::optional<DuelLink> replay;
    std::unique_ptr<ReplayCheck> check;
    std::size_t replayFrame = 0;
    int replaySpeed = 1;
    double replayDue = 0.0;
    std::string replayError;
    // Otherwise the duel as it is played, for the share buttons; a screen
    // that changes size on the way makes it one no link can replay.
    InputRecording recording;
    bool recordingReplayable = true;
    ShareButtons share;
    double frameTimeCarry = 0.0;

    bool Frame(float dt) {
        if (floor) return TimedFrame(dt);
        if (replay) return ReplayFrame(dt);
        if (dt <= 0.0f) {
            // The page came back after being hidden: one frame without
            // length reads that (the pause opens) before any game time runs.
            Step(0.0f, true);
        } else if (stepsPerFrame > 0) {
            for (int i = 0; i < stepsPerFrame && !done; ++i)
                Step(kVirtualFrame, i + 1 == stepsPerFrame);
        } else {
            Step(RealFrameTime(dt), true);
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

    // Plays the recording on: at the page's time times the speed, or with
    // ?steps=N, N times the speed frames per picture.
    bool ReplayFrame(float dt) {
        const std::vector<RecordedFrame>& recorded = replay->recording.frames;
        int steps = 0;
        if (stepsPerFrame > 0) {
            steps = stepsPerFrame * replaySpeed;
        } else {
            // A slow page falls behind rather than running ever longer frames.
            replayDue = std::min(replayDue + static_cast<double>(dt) * replaySpeed, 0.25);
            for (std::size_t i = replayFrame; i < recorded.size() && replayDue >= recorded[i].dt;
                 ++i, ++steps)
                replayDue -= recorded[i].dt;
        }
        for (int i = 0; i < steps && !done; ++i) {
            const RecordedFrame& f = recorded[replayFrame];
            PushRecordedFrame(f);
            scene->Frame(f.dt, i + 1 == steps);
            ++replayFrame;
            NoteBaseHits();
            if (!check->AfterFrame(world.report->hashes(), static_cast<int>(replayFrame),
                                   replayError)) {
                done = true;
            } else if (replayFrame == recorded.size()) {
                check->AtEnd(static_cast<int>(replayFrame), replayError);
                done = true;
            }
        }
        if (done && !replayError.empty()) std::fprintf(stderr, "%s\n", replayError.c_str());
        ++frames;
        // The last picture and the verdict stay for the page.
        return !done;
    }

    // The duel so far as a link's payload; empty with `error` when it cannot
    // be one.
    std::vector<std::uint8_t> SharePayload(std::string& error) const {
        if (!recordingReplayable) {
            error = recording.frames.size() >= DuelLink::kMaxFrames
                        ? "this duel is longer than a link may hold"
                        : "the screen changed size during this duel, so no link can replay it";
            return {};
        }
        const DuelLink link = DuelLinkOf(recording, world.report->hashes(), world.report->results(),
                                         engine::Paths::AssetsDir());
        std::vector<std::uint8_t> payload = link.Payload();
        if (payload.size() > DuelLink::kMaxInflatedBytes ||
            recording.frames.size() > DuelLink::kMaxFrames) {
            error = "this duel is longer than a link may hold";
            return {};
        }
        return payload;
    }

    // A frame's time on the real clock in whole 1/960 s, the rest carried
    // to the next frame: the game keeps up with the clock, and a steady
    // display (60, 120 or 144 Hz) gives one frame time over and over, which
    // keeps a shared duel's link short (the time is stored only when it
    // changes).
    float RealFrameTime(float dt) {
        const double t = static_cast<double>(dt) + frameTimeCarry;
        const double whole = std::round(t * kFrameTimeSteps) / kFrameTimeSteps;
        frameTimeCarry = t - whole;
        return static_cast<float>(whole);
    }

    // One game frame; sound follows the drawn frames only.
    void Step(float dt, bool draw) {
        if (options.autoplay) bot->BeforeFrame(world.arena, dt);
        scene->Frame(dt, draw);
        // Only as long as a link holds (two hours at 60 frames a second).
        if (recording.frames.size() < DuelLink::kMaxFrames)
            recording.AddInputFrame(dt);
        else
            recordingReplayable = false;
        if (engine::Input::screenSize() !=
            glm::ivec2(recording.screenWidth, recording.screenHeight))
            recordingReplayable = false;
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
        json replayState = nullptr;
        if (replay) {
            const char* outcome[] = {"unfinished", "player", "computer"};
            replayState = {{"level", replay->levelShown},
                           {"winner", outcome[static_cast<int>(replay->outcome)]},
                           {"frame", replayFrame},
                           {"frames", replay->recording.frames.size()},
                           {"speed", replaySpeed},
                           {"checked", check->checked()},
                           {"verified", done && replayError.empty()},
                           {"divergedSecond", check->divergedSecond()},
                           {"error", replayError}};
        }
        json pauseAt = nullptr;
        if (world.pause && world.pause->pauseButton &&
            world.pause->pauseButton->gameObject().activeInHierarchy()) {
            const glm::vec2 c = world.pause->pauseButton->GetComponent<engine::RectTransform>()
                                    ->screenRect()
                                    .center();
            pauseAt = {c.x, c.y};
        }
        json shareAt = nullptr;
        if (const std::optional<glm::vec2> at = ShownShareButton(share)) shareAt = {at->x, at->y};
        return json{{"time", engine::Time::time()},
                    {"replay", replayState},
                    {"shareButton", shareAt},
                    {"pauseButton", pauseAt},
                    {"frames", frames},
                    {"firstHitTime", firstHitTime},
                    {"stepsPerFrame", stepsPerFrame},
                    {"fps", fps},
                    {"done", done},
                    {"pixels", {px.x, px.y}},
                    {"softwareGl", static_cast<const engine::WebWindow&>(*window).softwareGl()},
                    {"storedLevel", engine::Settings::GetInt("Level", 0)},
                    {"playing", r.playing()},
                    {"paused", world.pause && world.pause->isOpen()},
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
            error = ValueError("--skip-draw",
                               "opaque, rigs, blended, sprites, lines, particles, world, ui or all",
                               name);
            return false;
        }
        if (comma == std::string::npos) return true;
        from = comma + 1;
    }
}

// Takes the page's own options (--steps-per-frame N, --frame-times,
// --skip-draw LIST, --replay-payload FILE) out of the command line; the rest is the game's. False
// with a one-line message on a bad value.
bool TakePageOptions(int& argc, char** argv, WebGame& game, std::string& payload,
                     std::string& error) {
    int out = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--replay-payload") == 0) {
            payload = i + 1 < argc ? argv[++i] : "";
            continue;
        }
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
        if (!ParseWholeNumber("--steps-per-frame", i + 1 < argc ? argv[++i] : "", 1,
                              kMaxStepsPerFrame, game.stepsPerFrame, error))
            return false;
    }
    argc = out;
    argv[out] = nullptr;
    return true;
}

// How messages about the link name it.
constexpr const char* kLinkSource = "page address";

// The duel link's payload the page inflated into `path`, checked against
// the assets here; nothing, with a one-line message, when it cannot play.
std::optional<DuelLink> ReadPayload(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    std::vector<std::uint8_t> bytes;
    if (size >= 0 && static_cast<std::size_t>(size) <= DuelLink::kMaxInflatedBytes) {
        bytes.resize(static_cast<std::size_t>(size));
        in.seekg(0);
        in.read(reinterpret_cast<char*>(bytes.data()), size);
    }
    if (size < 0 || static_cast<std::size_t>(size) > DuelLink::kMaxInflatedBytes || !in) {
        error = std::string(kLinkSource) + ": duel link: the inflated payload could not be read";
        return std::nullopt;
    }
    std::optional<DuelLink> link =
        DuelLink::FromPayload(bytes.data(), bytes.size(), kLinkSource, error);
    if (!link) return std::nullopt;
    const std::uint64_t here = DuelAssetDigest(engine::Paths::AssetsDir());
    if (link->assetDigest != here) {
        error = fmt::format(
            "{}: duel link: made with other game assets (digest {:016x}, this page has {:016x}), "
            "so it would play a different duel here",
            kLinkSource, link->assetDigest, here);
        return std::nullopt;
    }
    return link;
}

WebGame* g_game = nullptr;

// Hands the duel so far to the page, which makes the link and shares it.
void Share() {
    if (!g_game) return;
    std::string error;
    const std::vector<std::uint8_t> payload = g_game->SharePayload(error);
    if (payload.empty()) {
        EM_ASM(
            {
                if (window.paintduelShareRefused) paintduelShareRefused(UTF8ToString($0));
            },
            error.c_str());
        return;
    }
    EM_ASM(
        {
            if (window.paintduelShare) paintduelShare(HEAPU8.slice($0, $0 + $1));
        },
        payload.data(), static_cast<int>(payload.size()));
}

// How a URL option becomes a command-line option: a flag (on with nothing,
// 1 or true, off with 0 or false), one with a value, or a flag that passes
// any other value on (?autoplay=person is --autoplay person).
enum class UrlKind { Flag, Value, FlagOrValue };

struct UrlOption {
    const char* key;
    const char* option;
    UrlKind kind;
};

constexpr UrlOption kUrlOptions[] = {
    {"seed", "--seed", UrlKind::Value},
    {"levels", "--levels", UrlKind::Value},
    {"max-seconds", "--max-seconds", UrlKind::Value},
    {"autoplay", "--autoplay", UrlKind::FlagOrValue},
    {"debug", "--debug", UrlKind::Flag},
    {"steps", "--steps-per-frame", UrlKind::Value},
    {"frametimes", "--frame-times", UrlKind::Flag},
    {"skip", "--skip-draw", UrlKind::Value},
    {"reduced-motion", "--reduced-motion", UrlKind::Flag},
    {"language", "--language", UrlKind::Value},
};

// The command line for the page's URL options, given as key, value pairs.
// An unknown key is logged and left out; false with the one-line error
// (in the command line's words) for a flag's value or a key given twice.
bool UrlCommandLine(int argc, char** argv, std::vector<std::string>& args, std::string& error) {
    args = {"paintduel"};
    std::vector<std::pair<const UrlOption*, std::string>> given;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i], value = argv[i + 1];
        // The page's own: a duel link's payload it inflated (TakePageOptions).
        if (key == "--replay-payload") {
            args.insert(args.end(), {key, value});
            continue;
        }
        const auto* url = std::find_if(std::begin(kUrlOptions), std::end(kUrlOptions),
                                       [&](const UrlOption& u) { return key == u.key; });
        if (url == std::end(kUrlOptions)) {
            engine::Log::Warning(fmt::format("unknown URL option \"{}\" ignored", key));
            continue;
        }
        for (const auto& [before, first] : given)
            if (before == url) {
                error = fmt::format("{}: expected one value, got \"{}\" and \"{}\"", url->option,
                                    first, value);
                return false;
            }
        given.emplace_back(url, value);
        const bool on = value.empty() || value == "1" || value == "true";
        const bool off = value == "0" || value == "false";
        if (url->kind == UrlKind::Value) {
            args.insert(args.end(), {url->option, value});
        } else if (on) {
            args.emplace_back(url->option);
        } else if (url->kind == UrlKind::FlagOrValue && !off) {
            args.insert(args.end(), {url->option, value});
        } else if (!off) {
            error = ValueError(url->option, "nothing, 1, true, 0 or false", value);
            return false;
        }
    }
    return true;
}

// A command-line error in the URL's words: `--max-seconds: ...` becomes
// `URL option max-seconds: ...`.
std::string UrlError(const std::string& error) {
    for (const UrlOption& u : kUrlOptions) {
        const std::string prefix = std::string(u.option) + ":";
        if (error.rfind(prefix, 0) == 0)
            return "URL option " + std::string(u.key) + error.substr(std::strlen(u.option));
    }
    return error;
}

// The player's motion, text size and language choices over the page's own
// wishes (prefers-reduced-motion, navigator.languages); false with the
// one-line error when the strings cannot be read.
bool ApplyChoices(const Options& o, std::string& error) {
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
            return false;
    }
    return true;
}

}  // namespace

// Called by the page before the game starts: checks a link's fragment and
// leaves its deflated bytes in /link/deflated for the page to inflate.
// Returns {"size": inflated size, "file": path} or {"error": one line}; the
// text lives until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* paintduel_link_unwrap(const char* text) {
    static std::string out;
    DuelLink::Wrapped w;
    std::string error;
    nlohmann::json r;
    if (!DuelLink::Unwrap(text ? text : "", kLinkSource, w, error)) {
        r = {{"error", error}};
    } else {
        std::filesystem::create_directories("/link");
        std::ofstream("/link/deflated", std::ios::binary)
            .write(reinterpret_cast<const char*>(w.deflated.data()),
                   static_cast<std::streamsize>(w.deflated.size()));
        r = {{"size", w.inflatedSize}, {"file", "/link/deflated"}};
    }
    out = r.dump();
    return out.c_str();
}

// Called by the page: "duel=..." for `size` deflated bytes of a payload of
// `inflated` bytes. The text lives until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* paintduel_link_wrap(const std::uint8_t* deflated,
                                                                int size, int inflated) {
    static std::string out;
    out = DuelLink::Wrap(deflated, static_cast<std::size_t>(std::max(size, 0)),
                         static_cast<std::size_t>(std::max(inflated, 0)));
    return out.c_str();
}

// Called by the page's speed control: 0 pauses a replay, 1, 2 or 4 plays it
// at that speed.
extern "C" EMSCRIPTEN_KEEPALIVE void paintduel_replay_speed(int speed) {
    if (g_game && (speed == 0 || speed == 1 || speed == 2 || speed == 4))
        g_game->replaySpeed = speed;
}

// What the SHARE buttons do, for the page's scripts.
extern "C" EMSCRIPTEN_KEEPALIVE void paintduel_share() {
    Share();
}

int main(int argc, char** argv) {
    engine::Log::SetTerminalLevel(engine::LogLevel::Warning);
    auto game = std::make_unique<WebGame>();
    Options& o = game->options;
    std::string error, help, payload;
    std::vector<std::string> args;
    if (!UrlCommandLine(argc, argv, args, error)) return Fail(UrlError(error), 2);
    std::vector<char*> line;
    for (std::string& a : args) line.push_back(a.data());
    line.push_back(nullptr);
    int count = static_cast<int>(args.size());
    if (!TakePageOptions(count, line.data(), *game, payload, error))
        return Fail(UrlError(error), 2);
    if (!ParseOptions(count, line.data(), o, error, help)) return Fail(UrlError(error), 2);
    engine::Paths::SetAssetsDir(o.assetsDir.empty() ? "/assets" : o.assetsDir);
    engine::Paths::SetDataDir(o.dataDir.empty() ? "/data" : o.dataDir);
    if (!payload.empty()) {
        if (o.autoplay || o.seed || o.levels > 0 || o.maxSeconds > 0.0f)
            return Fail(
                "a duel link plays its own recording: the page takes no seed, autoplay, "
                "levels or max-seconds with it",
                2);
        game->replay = ReadPayload(payload, error);
        if (!game->replay) return Fail(error, 2);
        // In memory: the player's own saves are neither read nor written.
        std::filesystem::create_directories("/replay-data");
        engine::Paths::SetDataDir("/replay-data");
    }

    ArenaConfig config;
    if (!LoadArenaConfig((engine::Paths::AssetsDir() / "arena.json").string(), config, error))
        return Fail(error, 2);
    std::vector<engine::SynthDef> sounds;
    if (!LoadSoundBank((engine::Paths::AssetsDir() / "sounds.json").string(),
                       DuelSounds::SoundNames(), sounds, error))
        return Fail(error, 2);
    LevelLoader::Result levels = LevelLoader::LoadDefault();
    if (!levels.ok()) return Fail(levels.error, 2);
    const std::uint32_t seed = game->replay ? game->replay->recording.seed
                               : o.seed     ? *o.seed
                                            : std::random_device{}();

    game->window = engine::Window::Create({});
    if (!game->window) return Fail("no WebGL2 canvas (see the error above)", kExitNoWindow);
    auto& web = static_cast<engine::WebWindow&>(*game->window);
    if (game->replay)
        web.HoldForPlayback(
            {game->replay->recording.screenWidth, game->replay->recording.screenHeight});
    engine::StorageSync::Start();
    engine::Settings::Open(engine::Paths::DataDir());
    if (!ApplyChoices(o, error)) return Fail(error, 2);
    if (game->replay)
        engine::Settings::SetInt(LevelManager::PrefsLevelKey, game->replay->recording.level);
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
    // The bot would stall on the pause veil of a hidden page.
    if (game->world.pause) game->world.pause->pauseOnFocusLoss = !o.autoplay;
    game->bot = std::make_unique<Autoplayer>(o.autoplayKind, seed);
    if (game->frameTimes) game->floor = std::make_unique<engine::FullScreenQuad>();
    game->scene->GetSystem<engine::RenderSystem>()->passes &= ~game->skip.passes;
    if (game->skip.ui)
        if (auto* ui = game->scene->GetSystem<engine::UiSystem>()) ui->drawing = false;

    if (game->replay) {
        game->check = std::make_unique<ReplayCheck>(game->replay->recording, "duel link");
        // The person's input does not reach a replay, nor does a lost focus
        // pause it.
        if (game->world.pause) game->world.pause->pauseOnFocusLoss = false;
    } else {
        InputRecording& rec = game->recording;
        rec.seed = seed;
        rec.level = LevelManager::StoredLevel();
        rec.screenWidth = engine::Input::screenSize().x;
        rec.screenHeight = engine::Input::screenSize().y;
        game->share = BuildShareButtons(game->world.arena, game->world.pause, [] { Share(); });
    }

    WebGame* g = game.release();
    g_game = g;
    engine::SetWebStateProvider([g] { return g->State(); });
    engine::SetWebScreenProvider([g] { return ScreenViewJson(LookAtScreen(g->world.arena)); });
    engine::RunWebFrameLoop([g](float dt) { return g->Frame(dt); });
}
