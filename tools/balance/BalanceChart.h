#pragma once
// The simulator's files: the table as CSV (balance.csv), every duel as CSV
// (duels.csv) and a chart (balance.png): the bot's win rate per level with
// its 95% interval, one line per skill, over the duel length per level
// (median with the 10th to 90th percentile span).

#include <string>
#include <vector>

#include "tools/balance/BalanceStats.h"

// The table as CSV with a header line; fractions as fractions (0.85).
std::string BalanceCsv(const std::vector<BalanceRow>& rows);
// One line per duel in plan order, the skill by name.
std::string DuelsCsv(const std::vector<DuelOutcome>& duels, const std::vector<std::string>& skills);

// Draws the chart into a PNG file (through PLplot's cairo driver, in a child
// process), with `target` as a dashed line in its band when it covers a level
// of its skill's rows. False with a one-line message when the file cannot be
// written or the library fails; this process goes on either way.
bool WriteBalanceChart(const std::string& path, const std::vector<BalanceRow>& rows,
                       const BalanceTarget& target, std::string& error);

// Creates `dir` when missing and checks that files can be made there and
// that none of balance.csv, duels.csv and balance.png is something else than
// a file. The simulator asks before its first duel.
bool PrepareBalanceFolder(const std::string& dir, std::string& error);

// Writes balance.csv, duels.csv and balance.png into `dir` (prepared as
// above): all three are written to temporary files first and renamed over
// the old ones only when all three succeeded, so a failure leaves the old
// files as they were.
bool WriteBalanceFiles(const std::string& dir, const std::vector<BalanceRow>& rows,
                       const std::vector<DuelOutcome>& duels,
                       const std::vector<std::string>& skills, const BalanceTarget& target,
                       std::string& error);
