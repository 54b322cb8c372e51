#pragma once
// `paintduel tune`: fits the levels' computer to a target curve of a bot
// skill's win rate.
//
//   paintduel tune --target casual:78-35 --levels 2-8 --duels 1000 --seed 5
//                  --out DIR [--assets DIR] [--jobs J] [--rounds 12]
//                  [--scale-range 0.5-2] [--gate-range 0-100]
//                  [--write-shipped] [--evaluate-with CMD]
//
// Two parameters are fitted per level, one after the other. First the scale
// of its aim glides: every `aimAnimations[].duration` times the same factor,
// rounded to 0.01 s, so the glides keep their ease kinds and their ratios. A
// longer glide gives the player more time between the computer's shots, so
// the bot's win rate rises with the scale. The search is a bracket-and-bisect
// on the logarithm of the scale, level by level, all levels evaluated
// together in each round:
//   1. round 1 plays every level as authored (scale 1);
//   2. while a level's rate and the target are on the same side, the scale
//      steps by a factor of 1.25 (up when the bot wins too rarely), growing
//      the step by 1.25 each round, until the target lies between two
//      measured scales; a step never leaves --scale-range (default 0.5-2);
//   3. then each round plays the geometric middle of the bracket and keeps
//      the half that holds the target.
// When the scale has reached a bound of its range and the rate is still on
// the wrong side, the glides stay at that bound and the gate chance
// (`aiMultiplierChance`, whole percents) is searched the same way: the
// computer aims at gates more often the higher it is, and the bot's win rate
// falls. It first plays the bound of --gate-range (default 0-100) towards the
// target, then bisects between the authored chance and that bound. A level
// that the bounds of both cannot bring to its target stops at them. The aim
// interval and cooldown are global in arena.json, shared by every level, and
// stay as authored.
//
// A level is done once the 95% Wilson interval of its rate at --duels duels
// holds its target. Every evaluation plays the same duel seeds (those of
// `paintduel balance` with the same seed and skill), so the search is
// deterministic and a level's result does not move from round to round. A
// level that is not done after --rounds rounds keeps the parameters whose
// rate came closest and is reported as missed.
//
// Writes DIR/assets (a copy of the assets with the tuned level files), and
// into DIR: tune.csv (per level: target, scale, mean glide, gate chance and
// rate with its interval before and after, rounds, met), and the last
// evaluation's balance.csv, duels.csv and balance.png with the target band.
// The shipped level files are rewritten only with --write-shipped.
//
// With --evaluate-with CMD each round's duels are played by the shell
// command CMD as the shards of a balance run (BalanceShard.h), on a cluster
// for instance: the tune writes the round's assets to DIR/rounds/R/assets,
// runs CMD with PD_TUNE_RUN, PD_TUNE_ASSETS and PD_TUNE_OPTIONS set, and
// reads the shards it left in PD_TUNE_RUN/shards; the fit is the one the
// tune finds playing them itself.

#include <string>
#include <vector>

#include "flow/LevelObject.h"
#include "tools/balance/BalanceStats.h"

// `level` with every glide's duration times `scale`, rounded to 0.01 s (and
// at least 0.01 s).
LevelObject ScaledLevel(const LevelObject& level, double scale);

// The text of the level file `original` (a level record) with its glides'
// durations taken from `level`, in the layout the shipped files use. False
// with a message when `original` is not a level record with as many glides.
bool RewriteLevelFile(const std::string& original, const LevelObject& level, std::string& out,
                      std::string& error);

// `level` with its gate chance set to `chance` percent.
LevelObject WithGateChance(const LevelObject& level, int chance);

// One level's search, as above: set the bounds and the authored gate
// chance, feed it each round's result (played at `next` and `nextChance`)
// with Learn, until `done`.
struct LevelSearch {
    int level = 0;
    double target = 0.0;  // the bot's win rate to reach, as a fraction
    // The designer's bounds of the two parameters (--scale-range,
    // --gate-range); the search never plays outside them.
    double minScale = 0.5, maxScale = 2.0;
    int minChance = 0, maxChance = 100;
    struct Tried {
        double scale;
        int chance;
        int wins;
        std::vector<DuelOutcome> duels;
    };
    std::vector<Tried> tried;  // every level played, in order
    // The glides' bracket: the bot won too rarely at `below`, too often at
    // `above` (0: none measured yet).
    double below = 0.0, above = 0.0;
    double step = 1.25;
    // Whether the glides reached a bound on the wrong side of the target and
    // the gate chance is searched, the glides kept at that bound; its
    // bracket: the bot won too rarely at `chanceAbove` percent, too often at
    // `chanceBelow` (-1: none measured yet).
    bool gating = false;
    int chanceBelow = -1, chanceAbove = -1;
    bool done = false;
    double next = 1.0;   // the scale the next round plays
    int nextChance = 0;  // and its gate chance (start: the authored one)

    // The level played whose rate came nearest the target (the first on a tie).
    const Tried& Best(int duels) const;
    // Whether the 95% interval of `t`'s rate over `duels` holds the target.
    bool Holds(const Tried& t, int duels) const;
    // Takes the result of the round just played at `next` and `nextChance`
    // (`wins` of `count` duels) and sets them for the next round, or `done`.
    void Learn(int wins, std::vector<DuelOutcome> duels, int count);

private:
    void LearnChance(bool tooStrong);
};

// `paintduel tune ...` (argv[0] is "tune"): the exit code (0 every level met
// its target, 3 some missed, 2 bad values or assets, 1 a failed duel or
// file).
int RunTune(int argc, char** argv);
