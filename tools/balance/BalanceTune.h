#pragma once
// `paintduel tune`: fits the levels' computer to a target curve of a bot
// skill's win rate.
//
//   paintduel tune --target casual:78-35 --levels 2-8 --duels 1000 --seed 5
//                  --out DIR [--assets DIR] [--jobs J] [--rounds 12]
//                  [--write-shipped] [--evaluate-with CMD]
//
// The one parameter fitted per level is the scale of its aim glides: every
// `aimAnimations[].duration` times the same factor, rounded to 0.01 s, so
// the glides keep their ease kinds and their ratios (the gate chance, and
// the aim interval and cooldown of arena.json, stay as authored). A longer
// glide gives the player more time between the computer's shots, so the
// bot's win rate rises with the scale. The search is a bracket-and-bisect on
// the logarithm of the scale, level by level, all levels evaluated together
// in each round:
//   1. round 1 plays every level at its authored glides (scale 1);
//   2. while a level's rate and the target are on the same side, the scale
//      steps by a factor of 1.25 (up when the bot wins too rarely), growing
//      the step by 1.25 each round, until the target lies between two
//      measured scales;
//   3. then each round plays the geometric middle of the bracket and keeps
//      the half that holds the target;
// and a level is done once the 95% Wilson interval of its rate at --duels
// duels holds its target. Every evaluation plays the same duel seeds (those
// of `paintduel balance` with the same seed and skill), so the search is
// deterministic and a scale's result does not move from round to round.
// A level that is not done after --rounds rounds keeps the scale whose rate
// came closest and is reported as missed.
//
// Writes DIR/assets (a copy of the assets with the tuned level files), and
// into DIR: tune.csv (per level: target, scale, mean glide and rate with its
// interval before and after, rounds, met), and the last evaluation's
// balance.csv, duels.csv and balance.png with the target band. The shipped
// level files are rewritten only with --write-shipped.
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

// One level's search, as above: feed it each round's result with Learn and
// play `next` in the round after, until `done`.
struct GlideScaleSearch {
    int level = 0;
    double target = 0.0;  // the bot's win rate to reach, as a fraction
    struct Tried {
        double scale;
        int wins;
        std::vector<DuelOutcome> duels;
    };
    std::vector<Tried> tried;  // every scale played, in order
    // The bracket: the bot won too rarely at `below`, too often at `above`
    // (0: none measured yet).
    double below = 0.0, above = 0.0;
    double step = 1.25;
    bool done = false;
    double next = 1.0;  // the scale the next round plays

    // The scale played whose rate came nearest the target (the first on a tie).
    const Tried& Best(int duels) const;
    // Whether the 95% interval of `t`'s rate over `duels` holds the target.
    bool Holds(const Tried& t, int duels) const;
    // Takes the result of the round just played at `scale` (`wins` of
    // `count` duels) and sets `next` or `done`.
    void Learn(double scale, int wins, std::vector<DuelOutcome> duels, int count);
};

// `paintduel tune ...` (argv[0] is "tune"): the exit code (0 every level met
// its target, 3 some missed, 2 bad values or assets, 1 a failed duel or
// file).
int RunTune(int argc, char** argv);
