#include "tools/balance/BalanceStats.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

Interval WilsonInterval(int successes, int trials, double z) {
    if (trials <= 0) return {0.0, 1.0};
    const double n = trials;
    const double p = static_cast<double>(successes) / n;
    const double z2 = z * z;
    const double denominator = 1.0 + z2 / n;
    const double centre = (p + z2 / (2.0 * n)) / denominator;
    const double half = z * std::sqrt(p * (1.0 - p) / n + z2 / (4.0 * n * n)) / denominator;
    return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

double Percentile(std::vector<double> values, double q) {
    if (values.empty()) return std::numeric_limits<double>::quiet_NaN();
    std::sort(values.begin(), values.end());
    const double rank = std::clamp(q, 0.0, 1.0) * static_cast<double>(values.size() - 1);
    const std::size_t below = static_cast<std::size_t>(std::floor(rank));
    const std::size_t above = std::min(below + 1, values.size() - 1);
    const double t = rank - static_cast<double>(below);
    return values[below] + (values[above] - values[below]) * t;
}

std::uint64_t FoldDuelHashes(const std::vector<std::uint64_t>& hashes) {
    std::uint64_t h = 1469598103934665603ull;
    for (std::uint64_t v : hashes)
        for (int i = 0; i < 8; ++i) {
            h ^= (v >> (i * 8)) & 0xffu;
            h *= 1099511628211ull;
        }
    return h;
}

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
            std::vector<double> lengths;
            for (const DuelOutcome* d : mine) {
                if (!d->finished) ++r.unfinished;
                if (d->finished && d->botWon) ++r.wins;
                lengths.push_back(d->seconds);
                for (int side = 0; side < 2; ++side) {
                    r.shots[side] += d->shots[side];
                    r.spawned[side] += d->spawned[side];
                    r.health[side] += d->health[side];
                }
            }
            if (r.duels > 0) {
                r.winRate = static_cast<double>(r.wins) / r.duels;
                for (int side = 0; side < 2; ++side) {
                    r.shots[side] /= r.duels;
                    r.spawned[side] /= r.duels;
                    r.health[side] /= r.duels;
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
        if (out.empty() || r.skill != skill) {
            skill = r.skill;
            if (!out.empty()) out += '\n';
            out += fmt::format("bot skill {}\n", skill);
            out += fmt::format("{:>5}  {:>6}  {:>5}  {:>15}  {:>20}  {:>11}  {:>11}  {:>9}\n",
                               "level", "duels", "win%", "95% interval", "length s p10/50/90",
                               "shots b/c", "stickmen b/c", "health b/c");
        }
        std::string length =
            fmt::format("{:.1f} / {:.1f} / {:.1f}", r.lengthP10, r.lengthMedian, r.lengthP90);
        out += fmt::format(
            "{:>5}  {:>6}  {:>5.1f}  {:>15}  {:>20}  {:>11}  {:>11}  {:>9}", r.level, r.duels,
            100.0 * r.winRate,
            fmt::format("[{:.1f}, {:.1f}]", 100.0 * r.interval.low, 100.0 * r.interval.high),
            length, fmt::format("{:.1f}/{:.1f}", r.shots[0], r.shots[1]),
            fmt::format("{:.1f}/{:.1f}", r.spawned[0], r.spawned[1]),
            fmt::format("{:.1f}/{:.1f}", r.health[0], r.health[1]));
        if (r.unfinished > 0) out += fmt::format("  ({} unfinished)", r.unfinished);
        out += '\n';
    }
    return out;
}
