// paintduel in a browser: the page passes its URL options (as key, value
// pairs) and they become the command line (?seed=7&autoplay=1&levels=3 is
// --seed 7 --autoplay --levels 3), checked by the same parser, its errors
// naming the URL option (`URL option max-seconds: expected a number, got
// "abc"`); the assets are the preloaded /assets folder and the data folder
// is /data on the browser's storage. The game then runs in the page's frame
// loop: the desktop's windowed run (app/session/WindowedRun.h), driven by
// the page's frames (app/main/WebPage.h).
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
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <emscripten/emscripten.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/main/WebPage.h"
#include "app/players/ScreenView.h"
#include "app/session/CommandLine.h"
#include "app/session/DuelLink.h"
#include "app/session/Options.h"
#include "app/session/RunSession.h"
#include "engine/platform/web/WebFrameLoop.h"
#include "engine/runtime/Log.h"

namespace {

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

// The page's options as the game's Options and the page's own; false with
// the one-line error in the URL's words.
bool ReadUrlOptions(int argc, char** argv, WebPage& page, std::string& error) {
    std::vector<std::string> args;
    if (!UrlCommandLine(argc, argv, args, error)) {
        error = UrlError(error);
        return false;
    }
    std::vector<char*> line;
    for (std::string& a : args) line.push_back(a.data());
    line.push_back(nullptr);
    int count = static_cast<int>(args.size());
    std::string help;
    if (TakePageOptions(count, line.data(), page.page, error) &&
        ParseOptions(count, line.data(), page.options, error, help))
        return true;
    error = UrlError(error);
    return false;
}

WebPage* g_page = nullptr;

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
    if (g_page && (speed == 0 || speed == 1 || speed == 2 || speed == 4))
        g_page->SetReplaySpeed(speed);
}

// What the SHARE buttons do, for the page's scripts.
extern "C" EMSCRIPTEN_KEEPALIVE void paintduel_share() {
    if (g_page) g_page->Share();
}

int main(int argc, char** argv) {
    engine::Log::SetTerminalLevel(engine::LogLevel::Warning);
    auto page = std::make_unique<WebPage>();
    std::string error;
    if (!ReadUrlOptions(argc, argv, *page, error)) return Fail(error, kExitBadInput);
    if (const int code = page->Start(error)) return Fail(error, code);
    WebPage* p = page.release();
    g_page = p;
    engine::SetWebStateProvider([p] { return p->State(); });
    engine::SetWebScreenProvider(
        [p] { return ScreenViewJson(LookAtScreen(p->run().world().arena)); });
    engine::RunWebFrameLoop([p](float dt) { return p->Frame(dt); });
}
