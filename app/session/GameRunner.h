#pragma once
// Runs the game as the options say: in a window, offscreen for a
// screenshot, or headless on the virtual clock.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/game/DuelReport.h"
#include "app/session/Options.h"
#include "app/session/RunSession.h"

// What a headless run produced.
struct HeadlessOutcome {
    int exitCode = kExitDone;           // kExit*, or 128 + the signal that stopped it
    std::string error;                  // one line when exitCode is not 0
    std::string summary;                // one line: what the run did and why it stopped
    std::vector<LevelResult> levels;    // in the order they ended
    std::vector<std::uint64_t> hashes;  // state hash at every game second
    double gameSeconds = 0.0;
    std::filesystem::path dataDir;  // the data folder used (a replay's is removed at the end)
    int frames = 0;
    // With --autoplay person: its presses, and those that showed no aim (made
    // in the cooldown, so they fired nothing).
    int presses = 0;
    int pressesWithoutRing = 0;
};

// Plays headless (with the bot or a replay) and reports the outcome; prints
// nothing. Used by the program and by tests.
HeadlessOutcome RunHeadless(const Options& options);

// The program: returns the process exit code (see kExit*).
int RunGame(const Options& options);

// The whole command line as main runs it: parses, prints help (with where
// the assets are looked for), errors (one line on stderr) and results, and
// returns the exit code.
int RunCommandLine(int argc, char** argv);

// Folders searched for arena.json and levels/ when neither --assets nor
// $PAINTDUEL_ASSETS names the assets folder, in order: the working folder's assets/, assets/ beside
// the program, the installed share/paintduel/assets, and the source tree it was built from.
std::vector<std::filesystem::path> AssetSearchPath();
