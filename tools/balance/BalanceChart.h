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

// Draws the chart into a PNG file (through PLplot's cairo driver). False with
// a message when the file cannot be written.
bool WriteBalanceChart(const std::string& path, const std::vector<BalanceRow>& rows,
                       std::string& error);

// Creates `dir` when missing and writes balance.csv, duels.csv and
// balance.png there, each replaced whole (never left half-written).
bool WriteBalanceFiles(const std::string& dir, const std::vector<BalanceRow>& rows,
                       const std::vector<DuelOutcome>& duels,
                       const std::vector<std::string>& skills, std::string& error);
