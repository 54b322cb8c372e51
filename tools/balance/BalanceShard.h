#pragma once
// Sharded balance runs: `paintduel balance --shard K/N --out DIR` plays every
// Nth duel of the plan (those whose place in it is K - 1 modulo N, so each
// shard gets its share of every level and skill) and writes their raw
// outcomes to DIR/shard-K-of-N.txt; `paintduel balance merge DIR...` reads the
// shards of one run back and writes the balance.csv, duels.csv and chart (and
// prints the table) that the same run unsharded gives, byte for byte.
//
// A shard file is text: a header of `key value` lines naming everything the
// outcomes depend on (the build, the assets, the run's options), a blank
// line, then one line per duel. The merge refuses shards whose headers differ
// other than in K, a missing or repeated K, and a duel played twice or never.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/balance/BalanceStats.h"

// What a shard's outcomes depend on; two shards of one run have the same
// header but for `shard`.
struct ShardHeader {
    std::string build;   // fingerprint of the program that played (BuildFingerprint)
    std::string assets;  // fingerprint of the assets folder (AssetsFingerprint)
    std::uint32_t seed = 0;
    std::vector<int> levels;
    int duels = 0;
    std::vector<std::string> skills;
    float maxSeconds = 0.0f;
    float firstShotDelay = 0.0f;
    std::string target;  // as given on the command line (empty: the shipped curve)
    int shard = 0;       // K, from 1
    int shards = 0;      // N
};

// FNV-1a of the running program's file, in hex: two builds that differ in a
// byte play as different programs. Empty when the file cannot be read.
std::string BuildFingerprint();

// FNV-1a over arena.json and every levels/*.json of `assetsDir` (names and
// bytes, in name order), in hex.
std::string AssetsFingerprint(const std::string& assetsDir);

// "K/N" with 1 <= K <= N <= 100000. False with a one-line message naming
// --shard otherwise.
bool ParseShard(std::string_view text, int& shard, int& shards, std::string& error);

// The header and the outcomes as a shard file's text, and back. ReadShard
// fails with a one-line message naming the file and the line.
std::string ShardText(const ShardHeader& header, const std::vector<DuelOutcome>& outcomes);
bool ReadShard(const std::string& path, ShardHeader& header, std::vector<DuelOutcome>& outcomes,
               std::string& error);

// File name of shard K of N: "shard-K-of-N.txt".
std::string ShardFileName(int shard, int shards);

// Checks that `headers` are the shards 1..N of one run, each once, and that
// `outcomes` (all shards' together) hold every duel of its plan once; then
// puts the outcomes in plan order. False with a one-line message naming the
// first shard that does not fit.
bool CombineShards(const std::vector<std::string>& paths, const std::vector<ShardHeader>& headers,
                   std::vector<DuelOutcome>& outcomes, std::string& error);

// Reads every shard file of `dirs` (each must hold at least one) and combines
// them as above; `paths` names the files read, in the order of `headers`.
bool ReadShardFolders(const std::vector<std::string>& dirs, std::vector<std::string>& paths,
                      std::vector<ShardHeader>& headers, std::vector<DuelOutcome>& outcomes,
                      std::string& error);

// `paintduel balance merge DIR... [--out DIR]` (argv[0] is "merge"): returns
// the exit code (0 done, 2 bad or unmatched shards, 1 an output file).
int RunBalanceMerge(int argc, char** argv);
