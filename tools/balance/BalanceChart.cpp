#include "tools/balance/BalanceChart.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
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
    for (const BalanceRow& r : rows) {
        out += fmt::format("{},{},{},{},{},{:.4f},{:.4f},{:.4f}", r.skill, r.level, r.duels, r.wins,
                           r.unfinished, r.winRate, r.interval.low, r.interval.high);
        // Lengths and means are of finished duels: none finished, none given.
        if (r.duels == r.unfinished)
            out += ",,,,,,,,,\n";
        else
            out += fmt::format(",{:.2f},{:.2f},{:.2f},{:.3f},{:.3f},{:.3f},{:.3f},{:.3f},{:.3f}\n",
                               r.lengthP10, r.lengthMedian, r.lengthP90, r.shots[0], r.shots[1],
                               r.spawned[0], r.spawned[1], r.health[0], r.health[1]);
    }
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
        out += fmt::format("{},{},{},{},{},", d->index, d->level,
                           s < skills.size() ? skills[s] : std::to_string(d->skill), d->seed,
                           int(d->finished));
        // An unfinished duel has no winner, shots or health at an end: its
        // cells are left empty, only its time played is given.
        if (!d->finished)
            out += fmt::format(",{:.2f},,,,,,\n", d->seconds);
        else
            out += fmt::format("{},{:.2f},{},{},{},{},{},{}\n", int(d->botWon), d->seconds,
                               d->shots[0], d->shots[1], d->spawned[0], d->spawned[1], d->health[0],
                               d->health[1]);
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

// Colour map slots: 1 axes and text, 2 grid, 3 the target band, 4 the
// target line, 5.. the skills.
constexpr PLINT kBandColour = 3, kTargetColour = 4, kFirstSkillColour = 5;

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

// What the chart is drawn from: the skills in the rows' order, the x range
// (the levels with half a level either side) and the longest duel shown.
struct ChartFrame {
    std::vector<std::string> skills;
    double x0 = 0.0, x1 = 0.0;
    double maxLength = 1.0;
    // Sideways nudge of skill `s`'s points, so that their error bars do not
    // hide each other.
    double Offset(std::size_t s) const {
        const double spread = skills.size() > 1 ? 0.18 / (skills.size() - 1) : 0.0;
        return (static_cast<double>(s) - (skills.size() - 1) / 2.0) * spread;
    }
};

ChartFrame FrameOf(const std::vector<BalanceRow>& rows) {
    ChartFrame f;
    int minLevel = rows.front().level, maxLevel = rows.front().level;
    for (const BalanceRow& r : rows) {
        if (std::find(f.skills.begin(), f.skills.end(), r.skill) == f.skills.end())
            f.skills.push_back(r.skill);
        minLevel = std::min(minLevel, r.level);
        maxLevel = std::max(maxLevel, r.level);
        f.maxLength = std::max(f.maxLength, r.lengthP90);
    }
    f.x0 = minLevel - 0.5;
    f.x1 = maxLevel + 0.5;
    f.maxLength *= 1.1;
    return f;
}

// Opens a PLplot stream on `path` (a PNG of 1000 x 1100 pixels) with the
// colour map above.
void StartPage(const std::string& path, const ChartFrame& frame) {
    PLINT stream = 0;
    Plplot().c_plmkstrm(&stream);
    Plplot().c_plsdev("pngcairo");
    Plplot().c_plsfnam(path.c_str());
    Plplot().c_plsetopt("geometry", "1000x1100");
    Plplot().c_plscolbg(255, 255, 255);
    Plplot().c_plscol0(1, 0, 0, 0);
    Plplot().c_plscol0(2, 150, 150, 150);
    Plplot().c_plscol0(kBandColour, 222, 222, 222);
    Plplot().c_plscol0(kTargetColour, 60, 60, 60);
    for (std::size_t s = 0; s < frame.skills.size(); ++s) {
        Rgb c = SkillColour(frame.skills[s], s);
        Plplot().c_plscol0(static_cast<PLINT>(kFirstSkillColour + s), c.r, c.g, c.b);
    }
    Plplot().c_plinit();
    Plplot().c_pladv(0);
    Plplot().c_plschr(0.0, 0.9);
}

// The viewport, window, grid, axes and labels of `panel`.
void DrawAxes(const Panel& panel, const ChartFrame& frame) {
    Plplot().c_plcol0(1);
    Plplot().c_plwidth(1.0);
    Plplot().c_plvpor(0.12, 0.95, panel.bottom, panel.top);
    Plplot().c_plwind(frame.x0, frame.x1, 0.0, panel.yMax);
    Plplot().c_plcol0(2);
    Plplot().c_plwidth(0.5);
    Plplot().c_plbox("g", 1.0, 0, "g", panel.yTick / 2, 0);
    Plplot().c_plcol0(1);
    Plplot().c_plwidth(1.0);
    Plplot().c_plbox("bcnt", 1.0, 0, "bcnstv", panel.yTick, panel.ySub);
    Plplot().c_pllab(panel.xLabel, panel.yLabel, panel.title);
}

// Per skill a line through the panel's values with the spans as error bars.
void DrawSkills(const Panel& panel, const ChartFrame& frame, const std::vector<BalanceRow>& rows) {
    for (std::size_t s = 0; s < frame.skills.size(); ++s) {
        std::vector<PLFLT> x, y, lo, hi;
        for (const BalanceRow& r : rows) {
            if (r.skill != frame.skills[s]) continue;
            const Panel::Point p = panel.point(r);
            x.push_back(r.level + frame.Offset(s));
            y.push_back(p.value);
            lo.push_back(p.low);
            hi.push_back(p.high);
        }
        Plplot().c_plcol0(static_cast<PLINT>(kFirstSkillColour + s));
        Plplot().c_plwidth(2.5);
        Plplot().c_plline(static_cast<PLINT>(x.size()), x.data(), y.data());
        Plplot().c_plwidth(1.5);
        Plplot().c_plerry(static_cast<PLINT>(x.size()), x.data(), lo.data(), hi.data());
        Plplot().c_plpoin(static_cast<PLINT>(x.size()), x.data(), y.data(), 17);
    }
}

// The target as a dashed line (in percent) inside its band: the win rates a
// row of the target's skill may measure at its duel count and still hold the
// target within its 95% interval, i.e. the target's own interval there.
void DrawTarget(const BalanceTarget& target, const std::vector<BalanceRow>& rows) {
    std::vector<PLFLT> x, y, low, high;
    for (const BalanceRow& r : rows) {
        double rate = 0.0;
        if (r.skill != target.skill || !target.At(r.level, rate)) continue;
        const int n = std::max(r.duels, 1);
        const Interval band = WilsonInterval(static_cast<int>(std::lround(rate * n)), n);
        x.push_back(r.level);
        y.push_back(100.0 * rate);
        low.push_back(100.0 * band.low);
        high.push_back(100.0 * band.high);
    }
    if (x.empty()) return;
    std::vector<PLFLT> px(x), py(high);
    px.insert(px.end(), x.rbegin(), x.rend());
    py.insert(py.end(), low.rbegin(), low.rend());
    Plplot().c_plcol0(kBandColour);
    Plplot().c_plfill(static_cast<PLINT>(px.size()), px.data(), py.data());
    Plplot().c_plcol0(kTargetColour);
    Plplot().c_plwidth(2.0);
    Plplot().c_pllsty(3);  // dashed
    Plplot().c_plline(static_cast<PLINT>(x.size()), x.data(), y.data());
    Plplot().c_pllsty(1);
}

// One entry per skill, and the target's when it is drawn.
void DrawLegend(const ChartFrame& frame, const std::string& targetName) {
    std::vector<std::string> names = frame.skills;
    if (!targetName.empty()) names.push_back(targetName);
    const PLINT n = static_cast<PLINT>(names.size());
    std::vector<PLINT> opts(n, PL_LEGEND_LINE), textColours(n, 1), lineColours(n), styles(n, 1);
    std::vector<PLFLT> widths(n, 2.5);
    std::vector<const char*> texts(n);
    for (PLINT i = 0; i < n; ++i) {
        lineColours[i] = kFirstSkillColour + i;
        texts[i] = names[i].c_str();
    }
    if (!targetName.empty()) {
        lineColours[n - 1] = kTargetColour;
        styles[n - 1] = 3;
        widths[n - 1] = 2.0;
    }
    // One row of up to three entries; more go into two rows.
    const PLINT rows = n > 3 ? 2 : 1, columns = (n + rows - 1) / rows;
    PLFLT w = 0, h = 0;
    Plplot().c_pllegend(&w, &h, PL_LEGEND_BACKGROUND | PL_LEGEND_BOUNDING_BOX | PL_LEGEND_ROW_MAJOR,
                        PL_POSITION_BOTTOM | PL_POSITION_OUTSIDE, 0.0, 0.12, 0.06, 0, 1, 1, rows,
                        columns, n, opts.data(), 1.0, 1.0, 2.0, 1.0, textColours.data(),
                        texts.data(), nullptr, nullptr, nullptr, nullptr, lineColours.data(),
                        styles.data(), widths.data(), nullptr, nullptr, nullptr, nullptr);
}

// Both panels into `path`, in this process.
void DrawChart(const std::string& path, const std::vector<BalanceRow>& rows,
               const BalanceTarget& target) {
    const ChartFrame frame = FrameOf(rows);
    StartPage(path, frame);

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
    DrawAxes(winRate, frame);
    const bool hasTarget = std::any_of(rows.begin(), rows.end(), [&](const BalanceRow& r) {
        double rate = 0.0;
        return r.skill == target.skill && target.At(r.level, rate);
    });
    if (hasTarget) DrawTarget(target, rows);
    DrawSkills(winRate, frame, rows);
    DrawLegend(frame, hasTarget ? "target (" + target.skill + ")" : std::string());

    const Panel length{0.07,
                       0.31,
                       frame.maxLength,
                       0.0,
                       0,
                       "level",
                       "seconds",
                       "Duel length (median, 10th to 90th percentile)",
                       [](const BalanceRow& r) {
                           return Panel::Point{r.lengthMedian, r.lengthP10, r.lengthP90};
                       }};
    DrawAxes(length, frame);
    DrawSkills(length, frame, rows);
    Plplot().c_plend1();
}

// Runs `draw` in a child process: PLplot ends the process it runs in on
// some errors (a file it cannot open, a driver that fails), and that must
// not be the simulator. The child's standard error is kept for the message.
bool DrawInChild(const std::string& path, const std::function<void()>& draw, std::string& error) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        error = path + ": cannot start the chart: " + std::strerror(errno);
        return false;
    }
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        error = path + ": cannot start the chart: " + std::strerror(errno);
        ::close(fds[0]);
        ::close(fds[1]);
        return false;
    }
    if (pid == 0) {
        ::dup2(fds[1], STDERR_FILENO);
        draw();
        std::fflush(nullptr);
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string said;
    char buffer[512];
    for (;;) {
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        said.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    // The last line the library wrote says most.
    std::string last;
    std::size_t end = said.find_last_not_of(" \n");
    if (end != std::string::npos) {
        std::size_t start = said.find_last_of('\n', end);
        last = said.substr(start == std::string::npos ? 0 : start + 1,
                           end - (start == std::string::npos ? 0 : start + 1) + 1);
    }
    error = path + ": the chart library stopped" + (last.empty() ? "" : ": " + last);
    return false;
}

}  // namespace

bool WriteBalanceChart(const std::string& path, const std::vector<BalanceRow>& rows,
                       const BalanceTarget& target, std::string& error) {
    if (rows.empty()) {
        error = path + ": nothing to draw";
        return false;
    }
    // The file is created here first: a path PLplot cannot open is this
    // message, not the library's exit.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = path + ": cannot write: " + std::strerror(errno);
        return false;
    }
    ::close(fd);
    std::string missing;
    if (!PlplotLibrary::Open(missing)) {
        error = path + ": " + missing;
        return false;
    }
    if (!DrawInChild(
            path, [&] { DrawChart(path, rows, target); }, error))
        return false;
    std::error_code ec;
    if (!fs::is_regular_file(path, ec) || fs::file_size(path, ec) == 0) {
        error = path + ": the chart could not be written";
        return false;
    }
    return true;
}

namespace {

// Writes `text` to `path` (created or truncated) and flushes it to disk.
bool WriteWhole(const fs::path& path, const std::string& text, std::string& error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = fd >= 0;
    for (std::size_t at = 0; ok && at < text.size();) {
        const ssize_t n = ::write(fd, text.data() + at, text.size() - at);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) at += static_cast<std::size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    if (!ok) error = path.string() + ": cannot write: " + std::strerror(errno);
    if (fd >= 0) ::close(fd);
    return ok;
}

}  // namespace

bool PrepareBalanceFolder(const std::string& dir, std::string& error) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir, ec)) {
        error = dir + ": cannot create the folder" + (ec ? ": " + ec.message() : std::string());
        return false;
    }
    // A folder can exist and still refuse new files (permissions, a
    // read-only mount): a file made and removed again says so now.
    std::string probe = (fs::path(dir) / ".balance-probe-XXXXXX").string();
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) {
        error = dir + ": cannot write files there: " + std::strerror(errno);
        return false;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    const fs::path base(dir);
    for (const char* name : {"balance.csv", "duels.csv", "balance.png"}) {
        const fs::path p = base / name;
        if (fs::exists(fs::symlink_status(p, ec)) && !fs::is_regular_file(p, ec)) {
            error = p.string() + ": exists and is not a file";
            return false;
        }
    }
    return true;
}

bool WriteBalanceFiles(const std::string& dir, const std::vector<BalanceRow>& rows,
                       const std::vector<DuelOutcome>& duels,
                       const std::vector<std::string>& skills, const BalanceTarget& target,
                       std::string& error) {
    if (!PrepareBalanceFolder(dir, error)) return false;
    // Each file is written beside its final name, and the three are moved
    // over theirs only once all of them are whole: a failure leaves the
    // folder's old files as they were.
    const fs::path base(dir);
    struct Output {
        const char* name;
        fs::path partial, final;
    };
    std::vector<Output> outputs;
    for (const char* name : {"balance.csv", "duels.csv", "balance.png"})
        outputs.push_back({name, base / (std::string(".") + name + ".partial"), base / name});
    std::vector<const fs::path*> made;
    auto cleanUp = [&] {
        std::error_code ec;
        for (const fs::path* p : made)
            if (fs::is_regular_file(*p, ec)) fs::remove(*p, ec);
        return false;
    };
    made.push_back(&outputs[0].partial);
    if (!WriteWhole(outputs[0].partial, BalanceCsv(rows), error)) return cleanUp();
    made.push_back(&outputs[1].partial);
    if (!WriteWhole(outputs[1].partial, DuelsCsv(duels, skills), error)) return cleanUp();
    made.push_back(&outputs[2].partial);
    if (!WriteBalanceChart(outputs[2].partial.string(), rows, target, error)) return cleanUp();
    for (const Output& o : outputs) {
        std::error_code ec;
        fs::rename(o.partial, o.final, ec);
        if (ec) {
            error = o.final.string() + ": cannot write: " + ec.message();
            return cleanUp();
        }
    }
    const int folder = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}
