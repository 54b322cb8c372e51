#pragma once
// What the balance simulator keeps of each duel, and the figures it reports
// per level and bot skill: the bot's win rate with a 95% Wilson score
// interval, the duel length's 10th, 50th and 90th percentiles, and the means
// of shots, stickmen won over and health left for each side.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One duel's result. Plain data of fixed size: a worker process sends it to
// the simulator as raw bytes through a pipe.
struct DuelOutcome {
    std::uint32_t index = 0;    // position in the simulator's plan
    std::int32_t level = 0;     // as the player sees it (1 = the first level)
    std::int32_t skill = 0;     // index into the simulated skills
    std::uint32_t seed = 0;     // of the shared random source
    std::uint8_t finished = 0;  // 0: stopped at the time limit without a winner
    std::uint8_t botWon = 0;
    float seconds = 0.0f;  // from the start tap to the result (the limit when unfinished)
    // [0] the bot (the player's side), [1] the computer.
    std::int32_t shots[2] = {0, 0};
    std::int32_t spawned[2] = {0, 0};  // stickmen that joined each side
    std::int32_t health[2] = {0, 0};   // left at the end
    // The duel's per-second state hashes (DuelReport::hashes()) folded in
    // order: two duels with the same fold played the same game.
    std::uint64_t hash = 0;
};

// Folds a duel's per-second state hashes in order (FNV-1a over their bytes).
std::uint64_t FoldDuelHashes(const std::vector<std::uint64_t>& hashes);

struct Interval {
    double low = 0.0;
    double high = 0.0;
};

// Wilson score interval of `successes` out of `trials` for a normal quantile
// `z` (1.96 for 95%). [0, 1] when there are no trials.
Interval WilsonInterval(int successes, int trials, double z = 1.959963984540054);

// The q-quantile (0 <= q <= 1) of `values`, interpolated linearly between
// the closest ranks (so the median of an even count is the mean of the two
// middle values). NaN for no values.
double Percentile(std::vector<double> values, double q);

// One line of the table: a level played by one skill.
struct BalanceRow {
    std::string skill;
    int level = 0;
    int duels = 0;
    int wins = 0;
    int unfinished = 0;
    double winRate = 0.0;
    Interval interval;
    // Of the finished duels only (0 when none finished): seconds, and means
    // with [0] the bot, [1] the computer.
    double lengthP10 = 0.0, lengthMedian = 0.0, lengthP90 = 0.0;
    double shots[2] = {0.0, 0.0};
    double spawned[2] = {0.0, 0.0};
    double health[2] = {0.0, 0.0};
};

// Rows for every skill (outer, in the given order) and level (inner, in the
// given order) from the duels, whatever order they arrive in. An unfinished
// duel counts as a loss for the bot in the win rate and is left out of the
// lengths and means (`unfinished` says how many).
std::vector<BalanceRow> Summarise(const std::vector<DuelOutcome>& duels,
                                  const std::vector<std::string>& skills,
                                  const std::vector<int>& levels);

// A win rate a skill should reach per level: the curve a chart draws as its
// target line and `paintduel tune` fits the levels to.
struct BalanceTarget {
    std::string skill;
    std::vector<std::pair<int, double>> winRates;  // (level, fraction), ascending levels

    bool empty() const { return winRates.empty(); }
    // The target of `level`; false when the curve has none there.
    bool At(int level, double& winRate) const;
};

// The curve docs/balance.md states for the shipped levels: `casual` wins at
// least 97% of the first level (the tutorial), about 78% of level 2, falling
// evenly to 35% on level 8. Only the levels of `levels` that it covers.
BalanceTarget ShippedTarget(const std::vector<int>& levels);

// "casual:78-35" (a straight line from the first to the last of `levels`)
// or "casual:97,78,71" (one percentage per level of `levels`, in order).
// False with a one-line message naming --target on anything else.
bool ParseTarget(std::string_view text, const std::vector<int>& levels, BalanceTarget& out,
                 std::string& error);

// The table printed by the simulator, one block per skill.
std::string FormatBalanceTable(const std::vector<BalanceRow>& rows);
