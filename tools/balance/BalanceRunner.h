#pragma once
// The balance simulator: seeded duels of the autoplay bot against the
// computer, per level and bot skill, played by worker processes.
//
// Each worker is forked once, after the assets are loaded and one duel has
// been played in the simulator's own process (once per process: what the
// game builds on first use is then shared by the workers rather than built
// again in each), and plays many duels; every duel builds a fresh scene and
// resets the engine's process-wide state (the shared random source, the
// clock, input, the settings store, the analytics records), so the Nth duel
// of a worker plays exactly the game a fresh process plays (the tests compare
// their per-second state hashes). A duel's seed comes from the run's seed,
// its level and its number only; the table therefore does not depend on
// --jobs nor on which worker played what.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/arena/ArenaConfig.h"
#include "app/players/AutoplayBot.h"
#include "tools/balance/BalanceOptions.h"
#include "tools/balance/BalanceStats.h"

struct LevelObject;

// The assets every duel plays with, loaded and checked once.
struct BalanceAssets {
    ArenaConfig config;
    std::vector<std::shared_ptr<const LevelObject>> levels;
};

// Loads arena.json and levels/ from `assetsDir` (empty: the engine's
// default folder). False with a one-line message naming file and field.
bool LoadBalanceAssets(const std::string& assetsDir, BalanceAssets& out, std::string& error);

struct DuelSpec {
    std::uint32_t index = 0;
    int level = 0;  // 1 = the first authored level
    int skill = 0;  // index into the run's skills
    std::uint32_t seed = 0;
    int difficultyStep = 0;  // the adaptive difficulty's step the computer plays at
};

// Seed of duel number `duel` of `level`. Every skill plays the same duels
// (the same seeds), which narrows the comparison between skills.
std::uint32_t DuelSeed(std::uint32_t runSeed, int level, int duel);

// Level by level, then skill by skill, then duel by duel.
std::vector<DuelSpec> PlanDuels(const std::vector<int>& levels, std::size_t skills, int duels,
                                std::uint32_t runSeed);

// Plays one duel in this process: the stored level counter (kept in memory)
// points at the level, the shared random source takes the duel's seed and
// the bot its own seed derived from it, as in a headless autoplay run with
// --seed. Stops after `maxSeconds` of game time without a winner.
DuelOutcome PlayDuel(const BalanceAssets& assets, const DuelSpec& duel, const BotSkill& skill,
                     float maxSeconds);

// Plays the plan with `jobs` worker processes (at most one per duel), which
// take the duels in plan order from a queue they share; `onDone` runs in this
// process after each duel with the number done so far, and `out` holds the
// outcomes in plan order (the entries' `index` must ascend, as PlanDuels
// makes them and a shard's share of them keeps them). On a worker that fails (a crash, a signal)
// the rest of the plan is not started and the message names the duel and its
// seed. The first call in a process plays the plan's first duel in this
// process before it forks the workers (the warm-up above); a crash there
// ends this process after a line that names that duel and its seed.
bool RunDuels(const BalanceAssets& assets, const std::vector<DuelSpec>& plan,
              const std::vector<BotSkill>& skills, int jobs, float maxSeconds,
              const std::function<void(const DuelOutcome&, std::size_t done)>& onDone,
              std::vector<DuelOutcome>& out, std::string& error);

// The cores this process may run on (a taskset or a container's limit), not
// every core the machine has: the default number of workers.
int UsableCores();

// Prints the table of `duels` (the whole plan of `o`'s levels, skills and
// duels, in plan order) and, with `o.outDir`, writes its files there with
// `target` on the chart. Returns the exit code (1 when a file failed).
int ReportBalance(const BalanceOptions& o, const std::vector<DuelOutcome>& duels,
                  const BalanceTarget& target);

// Per level and skill, the share of `sessions` players who pass the level
// within three tries, with adaptive difficulty and without. A session
// starts on the level with a clean record (step 0, no losses): tries 1 and 2
// play at step 0; after two losses the third plays at step 1 with it, at
// step 0 without. Try t of session i plays the seed DuelSeed(runSeed, level,
// 3 i + t).
struct AdaptiveRow {
    std::string skill;
    int level = 0;
    int sessions = 0;
    int passedFirst = 0, passedSecond = 0;  // on the first try; on the second
    int passedThirdWithout = 0, passedThirdWith = 0;
};
bool RunAdaptiveSessions(const BalanceAssets& assets, const std::vector<int>& levels,
                         const std::vector<BotSkill>& skills, int sessions, std::uint32_t runSeed,
                         int jobs, float maxSeconds, std::vector<AdaptiveRow>& out,
                         std::string& error);
std::string FormatAdaptiveTable(const std::vector<AdaptiveRow>& rows);

// `paintduel balance ...` (argv[0] is "balance"), and `paintduel balance
// merge ...` (BalanceShard.h): returns the exit code (0 done, 2 bad values or
// assets, 1 a failed duel or output file).
int RunBalance(int argc, char** argv);
