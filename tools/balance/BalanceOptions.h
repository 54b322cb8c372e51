#pragma once
// The command line of `paintduel balance`:
//
//   paintduel balance [--levels 1-8] [--duels 200] [--jobs J]
//                     [--bot-skill novice,casual,expert] [--seed 1] [--out DIR]
//                     [--assets DIR] [--max-seconds 600] [--first-shot-delay 0]
//                     [--target casual:78-35] [--shard K/N] [--adaptive]

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct BalanceOptions {
    std::vector<int> levels;  // ascending, no repeats; empty: every authored level
    int duels = 200;          // per level and skill
    int jobs = 0;             // worker processes at once; 0: one per core
    std::vector<std::string> skills{"novice", "casual", "expert"};
    std::uint32_t seed = 1;
    std::string outDir;         // empty: print only
    std::string assetsDir;      // empty: the assets next to the program
    float maxSeconds = 600.0f;  // game seconds after which a duel stops unfinished
    // Game seconds every bot waits after the level's start before planning
    // its first shot (a new player reading the screen); 0: at once.
    float firstShotDelay = 0.0f;
    // The chart's target curve as given (ParseTarget); empty: the shipped
    // levels' curve (ShippedTarget).
    std::string target;
    // --shard K/N: this run plays the duels whose place in the plan is K - 1
    // modulo N and writes them raw into outDir (BalanceShard.h); 0: all.
    int shard = 0, shards = 0;
    // --adaptive: --duels player sessions per level and skill, reported as
    // the share who pass within three tries with and without adaptive
    // difficulty (RunAdaptiveSessions).
    bool adaptive = false;
};

// "3", "1-8", "1,3,5-7" (levels count from 1) -> ascending levels without
// repeats. False with a one-line message on anything else.
bool ParseLevelList(std::string_view text, std::vector<int>& out, std::string& error);

// Parses the arguments after the word `balance` (argv[0] is that word). On a
// bad value returns false with a one-line message in `error`; on --help
// returns false with an empty error and the help text in `help`.
bool ParseBalanceOptions(int argc, char** argv, BalanceOptions& out, std::string& error,
                         std::string& help);
