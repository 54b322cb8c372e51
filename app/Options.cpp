/*
 * Reads the command line into Options and refuses values and combinations the game cannot run
 * with. ParseOptions is the entry: it runs Parse, which lets CLI11 fill the fields, then checks
 * the values one after another, and ends with ConflictingOptions for options that exclude or need
 * each other. The first problem found ends the checking, so the caller gets one message even when
 * several options are wrong. ParseOptions then brings that message onto one line.
 */
#include "app/Options.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include <CLI/CLI.hpp>

#include "app/CommandLine.h"
#include "engine/render/Screenshot.h"
#include "engine/runtime/Log.h"
#include "utility/Strings.h"

namespace fs = std::filesystem;

namespace {

// Fills `out` as it goes, so after a false return it may hold some of the given values and should
// not be used to start a game.
bool Parse(int argc, char** argv, Options& out, std::string& error, std::string& help) {
    CLI::App app{"paintduel: a portrait paint-ball duel"};
    app.set_help_flag("-h,--help", "Show this help and exit");
    app.footer(
        "After each level a headless or autoplay run prints one line, the player's figure "
        "first and the computer's second:\n"
        "  level 2: winner player, 21.4 s, shots 12/9, spawned 30/24, health 6/0\n"
        "= the level number the game shows, who won, the level's length in game seconds, shots "
        "fired, "
        "stickmen spawned for each side, and each base's health left.");
    // These three are taken as text and converted further down, where the message can quote what
    // was typed. CLI11 writes through references to them, so they have to live until
    // ParseArguments returns.
    std::string seedText, sizeText, autoplayText;
    app.add_flag("--headless", out.headless, "Run on a virtual clock without a window or GL");
    // The value is optional, so a bare --autoplay leaves the text empty and only app.count shows
    // that the option was given.
    app.add_option("--autoplay", autoplayText,
                   "Let a bot play the human side; --autoplay person: a scripted player at a "
                   "person's pace that reads only what is on the screen")
        ->expected(0, 1)
        ->option_text("[person]");
    app.add_flag("--debug", out.debug,
                 "Show the developer overlay (DEBUG button and menu, FPS counter); always on in "
                 "debug builds, or with the setting \"Developer\": 1");
    app.add_flag("--reduced-motion", out.reducedMotion,
                 "No camera shake, screen flash, confetti or flakes for this run (also the "
                 "setting \"Reduced motion\")");
    app.add_option("--language", out.language,
                   "Show the game in this language for this run: en, es, de, pt-BR or ru "
                   "(default: the setting \"Language\", else LANG / LC_MESSAGES)");
    app.add_option("--levels", out.levels,
                   "Play this many levels, then exit (every level played counts, a retry of a "
                   "lost one too)");
    app.add_option("--seed", seedText, "Seed the shared random source (0 .. 4294967295)");
    app.add_option("--data-dir", out.dataDir, "Folder for settings, analytics and saved data");
    app.add_option("--assets", out.assetsDir, "Folder holding arena.json and levels/");
    app.add_option("--screenshot", out.screenshot,
                   "Render offscreen and write this .png or .jpg at --at seconds");
    app.add_option("--at", out.at, "Game seconds at which the screenshot is taken");
    app.add_option("--record", out.record,
                   "Keep the pointer input with its frame times in this file");
    app.add_option("--replay", out.replay, "Play back pointer input recorded with --record");
    app.add_option("--max-seconds", out.maxSeconds, "Headless: stop after this much game time");
    app.add_option("--debug-view", out.debugScreenshotPanel,
                   "Open a view for the screenshot: menu or gui (debug views), pause (the "
                   "pause panel) or settings (the settings panel)");
    app.add_option("--size", sizeText,
                   "Window and screenshot size in pixels, WIDTHxHEIGHT (default 768x1024)");
    app.add_option("--audio-out", out.audioOut,
                   "Render the game's sound to this WAV file on the game clock (headless too)");
    if (!ParseArguments(app, argc, argv, error, help)) return false;

    // Paths are only looked at: one the system refuses (a name too long, a
    // folder that cannot be searched) counts as not there.
    std::error_code ec;
    // An absent option leaves out.seed without a value, which is not the same as a seed of 0.
    if (app.count("--seed")) {
        std::uint32_t seed = 0;
        if (!ParseSeed(seedText, seed, error)) return false;
        out.seed = seed;
    }
    if (app.count("--autoplay")) {
        out.autoplay = true;
        // A bare --autoplay and --autoplay bot mean the same and leave autoplayKind as it was;
        // only person changes it.
        if (autoplayText == "person") {
            out.autoplayKind = AutoplayKind::Person;
        } else if (!autoplayText.empty() && autoplayText != "bot") {
            error = "--autoplay: expected nothing, bot or person, got \"" + autoplayText + "\"";
            return false;
        }
    }
    if (app.count("--size")) {
        int w = 0, h = 0;
        // The fourth conversion is there to catch leftovers: "768x1024" fills three values and
        // passes, "768x1024px" fills four and "768" only one, and both are refused.
        char x = 0, rest = 0;
        // Up to a large phone's longer side, twice over.
        if (std::sscanf(sizeText.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || x != 'x' ||
            w < 16 || h < 16 || w > 8192 || h > 8192) {
            error = "--size: expected WIDTHxHEIGHT in pixels, each 16 to 8192, got \"" + sizeText +
                    "\"";
            return false;
        }
        out.width = w;
        out.height = h;
        if (!out.replay.empty()) {
            error =
                "--replay plays at the recorded screen size, so it cannot be combined with "
                "--size";
            return false;
        }
    }
    if (app.count("--language")) {
        const std::string code = Strings::Match(out.language);
        if (code.empty()) {
            error =
                "--language: expected one of en, es, de, pt-BR or ru, got \"" + out.language + "\"";
            return false;
        }
        // The matched code replaces what was typed, so the rest of the program sees the spelling
        // that Match returned.
        out.language = code;
    }
    // The default of -1 means no limit and is left alone; typed by hand, -1 is refused just like
    // 0.
    if (app.count("--levels") && out.levels < 1) {
        error = "--levels: expected at least 1, got " + std::to_string(out.levels);
        return false;
    }
    // --screenshot and --at need each other. A missing time is reported first, then a time out of
    // range, then a time without a file.
    if (!out.screenshot.empty() && !app.count("--at")) {
        error = "--screenshot needs --at SECONDS (0 to 3600)";
        return false;
    }
    // Written as a negated range because a NaN fails both comparisons and is refused this way;
    // testing for below 0 or above the limit would let it through. The message quotes the argument
    // as typed, not the parsed float.
    if (app.count("--at") && !(out.at >= 0.0f && out.at <= kMaxGameSeconds)) {
        error = "--at: expected 0 to 3600 game seconds, got " + app["--at"]->as<std::string>();
        return false;
    }
    if (out.screenshot.empty() && app.count("--at")) {
        error = "--at is only meaningful with --screenshot FILE";
        return false;
    }
    if (!out.screenshot.empty()) {
        if (!engine::Screenshot::FormatOf(out.screenshot)) {
            error = "--screenshot: expected a .png, .jpg or .jpeg file, got " + out.screenshot;
            return false;
        }
        // A bare name such as shot.png has an empty parent and means the current folder, so only a
        // named folder is looked up: out/shot.png needs out to exist.
        fs::path parent = fs::path(out.screenshot).parent_path();
        if (!parent.empty() && !fs::is_directory(parent, ec)) {
            error = "--screenshot: folder " + parent.string() + " does not exist";
            return false;
        }
        if (out.headless) {
            error = "--screenshot renders a frame, so it cannot be combined with --headless";
            return false;
        }
    }
    if (!out.audioOut.empty()) {
        fs::path parent = fs::path(out.audioOut).parent_path();
        if (!parent.empty() && !fs::is_directory(parent, ec)) {
            error = "--audio-out: folder " + parent.string() + " does not exist";
            return false;
        }
    }
    if (!out.record.empty() && !out.replay.empty()) {
        error = "--record and --replay cannot be used together";
        return false;
    }
    if (!out.replay.empty() && !fs::is_regular_file(out.replay, ec)) {
        error = "--replay: " + out.replay + " is not a readable file";
        return false;
    }
    if (!out.replay.empty() && out.autoplay) {
        error = "--replay plays recorded input, so it cannot be combined with --autoplay";
        return false;
    }
    if (!out.assetsDir.empty() && !fs::is_directory(out.assetsDir, ec)) {
        error = "--assets: " + out.assetsDir + " is not a folder";
        return false;
    }
    // A folder that does not exist yet passes; only something else standing under that name is
    // refused.
    if (!out.dataDir.empty() && fs::exists(out.dataDir, ec) && !fs::is_directory(out.dataDir, ec)) {
        error = "--data-dir: " + out.dataDir + " exists and is not a folder";
        return false;
    }
    // Zero is refused and 3600 accepted. The default of -1 is outside the range, so the test has
    // to depend on the option being given.
    if (app.count("--max-seconds") &&
        !(out.maxSeconds > 0.0f && out.maxSeconds <= kMaxGameSeconds)) {
        error = "--max-seconds: expected more than 0 and at most 3600 game seconds, got " +
                app["--max-seconds"]->as<std::string>();
        return false;
    }
    if (!out.debugScreenshotPanel.empty() && out.debugScreenshotPanel != "menu" &&
        out.debugScreenshotPanel != "gui" && out.debugScreenshotPanel != "pause" &&
        out.debugScreenshotPanel != "settings") {
        error =
            "--debug-view: expected menu, gui, pause or settings, got " + out.debugScreenshotPanel;
        return false;
    }
    // Runs last, after the checks on single values; an empty text means that no conflict was
    // found, and Parse succeeds.
    error = ConflictingOptions(out);
    return error.empty();
}

}  // namespace

bool ParseOptions(int argc, char** argv, Options& out, std::string& error, std::string& help) {
    const bool ok = Parse(argc, argv, out, error, help);
    // The messages quote the arguments as given; an argument holding a
    // newline must not break the error in two.
    error = engine::OneLine(error);
    return ok;
}

// Returns the message for the first conflict, or an empty text. It sees only the Options, not
// which arguments were typed, so it goes by the values: levels and maxSeconds start at -1, hence
// the tests for more than 0. The clashes of --replay with --size, --record and --autoplay are
// caught earlier, in Parse.
std::string ConflictingOptions(const Options& o) {
    if (!o.replay.empty()) {
        // A replay restores its own seed and starting level and plays every
        // recorded frame in a temporary data folder.
        if (o.seed)
            return "--replay uses the recording's seed, so it cannot be combined with --seed";
        if (o.levels > 0)
            return "--replay plays the whole recording, so it cannot be combined with --levels";
        if (o.maxSeconds > 0.0f)
            return "--replay plays the whole recording, so it cannot be combined with "
                   "--max-seconds";
        if (!o.dataDir.empty())
            return "--replay plays in a temporary data folder of its own, so it cannot be combined "
                   "with --data-dir";
        if (!o.screenshot.empty()) return "--replay cannot be combined with --screenshot";
    }
    // A replay with a screenshot has already returned above, so from here on a screenshot means a
    // live game.
    if (!o.screenshot.empty()) {
        if (o.levels > 0)
            return "--screenshot stops at --at, so it cannot be combined with --levels";
        if (o.maxSeconds > 0.0f)
            return "--screenshot stops at --at, so it cannot be combined with --max-seconds";
        if (!o.record.empty()) return "--screenshot cannot be combined with --record";
    }
    if (!o.debugScreenshotPanel.empty() && o.screenshot.empty())
        return "--debug-view opens a view for the screenshot, so it needs --screenshot FILE --at "
               "SECONDS";
    if (o.headless && !o.autoplay && o.replay.empty())
        return "--headless needs --autoplay or --replay: without them nobody taps to start a level";
    return {};
}
