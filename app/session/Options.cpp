/*
 * Turns the command line into an Options value or a one-line error. CLI11 stores plain values
 * straight into Options and the rest as text; then the text is converted, ranges, paths and limits
 * are checked, and combinations that contradict each other are refused. The steps share one error
 * string, and the first to fail ends the parse. Checks that must know whether an option was typed
 * ask the CLI11 app, while ConflictingOptions sees only the finished Options and so also works on
 * one filled in by other means.
 */
#include "app/session/Options.h"

#include <cstdio>
#include <filesystem>
#include <limits>
#include <system_error>

#include <CLI/CLI.hpp>

#include "app/session/CommandLine.h"
#include "app/session/DuelLink.h"
#include "app/session/OutputFile.h"
#include "engine/render/Screenshot.h"
#include "engine/runtime/Log.h"
#include "utility/Strings.h"

namespace fs = std::filesystem;

namespace {

// Option values read as text first and checked afterwards.
struct Texts {
    // Kept as typed, so that ReadTexts decides what counts as a number and the error can quote the
    // user's own text.
    std::string seed, size, autoplay, levels, at, maxSeconds;
};

// The last three codes are 128 plus the signal's number: SIGHUP is 1, SIGINT 2 and SIGTERM 15,
// giving 129, 130 and 143. The text is written by hand, so a changed exit code or summary line has
// to be changed here too.
const char* const kFooter =
    "After each level a headless or autoplay run prints one line, the player's figure first and "
    "the computer's second:\n"
    "  level 2: winner player, 21.4 s, shots 12/9, spawned 30/24, health 6/0\n"
    "= the level number the game shows, who won, the level's length in game seconds, shots "
    "fired, stickmen spawned for each side, and each base's health left.\n"
    "\n"
    "Exit codes:\n"
    "  0    done\n"
    "  1    the run failed (the line on stderr says why)\n"
    "  2    a bad option, asset, recording, output path or data folder (nothing was run)\n"
    "  3    a window was needed and none could be shown\n"
    "  129  stopped by SIGHUP   } the outputs so far (recording, sound, settings) are\n"
    "  130  stopped by SIGINT   } written and the summary printed, as at a normal end\n"
    "  143  stopped by SIGTERM  }";

// Binds each option to a variable by reference; nothing is stored until the arguments are parsed,
// so out and texts must outlive that parse. Options bound to texts have no effect until ReadTexts
// converts them.
void AddOptions(CLI::App& app, Options& out, Texts& texts) {
    app.set_help_flag("-h,--help", "Show this help and exit");
    app.footer(kFooter);
    app.add_flag("--headless", out.headless, "Run on a virtual clock without a window or GL");
    // The value may be left out. texts.autoplay is then empty, which ReadTexts treats like "bot",
    // so only app.count tells a bare --autoplay from none at all.
    app.add_option("--autoplay", texts.autoplay,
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
    app.add_option("--levels", texts.levels,
                   "Play this many levels, then exit (every level played counts, a retry of a "
                   "lost one too)");
    app.add_option("--seed", texts.seed, "Seed the shared random source (0 .. 4294967295)");
    app.add_option("--data-dir", out.dataDir, "Folder for settings, analytics and saved data");
    app.add_option("--assets", out.assetsDir,
                   "Folder holding arena.json and levels/ (else $PAINTDUEL_ASSETS, else the "
                   "search path below)");
    app.add_option("--screenshot", out.screenshot,
                   "Render offscreen and write this .png or .jpg at --at seconds");
    app.add_option("--at", texts.at, "Game seconds at which the screenshot is taken");
    app.add_option("--record", out.record,
                   "Keep the pointer input with its frame times in this file (FILE.link or "
                   "FILE.url: as a duel link, one line http://127.0.0.1:8000/#duel=...)");
    app.add_option("--replay", out.replay,
                   "Play back and verify a recording made with --record: its file, a duel link "
                   "('https://host/#duel=...') or a file holding one");
    app.add_option("--max-seconds", texts.maxSeconds, "Headless: stop after this much game time");
    app.add_option("--debug-view", out.debugScreenshotPanel,
                   "Open a view for the screenshot: menu or gui (debug views), pause (the "
                   "pause panel) or settings (the settings panel)");
    app.add_option("--size", texts.size,
                   "Window and screenshot size in pixels, WIDTHxHEIGHT (default 768x1024)");
    app.add_option("--audio-out", out.audioOut,
                   "Render the game's sound to this WAV file on the game clock (headless too)");
}

// The values given as text: --levels, --at, --max-seconds, --seed,
// --autoplay and --size.
bool ReadTexts(const CLI::App& app, const Texts& texts, Options& out, std::string& error) {
    // Each block runs only if its option was typed, which leaves the defaults in Options alone
    // otherwise. The lowest count is 1, so a given --levels always meets the levels > 0 test in
    // ConflictingOptions.
    if (app.count("--levels") &&
        !ParseWholeNumber("--levels", texts.levels, 1, std::numeric_limits<int>::max(), out.levels,
                          error))
        return false;
    // Only the conversion happens here; CheckRanges and CheckLimits judge the sizes of --at and
    // --max-seconds afterwards.
    if (app.count("--at") && !ParseNumber("--at", texts.at, out.at, error)) return false;
    if (app.count("--max-seconds") &&
        !ParseNumber("--max-seconds", texts.maxSeconds, out.maxSeconds, error))
        return false;
    if (app.count("--seed")) {
        std::uint32_t seed = 0;
        if (!ParseSeed(texts.seed, seed, error)) return false;
        out.seed = seed;
    }
    if (app.count("--autoplay")) {
        out.autoplay = true;
        // Only "person" changes the kind; an empty value or "bot" keeps the one Options starts
        // with.
        if (texts.autoplay == "person") {
            out.autoplayKind = AutoplayKind::Person;
        } else if (!texts.autoplay.empty() && texts.autoplay != "bot") {
            error = ValueError("--autoplay", "nothing, bot or person", texts.autoplay);
            return false;
        }
    }
    if (app.count("--size")) {
        // rest catches trailing text: "768x1024" fills three fields and passes, "768x1024px" fills
        // four and "768" only one, so both are refused. The separator must be a lower-case x.
        int w = 0, h = 0;
        char x = 0, rest = 0;
        // Up to a large phone's longer side, twice over.
        if (std::sscanf(texts.size.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || x != 'x' ||
            w < 16 || h < 16 || w > 8192 || h > 8192) {
            error = ValueError("--size", "WIDTHxHEIGHT in pixels, each 16 to 8192", texts.size);
            return false;
        }
        out.width = w;
        out.height = h;
        // Tested here and not in ConflictingOptions, because width and height alone cannot show
        // that --size was typed. Even the default size is refused next to --replay. CLI11 has
        // already filled out.replay by now.
        if (!out.replay.empty()) {
            error =
                "--replay plays at the recorded screen size, so it cannot be combined with "
                "--size";
            return false;
        }
    }
    if (app.count("--language")) {
        // Match turns the typed name into a code the game knows, or into an empty string when none
        // fits. The code replaces the typed text, so later readers of out.language meet one
        // spelling.
        const std::string code = Strings::Match(out.language);
        if (code.empty()) {
            error = ValueError("--language", "one of en, es, de, pt-BR or ru", out.language);
            return false;
        }
        out.language = code;
    }
    return true;
}

// The screenshot's --at.
bool CheckRanges(const CLI::App& app, const Options& out, std::string& error) {
    // Asks app.count and not the value of at, since 0 is a valid time and could not be told from a
    // missing option.
    if (!out.screenshot.empty() && !app.count("--at")) {
        error = "--screenshot needs --at SECONDS (0 to 3600)";
        return false;
    }
    // Written as "not inside the range" so that a NaN is refused as well: both comparisons are
    // false for it, and a plain "below or above" test would let it pass.
    if (app.count("--at") && !(out.at >= 0.0f && out.at <= kMaxGameSeconds)) {
        // Quotes the argument as typed, because out.at is already a float and could print
        // differently.
        error = ValueError("--at", "0 to 3600 game seconds", app["--at"]->as<std::string>());
        return false;
    }
    // Comes after the range test, so a lone --at 9999 is reported as out of range first.
    if (out.screenshot.empty() && app.count("--at")) {
        error = "--at is only meaningful with --screenshot FILE";
        return false;
    }
    return true;
}

// --max-seconds and --debug-view.
bool CheckLimits(const CLI::App& app, const Options& out, std::string& error) {
    // Zero is refused here, unlike for --at, because ConflictingOptions reads a maxSeconds above 0
    // as "given"; a zero would slip past its tests. The negated form also refuses a NaN.
    if (app.count("--max-seconds") &&
        !(out.maxSeconds > 0.0f && out.maxSeconds <= kMaxGameSeconds)) {
        error = ValueError("--max-seconds", "more than 0 and at most 3600 game seconds",
                           app["--max-seconds"]->as<std::string>());
        return false;
    }
    // An empty name means no view was asked for and passes. A new view has to be added to this
    // test, to the message and to the help text.
    if (!out.debugScreenshotPanel.empty() && out.debugScreenshotPanel != "menu" &&
        out.debugScreenshotPanel != "gui" && out.debugScreenshotPanel != "pause" &&
        out.debugScreenshotPanel != "settings") {
        error =
            ValueError("--debug-view", "menu, gui, pause or settings", out.debugScreenshotPanel);
        return false;
    }
    return true;
}

// The files and folders named: each output follows the output rule
// (OutputFile.h), each input must be there.
bool CheckPaths(const Options& out, std::string& error) {
    // Paths are only looked at: one the system refuses (a name too long, a
    // folder that cannot be searched) counts as not there.
    std::error_code ec;
    // The file's ending is checked before its place, so an unsupported format is reported even
    // when the folder is wrong too.
    if (!out.screenshot.empty()) {
        if (!engine::Screenshot::FormatOf(out.screenshot)) {
            error = ValueError("--screenshot", "a .png, .jpg or .jpeg file", out.screenshot);
            return false;
        }
        if (!CheckOutputFile("--screenshot", out.screenshot, error)) return false;
        if (out.headless) {
            error = "--screenshot renders a frame, so it cannot be combined with --headless";
            return false;
        }
    }
    if (!out.audioOut.empty() && !CheckOutputFile("--audio-out", out.audioOut, error)) return false;
    // Tested before the recording's path is checked, so the user hears about the contradiction
    // first.
    if (!out.record.empty() && !out.replay.empty()) {
        error = "--record and --replay cannot be used together";
        return false;
    }
    if (!out.record.empty() && !CheckOutputFile("--record", out.record, error)) return false;
    // A duel link is not a path, so it skips the disk test; other text must name a regular file.
    // With ec passed in, a refused path gives false instead of an exception.
    if (!out.replay.empty() && !DuelLink::LooksLikeLink(out.replay) &&
        !fs::is_regular_file(out.replay, ec)) {
        error = "--replay: " + out.replay + " is not a readable file";
        return false;
    }
    // Needs out.autoplay, which ReadTexts sets, so this check depends on ReadTexts having run.
    if (!out.replay.empty() && out.autoplay) {
        error = "--replay plays recorded input, so it cannot be combined with --autoplay";
        return false;
    }
    if (!out.assetsDir.empty() && !fs::is_directory(out.assetsDir, ec)) {
        error = "--assets: " + out.assetsDir + " is not a folder";
        return false;
    }
    // A data folder that is not there yet passes; only an existing path of another kind, such as a
    // plain file, is refused.
    if (!out.dataDir.empty() && fs::exists(out.dataDir, ec) && !fs::is_directory(out.dataDir, ec)) {
        error = "--data-dir: " + out.dataDir + " exists and is not a folder";
        return false;
    }
    return true;
}

bool Parse(int argc, char** argv, Options& out, std::string& error, std::string& help) {
    CLI::App app{"paintduel: a portrait paint-ball duel"};
    Texts texts;
    AddOptions(app, out, texts);
    if (!ParseArguments(app, argc, argv, error, help)) return false;
    // ReadTexts has to come first: the other three read what it converts, such as at, autoplay and
    // maxSeconds. The || chain stops at the first failure, so error holds that step's message.
    if (!ReadTexts(app, texts, out, error) || !CheckRanges(app, out, error) ||
        !CheckPaths(out, error) || !CheckLimits(app, out, error))
        return false;
    // An empty message is the sign of success, so the return value and error cannot disagree.
    error = ConflictingOptions(out);
    return error.empty();
}

}  // namespace

// After a false return, out may be partly filled, since CLI11 and ReadTexts write into it as they
// go; callers should use it only on true.
bool ParseOptions(int argc, char** argv, Options& out, std::string& error, std::string& help) {
    const bool ok = Parse(argc, argv, out, error, help);
    // The messages quote the arguments as given; an argument holding a
    // newline must not break the error in two.
    error = engine::OneLine(error);
    return ok;
}

// Returns the message for the first conflict found, or an empty string when there is none. It
// judges by values alone: a non-empty text or a number above 0 counts as given.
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
    // A replay together with a screenshot has already been refused above, so these tests concern
    // live play only.
    if (!o.screenshot.empty()) {
        if (o.levels > 0)
            return "--screenshot stops at --at, so it cannot be combined with --levels";
        if (o.maxSeconds > 0.0f)
            return "--screenshot stops at --at, so it cannot be combined with --max-seconds";
        if (!o.record.empty()) return "--screenshot cannot be combined with --record";
    }
    // A view without a screenshot is refused, while a screenshot without a view is fine.
    if (!o.debugScreenshotPanel.empty() && o.screenshot.empty())
        return "--debug-view opens a view for the screenshot, so it needs --screenshot FILE --at "
               "SECONDS";
    // Either source of input is enough: --headless --autoplay and --headless --replay FILE both
    // pass, and --headless alone is refused.
    if (o.headless && !o.autoplay && o.replay.empty())
        return "--headless needs --autoplay or --replay: without them nobody taps to start a level";
    return {};
}
