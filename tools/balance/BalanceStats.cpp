/*
 * Turns raw duel outcomes into the figures and text the balance tools report, and builds the
 * target curves those figures are compared with. Summarise groups the outcomes by skill and level,
 * then calls Percentile for the duel lengths and WilsonInterval for the win rate.
 * FormatBalanceTable prints the resulting rows. ParseTarget and ShippedTarget both yield a
 * BalanceTarget, one from command-line text and one from fixed numbers, which At then looks up by
 * level. The functions share no state.
 */
#include "tools/balance/BalanceStats.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include <fmt/format.h>

// Unlike the plain p ± z·sqrt(p(1-p)/n), this interval keeps a width when every trial or none
// succeeds. 50 of 100 gives about [0.404, 0.596], and 0 of 10 gives about [0, 0.278].
Interval WilsonInterval(int successes, int trials, double z) {
    if (trials <= 0) return {0.0, 1.0};
    const double n = trials;
    const double p = static_cast<double>(successes) / n;
    const double z2 = z * z;
    const double denominator = 1.0 + z2 / n;
    const double centre = (p + z2 / (2.0 * n)) / denominator;
    const double half = z * std::sqrt(p * (1.0 - p) / n + z2 / (4.0 * n * n)) / denominator;
    // At 0 or n successes one end lies exactly on 0 or 1, so the clamps take off what rounding may
    // push past it.
    return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

// Takes the values by copy because it sorts them; the caller's order stays as it was.
double Percentile(std::vector<double> values, double q) {
    if (values.empty()) return std::numeric_limits<double>::quiet_NaN();
    std::sort(values.begin(), values.end());
    // Ranks run from 0 to size - 1. Four values at q = 0.5 give rank 1.5, halfway between the
    // second and the third.
    const double rank = std::clamp(q, 0.0, 1.0) * static_cast<double>(values.size() - 1);
    const std::size_t below = static_cast<std::size_t>(std::floor(rank));
    // At q = 1 the lower rank is already the last element, so the upper one must stop there too.
    const std::size_t above = std::min(below + 1, values.size() - 1);
    const double t = rank - static_cast<double>(below);
    return values[below] + (values[above] - values[below]) * t;
}

std::uint64_t FoldDuelHashes(const std::vector<std::uint64_t>& hashes) {
    // An empty list returns this starting value unchanged.
    std::uint64_t h = 1469598103934665603ull;
    for (std::uint64_t v : hashes)
        for (int i = 0; i < 8; ++i) {
            // Shifting takes the low byte first whatever the machine's byte order, so folds made
            // on different machines can be compared.
            h ^= (v >> (i * 8)) & 0xffu;
            h *= 1099511628211ull;
        }
    return h;
}

// Scans all duels once per row. A duel whose skill index or level is not in the lists lands in no
// row, and a pair without duels still gets a row, with win rate 0 and interval [0, 1].
std::vector<BalanceRow> Summarise(const std::vector<DuelOutcome>& duels,
                                  const std::vector<std::string>& skills,
                                  const std::vector<int>& levels) {
    std::vector<BalanceRow> rows;
    for (std::size_t s = 0; s < skills.size(); ++s) {
        for (int level : levels) {
            // The plan's order, not the arrival order, so the sums (and the
            // printed means) do not depend on how many workers ran.
            std::vector<const DuelOutcome*> mine;
            for (const DuelOutcome& d : duels)
                if (d.skill == static_cast<std::int32_t>(s) && d.level == level) mine.push_back(&d);
            std::sort(mine.begin(), mine.end(), [](const DuelOutcome* a, const DuelOutcome* b) {
                return a->index < b->index;
            });
            BalanceRow r;
            r.skill = skills[s];
            r.level = level;
            r.duels = static_cast<int>(mine.size());
            // An unfinished duel is a loss for the bot, but it has no length,
            // shots or health of a finished duel: the figures are of the
            // finished ones only.
            std::vector<double> lengths;
            for (const DuelOutcome* d : mine) {
                if (!d->finished) {
                    ++r.unfinished;
                    continue;
                }
                if (d->botWon) ++r.wins;
                lengths.push_back(d->seconds);
                for (int side = 0; side < 2; ++side) {
                    r.shots[side] += d->shots[side];
                    r.spawned[side] += d->spawned[side];
                    r.health[side] += d->health[side];
                }
            }
            // Wins are divided by all duels, the means below by the finished ones. With 10 duels,
            // 2 unfinished and 6 won, the win rate is 0.6 but the shots are divided by 8.
            if (r.duels > 0) r.winRate = static_cast<double>(r.wins) / r.duels;
            const int finished = r.duels - r.unfinished;
            if (finished > 0) {
                for (int side = 0; side < 2; ++side) {
                    r.shots[side] /= finished;
                    r.spawned[side] /= finished;
                    r.health[side] /= finished;
                }
                r.lengthP10 = Percentile(lengths, 0.1);
                r.lengthMedian = Percentile(lengths, 0.5);
                r.lengthP90 = Percentile(lengths, 0.9);
            }
            r.interval = WilsonInterval(r.wins, r.duels);
            rows.push_back(r);
        }
    }
    return rows;
}

std::string FormatBalanceTable(const std::vector<BalanceRow>& rows) {
    std::string out;
    std::string skill;
    for (const BalanceRow& r : rows) {
        // A new block starts whenever the skill differs from the previous row's, so rows of one
        // skill must be adjacent, as Summarise returns them.
        if (out.empty() || r.skill != skill) {
            skill = r.skill;
            if (!out.empty()) out += '\n';
            out += fmt::format("bot skill {}\n", skill);
            out += fmt::format("{:>5}  {:>6}  {:>5}  {:>15}  {:>20}  {:>11}  {:>11}  {:>9}\n",
                               "level", "duels", "win%", "95% interval", "length s p10/50/90",
                               "shots b/c", "stickmen b/c", "health b/c");
        }
        // Also true for a row without any duels, where both counts are 0.
        const bool none = r.duels == r.unfinished;  // no length nor means to show
        auto pair = [&](const double(&v)[2]) {
            return none ? std::string("-") : fmt::format("{:.1f}/{:.1f}", v[0], v[1]);
        };
        const std::string length = none ? std::string("-")
                                        : fmt::format("{:.1f} / {:.1f} / {:.1f}", r.lengthP10,
                                                      r.lengthMedian, r.lengthP90);
        out += fmt::format(
            "{:>5}  {:>6}  {:>5.1f}  {:>15}  {:>20}  {:>11}  {:>11}  {:>9}", r.level, r.duels,
            100.0 * r.winRate,
            fmt::format("[{:.1f}, {:.1f}]", 100.0 * r.interval.low, 100.0 * r.interval.high),
            length, pair(r.shots), pair(r.spawned), pair(r.health));
        if (r.unfinished > 0)
            out += fmt::format("  ({} unfinished, not in the means)", r.unfinished);
        out += '\n';
    }
    return out;
}

// Leaves `winRate` untouched when the level is not on the curve.
bool BalanceTarget::At(int level, double& winRate) const {
    for (const auto& [l, rate] : winRates)
        if (l == level) {
            winRate = rate;
            return true;
        }
    return false;
}

BalanceTarget ShippedTarget(const std::vector<int>& levels) {
    BalanceTarget t;
    t.skill = "casual";
    for (int level : levels) {
        if (level == 1) t.winRates.push_back({1, 0.97});
        // Level 5 gets 0.78 - 3 * 0.43 / 6 = 0.565. Levels above 8 get no entry, so the curve may
        // come out shorter than `levels`, or empty.
        if (level >= 2 && level <= 8) t.winRates.push_back({level, 0.78 - (level - 2) * 0.43 / 6});
    }
    return t;
}

namespace {

bool ParsePercent(std::string_view text, double& out) {
    const char* end = text.data() + text.size();
    auto [at, ec] = std::from_chars(text.data(), end, out);
    // Requiring the parse to stop at the end refuses trailing text such as "85%", and the range
    // test also refuses "nan" and "inf", which from_chars accepts.
    return !text.empty() && ec == std::errc() && at == end && out >= 0.0 && out <= 100.0;
}

}  // namespace

// Assigns `out` only on success. The skill is any text before the colon; whether a bot of that
// name exists is for the caller to check.
bool ParseTarget(std::string_view text, const std::vector<int>& levels, BalanceTarget& out,
                 std::string& error) {
    auto bad = [&](const std::string& why) {
        error = "--target: " + why + ", got \"" + std::string(text) + "\"";
        return false;
    };
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0 || levels.empty())
        return bad("expected SKILL:FROM-TO or SKILL:P1,P2,... in percent");
    BalanceTarget t;
    t.skill = std::string(text.substr(0, colon));
    const std::string_view curve = text.substr(colon + 1);
    std::vector<double> values;
    const std::size_t dash = curve.find('-');
    // A dash means a line only when there is no comma; anything else is read as a list, so a
    // single percentage is a list of one.
    if (curve.find(',') == std::string_view::npos && dash != std::string_view::npos) {
        double from = 0.0, to = 0.0;
        if (!ParsePercent(curve.substr(0, dash), from) || !ParsePercent(curve.substr(dash + 1), to))
            return bad("expected two percentages 0 to 100 like casual:85-35");
        const int first = levels.front(), last = levels.back();
        // Interpolates by level number, not by place in the list: 85-35 over levels 1, 2 and 5
        // gives 85, 72.5 and 35. A single level takes the first percentage, which also avoids
        // dividing by zero.
        for (int level : levels)
            values.push_back(last == first ? from
                                           : from + (to - from) * (level - first) / (last - first));
    } else {
        // A trailing or doubled comma yields an empty piece, which ParsePercent refuses.
        std::size_t start = 0;
        for (;;) {
            const std::size_t comma = curve.find(',', start);
            double v = 0.0;
            if (!ParsePercent(
                    curve.substr(start, comma == std::string_view::npos ? std::string_view::npos
                                                                        : comma - start),
                    v))
                return bad("expected percentages 0 to 100 like casual:97,78,71");
            values.push_back(v);
            if (comma == std::string_view::npos) break;
            start = comma + 1;
        }
        if (values.size() != levels.size())
            return bad("expected one percentage per level played (" +
                       std::to_string(levels.size()) + ")");
    }
    for (std::size_t i = 0; i < levels.size(); ++i)
        t.winRates.push_back({levels[i], values[i] / 100.0});
    out = t;
    return true;
}
