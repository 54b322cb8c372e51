/*
 * Runs the game inside a browser page and reports on it as JSON. TakePageOptions first pulls the
 * page's own switches out of the command line; Start then sets the folders, reads a duel link if
 * one was given, opens the window and starts run_. Frame, Share and State rely on a Start that
 * succeeded. Each Frame call either plays on or, when floor_ exists, alternates timed pictures of
 * the game and of a bare full-screen quad. A set link marks a replay, which is neither announced
 * nor counted for FPS and has its own entry in the JSON.
 */
#include "app/main/WebPage.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>

#include <emscripten/emscripten.h>
#include <emscripten/heap.h>
#include <fmt/format.h>

#include "app/game/Announcer.h"
#include "app/game/DuelReport.h"
#include "app/panels/PausePanel.h"
#include "app/session/CommandLine.h"
#include "combatants/AI.h"
#include "combatants/Player.h"
#include "engine/platform/Gl.h"
#include "engine/platform/web/WebWindow.h"
#include "engine/render/GlObjects.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Paths.h"
#include "engine/runtime/Settings.h"
#include "engine/runtime/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "utility/Strings.h"

// The page's system asks for reduced motion (prefers-reduced-motion).
// clang-format off
EM_JS(int, PrefersReducedMotion, (), {
    return (typeof matchMedia == 'function' &&
            matchMedia('(prefers-reduced-motion: reduce)').matches) ? 1 : 0;
});
// clang-format on

namespace {

// The fixed step of frame-times mode when stepsPerFrame is set; without that the real dt is used.
constexpr float kVirtualFrame = 1.0f / 60.0f;
// Frame times kept per kind of picture in frame-times mode.
constexpr std::size_t kKeptFrameTimes = 600;

// The parts named in a --skip-draw list (comma-separated); false with a
// one-line message naming an unknown one.
bool ParseSkipDraw(const std::string& list, SkipDraw& skip, std::string& error) {
    struct Part {
        const char* name;
        unsigned passes;
    };
    // Each name stands for bits of the RenderSystem's pass mask, and "world" for all of them. "ui"
    // and "all" are not passes, so they are handled apart below.
    static constexpr Part parts[] = {
        {"opaque", engine::kOpaquePass},   {"rigs", engine::kRigPass},
        {"blended", engine::kBlendedPass}, {"sprites", engine::kSpritePass},
        {"lines", engine::kLinePass},      {"particles", engine::kParticlePass},
        {"world", engine::kAllPasses}};
    std::size_t from = 0;
    for (;;) {
        // For "ui,particles" the first turn finds the comma at 2 and takes "ui", the second starts
        // at 3, finds none and takes the rest: substr cuts the huge length at the end of the text.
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
            // An empty name ends here as well, so an empty list and a trailing comma as in "ui,"
            // are errors. Parts named before the bad one are already set in skip.
            error = ValueError("--skip-draw",
                               "opaque, rigs, blended, sprites, lines, particles, world, ui or all",
                               name);
            return false;
        }
        if (comma == std::string::npos) return true;
        from = comma + 1;
    }
}

// The page's wishes: the browser's languages, most wanted first
// (navigator.languages), the system's reduced motion, and no analytics
// file (the data folder is mirrored to the browser's storage).
RunPlace BrowserPlace() {
    // The text sits in a buffer that the next such call reuses, so the loop below copies each
    // language into a string of its own. A newline separates them, as it cannot occur in a
    // language tag.
    const char* list = emscripten_run_script_string(
        "(navigator.languages && navigator.languages.length ? navigator.languages : "
        "[navigator.language || '']).join('\\n')");
    std::vector<std::string> preferred;
    // An empty answer skips the loop and leaves preferred empty; otherwise the last language has
    // no newline after it and ends the loop by emptying rest.
    for (std::string_view rest = list; !rest.empty();) {
        const std::size_t end = rest.find('\n');
        preferred.emplace_back(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    RunPlace place;
    place.systemLanguage = Strings::FirstShipped(preferred);
    place.systemReducedMotion = PrefersReducedMotion() != 0;
    place.analyticsFile = false;
    return place;
}

// Returns when the GL commands so far are done. The browser's glFinish
// returns at once; reading a pixel back waits for the picture.
void WaitForGl() {
    unsigned char pixel[4];
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
}

}  // namespace

// Takes the page's options out of argv and closes the gaps in place; out does not pass i, so no
// unread argument is overwritten. From "paintduel --steps-per-frame 4 --seed 7" argc goes from 5
// to 3 and "--seed 7" moves to slots 1 and 2. After a failure argc is unchanged, but argv may be
// partly shifted.
bool TakePageOptions(int& argc, char** argv, PageOptions& page, std::string& error) {
    int out = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--replay-payload") == 0) {
            // Without a value the payload is empty, which Start treats as no link at all.
            page.payload = i + 1 < argc ? argv[++i] : "";
            continue;
        }
        if (std::strcmp(argv[i], "--frame-times") == 0) {
            page.frameTimes = true;
            continue;
        }
        if (std::strcmp(argv[i], "--skip-draw") == 0) {
            if (!ParseSkipDraw(i + 1 < argc ? argv[++i] : "", page.skip, error)) return false;
            continue;
        }
        if (std::strcmp(argv[i], "--steps-per-frame") != 0) {
            argv[out++] = argv[i];
            continue;
        }
        // A missing value goes in as an empty text, so the parser judges it like any other.
        if (!ParseWholeNumber("--steps-per-frame", i + 1 < argc ? argv[++i] : "", 1,
                              kMaxStepsPerFrame, page.stepsPerFrame, error))
            return false;
    }
    argc = out;
    // With nothing taken out, out equals argc, so argv needs one slot beyond its arguments;
    // ReadUrlOptions provides it with its closing nullptr.
    argv[out] = nullptr;
    return true;
}

std::optional<DuelLink> ReadPayload(const std::string& path, std::string& error) {
    // Opening at the end makes tellg the file's size; -1 stands for a file that did not open.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    std::vector<std::uint8_t> bytes;
    // The limit is tested before the resize, so an oversized file costs no memory.
    if (size >= 0 && static_cast<std::size_t>(size) <= DuelLink::kMaxInflatedBytes) {
        bytes.resize(static_cast<std::size_t>(size));
        in.seekg(0);
        in.read(reinterpret_cast<char*>(bytes.data()), size);
    }
    // A read that came up short has put the stream in a failed state, so !in catches it along with
    // a missing or oversized file.
    if (size < 0 || static_cast<std::size_t>(size) > DuelLink::kMaxInflatedBytes || !in) {
        error = std::string(kLinkSource) + ": duel link: the inflated payload could not be read";
        return std::nullopt;
    }
    std::optional<DuelLink> link =
        DuelLink::FromPayload(bytes.data(), bytes.size(), kLinkSource, error);
    if (!link) return std::nullopt;
    // A recording holds only for the assets it was made with. The digest is taken from the current
    // assets folder, so Start has to set that folder before it calls this.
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

// Returns an exit code, with error filled on failure. main takes any nonzero code as a failure, so
// kExitDone has to be 0.
int WebPage::Start(std::string& error) {
    engine::Paths::SetAssetsDir(options.assetsDir.empty() ? "/assets" : options.assetsDir);
    engine::Paths::SetDataDir(options.dataDir.empty() ? "/data" : options.dataDir);
    if (!page.payload.empty()) {
        const Options& o = options;
        // These options would change the duel that the recording describes, so they are refused
        // instead of being silently dropped.
        if (o.autoplay || o.seed || o.levels > 0 || o.maxSeconds > 0.0f) {
            error =
                "a duel link plays its own recording: the page takes no seed, autoplay, levels or "
                "max-seconds with it";
            return kExitBadInput;
        }
        link = ReadPayload(page.payload, error);
        if (!link) return kExitBadInput;
        setup_.replay = link->recording;
        setup_.replayName = "duel link";
        // In memory: the player's own saves are neither read nor written.
        std::filesystem::create_directories("/replay-data");
        // Replaces the folder set above, and has to come before LoadGameFiles and run_.Start so
        // that they already work with the replay's folder.
        engine::Paths::SetDataDir("/replay-data");
    }
    if (!LoadGameFiles(setup_, error)) return kExitBadInput;
    ChooseSeed(options, setup_);
    window_ = engine::Window::Create({});
    if (!window_) {
        error = "no WebGL2 canvas (see the error above)";
        return kExitNoWindow;
    }
    // The recorded screen size goes to the window before run_.Start is given pixelSize().
    if (link)
        static_cast<engine::WebWindow&>(*window_).HoldForPlayback(
            {link->recording.screenWidth, link->recording.screenHeight});
    // Browsers start audio suspended; the page resumes it on the first tap.
    if (const int code = run_.Start(options, setup_, BrowserPlace(), window_->pixelSize(), error))
        return code;
    run_.pacing.stepsPerFrame = page.stepsPerFrame;
    run_.pacing.wholeFrameTimes = true;
    run_.pacing.replayOnClock = true;
    // The callback keeps this pointer, so the WebPage must stay at its address as long as the
    // buttons exist; main releases it from its unique_ptr and does not delete it.
    run_.AddShareButtons([this] { Share(); });
    // Whether floor_ exists is the switch for frame-times mode: Frame and FrameTimesState test it
    // rather than the option. It is made after the window, since it needs a GL context.
    if (page.frameTimes) floor_ = std::make_unique<engine::FullScreenQuad>();
    // Clears just the named passes: a mask of 1111 with 0101 to skip becomes 1010.
    run_.scene().GetSystem<engine::RenderSystem>()->passes &= ~page.skip.passes;
    if (page.skip.ui)
        if (auto* ui = run_.scene().GetSystem<engine::UiSystem>()) ui->drawing = false;
    return kExitDone;
}

// Returns false once the run has ended. In frame-times mode TimedFrame does the whole job, so
// neither announcements nor the FPS count are added to the work being measured.
bool WebPage::Frame(float dt) {
    if (floor_) return TimedFrame(dt);
    run_.Frame(dt);
    ++frames_;
    if (link) {
        const RunEnd* end = run_.ended() ? &run_.end() : nullptr;
        if (end && !end->error.empty()) std::fprintf(stderr, "%s\n", end->error.c_str());
    } else {
        Announce();
        CountFrame(dt);
    }
    return !run_.ended();
}

void WebPage::CountFrame(float dt) {
    fpsClock_ += dt;
    ++fpsFrames_;
    // Divides by the time that really passed, not by 1: 30 frames of 0.034 s bring the clock to
    // 1.02 s and give about 29.4. Until the first second is full fps_ keeps its old value.
    if (fpsClock_ >= 1.0f) {
        fps_ = static_cast<float>(fpsFrames_) / fpsClock_;
        fpsClock_ = 0.0f;
        fpsFrames_ = 0;
    }
}

// The duel's announcements into the page's ARIA live region (the last of a
// frame's lines; the region says each change), and the canvas's label in the
// language shown once it is known.
void WebPage::Announce() {
    // The revision is remembered so that the label goes to the page only when the strings have
    // changed, not with each frame.
    if (labelled_ != Strings::revision()) {
        labelled_ = Strings::revision();
        // EM_ASM runs at once and UTF8ToString makes a JavaScript string of the bytes, so the
        // temporary from Strings::Get lives long enough.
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

// Frame-times mode: the game's picture and the floor's by turns, the game
// not moving on during the floor's. Only the last, drawn game frame of a
// picture is timed: the ones before it draw nothing.
bool WebPage::TimedFrame(float dt) {
    const double start = emscripten_get_now();
    // The time to the next picture is known only now, so it is filled in one call late; until then
    // the entry shows -1. lastTimed_ points to the list and not to the entry, because adding and
    // erasing can move entries.
    if (lastTimed_ && !lastTimed_->empty()) lastTimed_->back().untilNext = start - lastStart_;
    lastStart_ = start;
    // Lets GL work left from before finish, so that it is not charged to this picture.
    WaitForGl();
    std::vector<FrameTime>& times = floorTurn_ ? floorTimes_ : gameTimes_;
    double begin = emscripten_get_now();
    if (floorTurn_) {
        floor_->Draw(window_->pixelSize());
    } else {
        // With stepsPerFrame 4 the loop makes three undrawn steps of 1/60 s and the fourth is the
        // one timed. With 0, steps is 1, the loop does nothing and a single step of dt follows.
        const int steps = std::max(page.stepsPerFrame, 1);
        const float step = page.stepsPerFrame > 0 ? kVirtualFrame : dt;
        for (int i = 0; i + 1 < steps && !run_.ended(); ++i) run_.Step(step, false);
        // Starts the clock anew, leaving the undrawn steps out of the time.
        begin = emscripten_get_now();
        // The run can end during the loop, hence the second test. With skip.all the step is made
        // without a picture, and only the game's own work is timed.
        if (!run_.ended()) run_.Step(step, !page.skip.all);
    }
    WaitForGl();
    // A full list drops its oldest entry, so each kind keeps its latest 600.
    if (times.size() == kKeptFrameTimes) times.erase(times.begin());
    times.push_back({engine::Time::preciseTime(), emscripten_get_now() - begin, -1.0});
    lastTimed_ = &times;
    floorTurn_ = !floorTurn_;
    ++frames_;
    return !run_.ended();
}

// An empty result means there is nothing to share, with the reason in error; Share tells the two
// cases apart by that alone.
std::vector<std::uint8_t> WebPage::SharePayload(std::string& error) const {
    const std::optional<DuelLink> shared = run_.ShareLink(error);
    return shared ? shared->Payload() : std::vector<std::uint8_t>();
}

void WebPage::Share() const {
    std::string error;
    const std::vector<std::uint8_t> payload = SharePayload(error);
    if (payload.empty()) {
        EM_ASM(
            {
                if (window.paintduelShareRefused) paintduelShareRefused(UTF8ToString($0));
            },
            error.c_str());
        return;
    }
    // slice copies the bytes out of the wasm heap, so the page can go on using them after payload
    // is freed on return.
    EM_ASM(
        {
            if (window.paintduelShare) paintduelShare(HEAPU8.slice($0, $0 + $1));
        },
        payload.data(), static_cast<int>(payload.size()));
}

// Gives JSON null outside frame-times mode. Each entry becomes an array of three numbers: when it
// was taken, its milliseconds and the milliseconds to the next start, -1 for the newest.
nlohmann::json WebPage::FrameTimesState() const {
    using nlohmann::json;
    if (!floor_) return nullptr;
    auto timed = [](const std::vector<FrameTime>& v) {
        json out = json::array();
        for (const FrameTime& t : v) out.push_back({t.time, t.ms, t.untilNext});
        return out;
    };
    const engine::RenderStats& drawn = run_.scene().GetSystem<engine::RenderSystem>()->lastStats();
    const auto* ui = run_.scene().GetSystem<engine::UiSystem>();
    return {{"game", timed(gameTimes_)},
            {"floor", timed(floorTimes_)},
            {"drawCalls", drawn.drawCalls},
            {"uiBatches", ui ? ui->lastBatchCount() : 0}};
}

nlohmann::json WebPage::ReplayState() const {
    if (!link) return nullptr;
    // Indexed by the numeric value of link->outcome, so the order of these names must follow that
    // enum.
    const char* outcome[] = {"unfinished", "player", "computer"};
    const ReplayCheck& check = *run_.check();
    // An empty error alone proves nothing while the replay runs, so "verified" below also asks
    // that it has ended.
    const std::string error = run_.ended() ? run_.end().error : "";
    return {{"level", link->levelShown},
            {"winner", outcome[static_cast<int>(link->outcome)]},
            {"frame", run_.replayFrame()},
            {"frames", link->recording.frames.size()},
            {"speed", run_.replaySpeed},
            {"checked", check.checked()},
            {"verified", run_.ended() && error.empty()},
            {"divergedSecond", check.divergedSecond()},
            {"error", error}};
}

namespace {

// The centre of a button shown now, in screen pixels; null when it is not.
nlohmann::json ShownAt(const PausePanel* pause) {
    // activeInHierarchy also covers a button that is hidden because something above it is switched
    // off.
    if (!pause || !pause->pauseButton || !pause->pauseButton->gameObject().activeInHierarchy())
        return nullptr;
    const glm::vec2 c =
        pause->pauseButton->GetComponent<engine::RectTransform>()->screenRect().center();
    return {c.x, c.y};
}

nlohmann::json Results(const DuelReport& r) {
    // Taking the array by reference keeps its length of 2 in the type; a pointer would accept any
    // length.
    auto side = [](const int(&v)[2]) { return nlohmann::json::array({v[0], v[1]}); };
    nlohmann::json results = nlohmann::json::array();
    for (const LevelResult& l : r.results())
        results.push_back({{"level", l.level},
                           {"playerWon", l.playerWon},
                           {"seconds", l.seconds},
                           {"shots", side(l.shots)},
                           {"health", side(l.health)}});
    return results;
}

}  // namespace

// Takes a fresh snapshot on each call and changes nothing, so the page can ask at any time after
// Start.
std::string WebPage::State() const {
    using nlohmann::json;
    const GameWorld& w = run_.world();
    const DuelReport& r = *w.report;
    const glm::ivec2 px = window_->pixelSize();
    const engine::GlObjectCounts gl = engine::GlObjects::Live();
    // Stays null unless a share button is on screen, so the page can tell a hidden button from one
    // at a position.
    json shareAt = nullptr;
    if (const std::optional<glm::vec2> at = ShownShareButton(run_.share()))
        shareAt = {at->x, at->y};
    const int(&shots)[2] = r.current().shots;
    // The JSON library makes an object of a braced list whose items are all pairs led by a string,
    // and an array of other lists: {px.x, px.y} comes out as [width, height], while the "gl" entry
    // becomes a nested object.
    return json{{"time", engine::Time::time()},
                {"replay", ReplayState()},
                {"shareButton", shareAt},
                {"pauseButton", ShownAt(w.pause)},
                {"frames", frames_},
                {"firstHitTime", run_.firstHitTime()},
                {"stepsPerFrame", page.stepsPerFrame},
                {"fps", fps_},
                {"done", run_.ended()},
                {"pixels", {px.x, px.y}},
                {"softwareGl", static_cast<const engine::WebWindow&>(*window_).softwareGl()},
                {"storedLevel", engine::Settings::GetInt("Level", 0)},
                {"playing", r.playing()},
                {"paused", w.pause && w.pause->isOpen()},
                {"shots", json::array({shots[0], shots[1]})},
                {"health",
                 {w.arena.player ? w.arena.player->Health.Get() : 0,
                  w.arena.ai ? w.arena.ai->Health.Get() : 0}},
                {"results", Results(r)},
                {"frameTimes", FrameTimesState()},
                // What the page holds: the wasm heap and the GL objects the
                // renderers made, with their texture bytes.
                {"heapBytes", emscripten_get_heap_size()},
                {"gl",
                 {{"textures", gl.textures},
                  {"textureBytes", gl.textureBytes},
                  {"buffers", gl.buffers},
                  {"vertexArrays", gl.vertexArrays}}}}
        .dump();
}
