#include "tools/balance/BalanceChart.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <system_error>

#include <fmt/format.h>

#include "engine/runtime/Paths.h"
#include "tools/balance/PlplotLibrary.h"

namespace fs = std::filesystem;

std::string BalanceCsv(const std::vector<BalanceRow>& rows) {
    std::string out =
        "skill,level,duels,bot_wins,unfinished,win_rate,win_rate_low95,win_rate_high95,"
        "length_p10_s,length_median_s,length_p90_s,shots_bot,shots_computer,stickmen_bot,"
        "stickmen_computer,health_bot,health_computer\n";
    for (const BalanceRow& r : rows)
        out += fmt::format(
            "{},{},{},{},{},{:.4f},{:.4f},{:.4f},{:.2f},{:.2f},{:.2f},{:.3f},{:.3f},{:.3f},{:.3f},"
            "{:.3f},{:.3f}\n",
            r.skill, r.level, r.duels, r.wins, r.unfinished, r.winRate, r.interval.low,
            r.interval.high, r.lengthP10, r.lengthMedian, r.lengthP90, r.shots[0], r.shots[1],
            r.spawned[0], r.spawned[1], r.health[0], r.health[1]);
    return out;
}

std::string DuelsCsv(const std::vector<DuelOutcome>& duels,
                     const std::vector<std::string>& skills) {
    std::string out =
        "duel,level,skill,seed,finished,bot_won,seconds,shots_bot,shots_computer,stickmen_bot,"
        "stickmen_computer,health_bot,health_computer\n";
    std::vector<const DuelOutcome*> ordered;
    for (const DuelOutcome& d : duels) ordered.push_back(&d);
    std::sort(ordered.begin(), ordered.end(),
              [](const DuelOutcome* a, const DuelOutcome* b) { return a->index < b->index; });
    for (const DuelOutcome* d : ordered) {
        const std::size_t s = static_cast<std::size_t>(d->skill);
        out += fmt::format("{},{},{},{},{},{},{:.2f},{},{},{},{},{},{}\n", d->index, d->level,
                           s < skills.size() ? skills[s] : std::to_string(d->skill), d->seed,
                           int(d->finished), int(d->botWon), d->seconds, d->shots[0], d->shots[1],
                           d->spawned[0], d->spawned[1], d->health[0], d->health[1]);
    }
    return out;
}

namespace {

struct Rgb {
    int r, g, b;
};

// Colour of a skill's line; the named skills keep theirs from chart to chart.
Rgb SkillColour(const std::string& skill, std::size_t order) {
    if (skill == "novice") return {230, 120, 30};
    if (skill == "casual") return {40, 100, 200};
    if (skill == "expert") return {30, 150, 70};
    if (skill == "default") return {110, 110, 110};
    static const Rgb others[] = {{170, 50, 160}, {190, 40, 40}, {60, 170, 190}};
    return others[order % 3];
}

// One chart panel: the viewport's bottom and top (fractions of the page), the
// y range and its tick spacing (0: chosen by PLplot; grid lines at half of it)
// with `ySub` minor ticks, the labels, and for each row its value and the span
// drawn around it.
struct Panel {
    PLFLT bottom, top;
    PLFLT yMax, yTick;
    PLINT ySub;
    const char* xLabel;
    const char* yLabel;
    const char* title;
    struct Point {
        PLFLT value, low, high;
    };
    Point (*point)(const BalanceRow&);
};

// Draws `panel` over levels [x0, x1]: a grid, the axes, and per skill (in
// colour slot 3 + its index, nudged sideways by `offset`) a line through the
// values with the spans as error bars.
template <class Offset>
void DrawPanel(const Panel& panel, double x0, double x1, const std::vector<BalanceRow>& rows,
               const std::vector<std::string>& skills, const Offset& offset) {
    Plplot().c_plcol0(1);
    Plplot().c_plwidth(1.0);
    Plplot().c_plvpor(0.12, 0.95, panel.bottom, panel.top);
    Plplot().c_plwind(x0, x1, 0.0, panel.yMax);
    Plplot().c_plcol0(2);
    Plplot().c_plwidth(0.5);
    Plplot().c_plbox("g", 1.0, 0, "g", panel.yTick / 2, 0);
    Plplot().c_plcol0(1);
    Plplot().c_plwidth(1.0);
    Plplot().c_plbox("bcnt", 1.0, 0, "bcnstv", panel.yTick, panel.ySub);
    Plplot().c_pllab(panel.xLabel, panel.yLabel, panel.title);
    for (std::size_t s = 0; s < skills.size(); ++s) {
        std::vector<PLFLT> x, y, lo, hi;
        for (const BalanceRow& r : rows) {
            if (r.skill != skills[s]) continue;
            const Panel::Point p = panel.point(r);
            x.push_back(r.level + offset(s));
            y.push_back(p.value);
            lo.push_back(p.low);
            hi.push_back(p.high);
        }
        Plplot().c_plcol0(static_cast<PLINT>(3 + s));
        Plplot().c_plwidth(2.5);
        Plplot().c_plline(static_cast<PLINT>(x.size()), x.data(), y.data());
        Plplot().c_plwidth(1.5);
        Plplot().c_plerry(static_cast<PLINT>(x.size()), x.data(), lo.data(), hi.data());
        Plplot().c_plpoin(static_cast<PLINT>(x.size()), x.data(), y.data(), 17);
    }
}

}  // namespace

bool WriteBalanceChart(const std::string& path, const std::vector<BalanceRow>& rows,
                       std::string& error) {
    std::vector<std::string> skills;
    std::vector<int> levels;
    for (const BalanceRow& r : rows) {
        if (std::find(skills.begin(), skills.end(), r.skill) == skills.end())
            skills.push_back(r.skill);
        if (std::find(levels.begin(), levels.end(), r.level) == levels.end())
            levels.push_back(r.level);
    }
    if (rows.empty()) {
        error = path + ": nothing to draw";
        return false;
    }
    const auto [minLevel, maxLevel] = std::minmax_element(levels.begin(), levels.end());
    const double x0 = *minLevel - 0.5, x1 = *maxLevel + 0.5;
    double maxLength = 1.0;
    for (const BalanceRow& r : rows) maxLength = std::max(maxLength, r.lengthP90);
    maxLength *= 1.1;

    // PLplot reports a file it cannot open by exiting; check the folder first.
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty() && !fs::is_directory(parent)) {
        error = path + ": folder does not exist";
        return false;
    }

    std::string missing;
    if (!PlplotLibrary::Open(missing)) {
        error = path + ": " + missing;
        return false;
    }
    PLINT stream = 0;
    Plplot().c_plmkstrm(&stream);
    Plplot().c_plsdev("pngcairo");
    Plplot().c_plsfnam(path.c_str());
    Plplot().c_plsetopt("geometry", "1000x1100");
    Plplot().c_plscolbg(255, 255, 255);
    Plplot().c_plscol0(1, 0, 0, 0);        // axes and text
    Plplot().c_plscol0(2, 150, 150, 150);  // grid
    Plplot().c_plinit();
    Plplot().c_pladv(0);
    Plplot().c_plschr(0.0, 0.9);

    // Colour map slots 3.. hold the skills.
    for (std::size_t s = 0; s < skills.size(); ++s) {
        Rgb c = SkillColour(skills[s], s);
        Plplot().c_plscol0(static_cast<PLINT>(3 + s), c.r, c.g, c.b);
    }
    const double spread = skills.size() > 1 ? 0.18 / (skills.size() - 1) : 0.0;
    auto offset = [&](std::size_t s) {
        return (static_cast<double>(s) - (skills.size() - 1) / 2.0) * spread;
    };

    // Top: win rate with the 95% interval.
    const Panel winRate{
        0.5,
        0.92,
        104.0,
        20.0,
        2,
        "",
        "bot wins (%)",
        "Bot win rate per level (95% Wilson interval)",
        [](const BalanceRow& r) {
            return Panel::Point{100.0 * r.winRate, 100.0 * r.interval.low, 100.0 * r.interval.high};
        }};
    DrawPanel(winRate, x0, x1, rows, skills, offset);

    // The legend, one entry per skill.
    {
        const PLINT n = static_cast<PLINT>(skills.size());
        std::vector<PLINT> opts(n, PL_LEGEND_LINE), textColours(n, 1), lineColours(n), styles(n, 1);
        std::vector<PLFLT> widths(n, 2.5);
        std::vector<const char*> texts(n);
        for (PLINT i = 0; i < n; ++i) {
            lineColours[i] = 3 + i;
            texts[i] = skills[i].c_str();
        }
        PLFLT w = 0, h = 0;
        Plplot().c_pllegend(&w, &h, PL_LEGEND_BACKGROUND | PL_LEGEND_BOUNDING_BOX,
                            PL_POSITION_BOTTOM | PL_POSITION_OUTSIDE, 0.0, 0.12, 0.06, 0, 1, 1, 1,
                            n, n, opts.data(), 1.0, 1.0, 2.0, 1.0, textColours.data(), texts.data(),
                            nullptr, nullptr, nullptr, nullptr, lineColours.data(), styles.data(),
                            widths.data(), nullptr, nullptr, nullptr, nullptr);
    }

    // Bottom: duel length, median with the 10th to 90th percentile span.
    const Panel length{0.07,
                       0.34,
                       maxLength,
                       0.0,
                       0,
                       "level",
                       "seconds",
                       "Duel length (median, 10th to 90th percentile)",
                       [](const BalanceRow& r) {
                           return Panel::Point{r.lengthMedian, r.lengthP10, r.lengthP90};
                       }};
    DrawPanel(length, x0, x1, rows, skills, offset);
    Plplot().c_plend1();

    std::error_code ec;
    if (!fs::is_regular_file(path, ec) || fs::file_size(path, ec) == 0) {
        error = path + ": the chart could not be written";
        return false;
    }
    return true;
}

bool WriteBalanceFiles(const std::string& dir, const std::vector<BalanceRow>& rows,
                       const std::vector<DuelOutcome>& duels,
                       const std::vector<std::string>& skills, std::string& error) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir)) {
        error = dir + ": cannot create the folder" + (ec ? ": " + ec.message() : std::string());
        return false;
    }
    const fs::path base(dir);
    for (const auto& [name, text] :
         {std::pair<const char*, std::string>{"balance.csv", BalanceCsv(rows)},
          std::pair<const char*, std::string>{"duels.csv", DuelsCsv(duels, skills)}}) {
        if (!engine::WriteFileAtomic(base / name, text)) {
            error = (base / name).string() + ": cannot write: " + std::strerror(errno);
            return false;
        }
    }
    // The chart is drawn beside its final name and moved over it when whole.
    const fs::path chart = base / "balance.png";
    const fs::path partial = base / ".balance.png.partial";
    if (!WriteBalanceChart(partial.string(), rows, error)) {
        fs::remove(partial, ec);
        return false;
    }
    fs::rename(partial, chart, ec);
    if (ec) {
        error = chart.string() + ": cannot write: " + ec.message();
        fs::remove(partial, ec);
        return false;
    }
    return true;
}
