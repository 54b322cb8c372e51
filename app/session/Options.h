#pragma once
// The command line of the game.

#include <cstdint>
#include <optional>
#include <string>

// Longest game time a run may be asked for (--at, --max-seconds), in seconds;
// also the safety stop of a headless run.
constexpr float kMaxGameSeconds = 3600.0f;

// Who plays the human side with --autoplay: the bot (AutoplayBot), or the
// person-paced player (PersonPacedPlayer) with --autoplay person.
enum class AutoplayKind { Bot, Person };

struct Options {
    bool headless = false;
    bool autoplay = false;
    AutoplayKind autoplayKind = AutoplayKind::Bot;
    int levels = -1;                    // levels to play before exiting; -1: no limit
    std::optional<std::uint32_t> seed;  // unseeded (clock) when absent
    std::string dataDir;                // empty: the default data folder
    std::string assetsDir;              // empty: the assets next to the program
    std::string screenshot;             // PNG to write, with `at`
    float at = -1.0f;                   // game seconds at which the screenshot is taken (0 .. 3600)
    std::string record;                 // file to keep the pointer input in
    std::string replay;                 // file to play the pointer input back from
    float maxSeconds = -1.0f;           // stop after this much game time (up to 3600)
    std::string debugScreenshotPanel;   // screenshot with a debug view open (debug builds of docs)
    std::string audioOut;               // WAV file the game's sound is rendered to
    bool debug = false;                 // developer overlay in a release build
    bool reducedMotion = false;         // reduced motion for this run, whatever is stored
    std::string language;               // shipped language for this run; empty: setting, system
    int width = 768;                    // window (or screenshot) size in pixels, --size WxH
    int height = 1024;
    // Not on the command line: game seconds after which a headless run that
    // has not ended is stopped as a failure (tests shorten it).
    float safetyStopSeconds = kMaxGameSeconds;
};

// Parses and checks the command line. On a bad value returns false with a
// one-line message in `error` (the caller prints it and exits with code 2);
// on --help returns false with an empty error and the help text in `help`.
bool ParseOptions(int argc, char** argv, Options& out, std::string& error, std::string& help);

// Options that contradict each other or would make a run that does nothing
// (a headless run nobody plays, a debug view without a screenshot): the
// one-line message, or empty when the combination is sound. ParseOptions
// and the runner both apply it.
std::string ConflictingOptions(const Options& o);
