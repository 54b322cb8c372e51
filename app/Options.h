#pragma once
// The command line of the game.

#include <cstdint>
#include <optional>
#include <string>

struct Options {
    bool headless = false;
    bool autoplay = false;
    int levels = -1;                    // levels to play before exiting; -1: no limit
    std::optional<std::uint32_t> seed;  // unseeded (clock) when absent
    std::string dataDir;                // empty: the default data folder
    std::string assetsDir;              // empty: the assets next to the program
    std::string screenshot;             // PNG to write, with `at`
    float at = -1.0f;                   // game seconds at which the screenshot is taken
    std::string record;                 // file to keep the pointer input in
    std::string replay;                 // file to play the pointer input back from
    float maxSeconds = -1.0f;           // headless: stop after this much game time
    std::string debugScreenshotPanel;   // screenshot with a debug view open (debug builds of docs)
    std::string audioOut;               // WAV file the game's sound is rendered to
    bool debug = false;                 // developer overlay in a release build
};

// Parses and checks the command line. On a bad value returns false with a
// one-line message in `error` (the caller prints it and exits with code 2);
// on --help returns false with an empty error and the help text in `help`.
bool ParseOptions(int argc, char** argv, Options& out, std::string& error, std::string& help);
