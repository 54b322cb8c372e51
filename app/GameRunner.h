#pragma once
// Runs the game as the options say: in a window, offscreen for a
// screenshot, or headless on the virtual clock.

#include <cstdint>
#include <string>
#include <vector>

#include "app/DuelReport.h"
#include "app/Options.h"

// What a headless run produced.
struct HeadlessOutcome {
    int exitCode = 0;
    std::string error;                  // one line when exitCode is 2
    std::vector<LevelResult> levels;    // in the order they ended
    std::vector<std::uint64_t> hashes;  // state hash at every game second
    float gameSeconds = 0.0f;
    int frames = 0;
};

// Plays headless (with the bot or a replay) and reports the outcome; prints
// nothing. Used by the program and by tests.
HeadlessOutcome RunHeadless(const Options& options);

// Exit code of a run that needed a window and could not open one.
constexpr int kExitNoWindow = 3;

// The program: returns the process exit code (0 done, 2 bad values or
// assets, 3 no window could be opened, 1 other failures).
int RunGame(const Options& options);
