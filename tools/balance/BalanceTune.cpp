/*
 * Searches, level by level, for the aim glide scale and, when that is not enough, the gate chance
 * at which a bot skill's win rate meets its target. RunTune reads the options, loads the assets
 * and starts one LevelSearch per level. Each round, PlayRound plays the next trial of all
 * unfinished searches together and hands the wins to Learn, which picks the next trial or ends the
 * search. TuneRun carries the state between these steps. Trials are built from the authored
 * levels, so scales do not compound. The best trials are then written as assets, reports and
 * balance files.
 */
#include "tools/balance/BalanceTune.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/wait.h>

#include <fmt/format.h>
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "app/session/CommandLine.h"
#include "engine/runtime/AtomicFile.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Paths.h"
#include "tools/balance/BalanceChart.h"
#include "tools/balance/BalanceOptions.h"
#include "tools/balance/BalanceRunner.h"
#include "tools/balance/BalanceShard.h"

namespace fs = std::filesystem;
using nlohmann::json;

// Durations are rounded to 0.01 s here, before the duels, so the level played is the one
// RewriteLevelFile can write down. 1.25 s at scale 0.5 is 0.625 s and becomes 0.63 s. The floor of
// 0.01 s keeps a strongly shortened glide from rounding to zero.
LevelObject ScaledLevel(const LevelObject& level, double scale) {
    LevelObject out = level;
    for (Easer& e : out.aimAnimations) {
        const double d = std::round(e.Duration() * scale * 100.0) / 100.0;
        e.SetDuration(static_cast<float>(std::max(d, 0.01)));
    }
    return out;
}

LevelObject WithGateChance(const LevelObject& level, int chance) {
    LevelObject out = level;
    out.aiMultiplierChance = static_cast<float>(chance);
    return out;
}

// Changes only the glide durations and the gate chance in the parsed text, so values this program
// does not know survive. The layout does not: the file is written afresh with an indent of 2.
// `out` is set only on success, and the error does not name the file, which the caller adds.
bool RewriteLevelFile(const std::string& original, const LevelObject& level, std::string& out,
                      std::string& error) {
    // The false turns off exceptions: broken JSON comes back as a discarded value, tested next.
    json root = json::parse(original, nullptr, false);
    if (root.is_discarded() || !root.is_object() || !root.contains("aimAnimations") ||
        !root["aimAnimations"].is_array() ||
        root["aimAnimations"].size() != level.aimAnimations.size()) {
        error = "not a level record with " + std::to_string(level.aimAnimations.size()) +
                " aimAnimations";
        return false;
    }
    for (std::size_t i = 0; i < level.aimAnimations.size(); ++i) {
        // The float's value to two decimals, as a designer writes it.
        const double d = std::round(level.aimAnimations[i].Duration() * 100.0) / 100.0;
        // Storing the double rather than the float keeps the digits short: 0.1f written as a
        // double would read 0.10000000149011612.
        root["aimAnimations"][i]["duration"] = d;
    }
    // The gate chance as a designer writes it: whole percents without a
    // fraction; a file without one keeps the loader's default unless it moved.
    const float chance = level.aiMultiplierChance;
    if (root.contains("aiMultiplierChance") || chance != LevelObject{}.aiMultiplierChance) {
        // 35 is written as 35 and not 35.0, while an authored 12.5 keeps its fraction.
        if (chance == std::round(chance))
            root["aiMultiplierChance"] = static_cast<int>(chance);
        else
            root["aiMultiplierChance"] = chance;
    }
    out = root.dump(2) + "\n";
    return true;
}

namespace {

// The initial values are the command's defaults, since ParseTuneOptions overwrites only what is
// given. Empty `levels` and a `jobs` of 0 stand for "all" until PrepareTune fills them in.
struct TuneOptions {
    std::string target;
    std::vector<int> levels;
    int duels = 1000;
    int jobs = 0;
    std::uint32_t seed = 1;
    std::string outDir, assetsDir;
    int rounds = 12;
    float maxSeconds = 600.0f;
    bool writeShipped = false;
    std::string evaluateWith;  // empty: the duels are played here
    double minScale = 0.5, maxScale = 2.0;
    int minChance = 0, maxChance = 100;
};

// "LO-HI": two numbers, LO at most HI.
bool ParseRange(const std::string& name, const std::string& text, double& lo, double& hi,
                std::string& error) {
    // The search starts at the second character so that a leading minus belongs to LO: "-5-10"
    // reads as -5 to 10, and the caller's own bounds then refuse it with a fitting message.
    const std::size_t dash = text.find('-', 1);
    char* end = nullptr;
    if (dash != std::string::npos) {
        const std::string a = text.substr(0, dash), b = text.substr(dash + 1);
        lo = std::strtod(a.c_str(), &end);
        if (!a.empty() && *end == '\0') {
            hi = std::strtod(b.c_str(), &end);
            // `lo` and `hi` may already be overwritten when the range is refused, so callers must
            // not use them after a false.
            if (!b.empty() && *end == '\0' && std::isfinite(lo) && std::isfinite(hi) && lo <= hi)
                return true;
        }
    }
    error = name + ": expected LO-HI with LO at most HI, got \"" + text + "\"";
    return false;
}

// Checks everything that can be judged without the assets; PrepareTune does the rest. False with
// `help` filled is a request for help, not an error, and RunTune tells them apart by that.
bool ParseTuneOptions(int argc, char** argv, TuneOptions& o, std::string& error,
                      std::string& help) {
    CLI::App app{
        "paintduel tune: fits each level's aim glides (one scale per level, ratios kept) so "
        "that a bot skill's win rate follows a target curve"};
    app.set_help_flag("-h,--help", "Show this help and exit");
    std::string levelsText, seedText;
    // Read as long long so that a count too large for int reaches the range checks below and is
    // reported with its value, before it is narrowed.
    long long duels = o.duels, jobs = 0, rounds = o.rounds;
    app.add_option("--target", o.target,
                   "SKILL:FROM-TO (a line from the first level to the last) or SKILL:P1,P2,...")
        ->required();
    app.add_option("--levels", levelsText, "Levels to tune: 3, 2-8 or 2,4-6 (default: all)");
    app.add_option("--duels", duels, "Duels per level and evaluation (default 1000)");
    app.add_option("--jobs", jobs, "Worker processes (default: all cores)");
    app.add_option("--seed", seedText, "Seed of the evaluations (default 1)");
    app.add_option("--out", o.outDir, "Folder for the tuned assets and the report")->required();
    app.add_option("--assets", o.assetsDir, "Assets folder to start from");
    app.add_option("--rounds", rounds, "Evaluations at most (default 12)");
    app.add_option("--max-seconds", o.maxSeconds, "Game seconds before a duel stops (600)");
    std::string scaleText, gateText;
    app.add_option("--scale-range", scaleText,
                   "Bounds of the glide scale, LO-HI around 1 (default 0.5-2)");
    app.add_option("--gate-range", gateText,
                   "Bounds of the gate chance in percent, LO-HI (default 0-100)");
    app.add_option("--evaluate-with", o.evaluateWith,
                   "Shell command that plays each round's duels as balance shards "
                   "(see docs/cluster.md)");
    app.add_flag("--write-shipped", o.writeShipped,
                 "Also rewrite the level files of the assets folder played");
    if (!ParseArguments(app, argc, argv, error, help)) return false;
    if (app.count("--levels") && !ParseLevelList(levelsText, o.levels, error)) return false;
    if (duels < 10 || duels > 1000000) {
        error = "--duels: expected 10 to 1000000, got " + std::to_string(duels);
        return false;
    }
    o.duels = static_cast<int>(duels);
    // Checked only when given, because the default of 0 lies outside the range and means the
    // usable cores.
    if (app.count("--jobs") && (jobs < 1 || jobs > 1024)) {
        error = "--jobs: expected 1 to 1024, got " + std::to_string(jobs);
        return false;
    }
    o.jobs = static_cast<int>(jobs);
    if (rounds < 1 || rounds > 100) {
        error = "--rounds: expected 1 to 100, got " + std::to_string(rounds);
        return false;
    }
    o.rounds = static_cast<int>(rounds);
    if (app.count("--seed") && !ParseSeed(seedText, o.seed, error)) return false;
    // Written as a negation so that NaN, for which every comparison is false, is refused too.
    if (!(o.maxSeconds > 0.0f) || o.maxSeconds > 3600.0f) {
        error = "--max-seconds: expected more than 0 and at most 3600 game seconds";
        return false;
    }
    if (app.count("--scale-range")) {
        if (!ParseRange("--scale-range", scaleText, o.minScale, o.maxScale, error)) return false;
        // The range has to contain 1, the authored glides: 0.5-0.9 is refused because its HI lies
        // below 1.
        if (!(o.minScale > 0.0 && o.minScale <= 1.0 && o.maxScale >= 1.0 && o.maxScale <= 100.0)) {
            error =
                "--scale-range: expected LO in (0, 1] and HI in [1, 100] (the authored glides "
                "are scale 1), got \"" +
                scaleText + "\"";
            return false;
        }
    }
    if (app.count("--gate-range")) {
        double lo = 0.0, hi = 0.0;
        if (!ParseRange("--gate-range", gateText, lo, hi, error)) return false;
        // The search keeps gate chances as ints, so a bound with a fraction could not be tried.
        if (lo < 0.0 || hi > 100.0 || lo != std::round(lo) || hi != std::round(hi)) {
            error = "--gate-range: expected whole percents from 0 to 100, got \"" + gateText + "\"";
            return false;
        }
        o.minChance = static_cast<int>(lo);
        o.maxChance = static_cast<int>(hi);
    }
    // Only the name is checked here. The curve after the colon needs the list of levels, which may
    // not be known before the assets are loaded, so ParseTarget reads it in PrepareTune.
    const std::string skill = o.target.substr(0, o.target.find(':'));
    if (!BotSkill::Named(skill)) {
        error = "--target: expected a bot skill (novice, casual, expert, default), got \"" + skill +
                "\"";
        return false;
    }
    std::error_code ec;
    if (!o.assetsDir.empty() && !fs::is_directory(o.assetsDir, ec)) {
        error = "--assets: " + o.assetsDir + " is not a folder";
        return false;
    }
    return true;
}

// Returns the code it is given, so a caller can print the message and leave in one statement.
int Fail(const std::string& message, int code) {
    std::fprintf(stderr, "paintduel tune: %s\n", engine::OneLine(message).c_str());
    return code;
}

// The authored `level` at glide scale `scale` and, once the search is on
// the gate chance, at `chance` percent.
LevelObject Tuned(const LevelObject& level, bool gated, double scale, int chance) {
    // Without `gated` the authored chance stays exactly as it is, fraction included; `chance` is a
    // whole number and would round it.
    const LevelObject scaled = ScaledLevel(level, scale);
    return gated ? WithGateChance(scaled, chance) : scaled;
}

double MeanGlide(const LevelObject& level) {
    double sum = 0.0;
    for (const Easer& e : level.aimAnimations) sum += e.Duration();
    // A level without glides has mean 0 instead of a division by zero.
    return level.aimAnimations.empty() ? 0.0 : sum / level.aimAnimations.size();
}

// A copy of the assets folder `from` in `to` (replaced), with the level files
// of `tuned` (level number, record) rewritten from `files` (by level number).
bool WriteTunedAssets(const fs::path& from, const fs::path& to, const std::vector<fs::path>& files,
                      const std::vector<std::pair<int, LevelObject>>& tuned,
                      const std::vector<fs::path>& alsoTo, std::string& error) {
    std::error_code ec;
    // `to` is deleted first so that no file of an earlier run stays behind. It must therefore be a
    // separate folder from `from`.
    fs::remove_all(to, ec);
    fs::copy(from, to, fs::copy_options::recursive, ec);
    if (ec) {
        error = to.string() + ": cannot copy the assets: " + ec.message();
        return false;
    }
    for (const auto& [level, record] : tuned) {
        // Level numbers start at 1, the list at 0. The text comes from the original file, not from
        // the copy.
        const fs::path file = files[static_cast<std::size_t>(level - 1)];
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::string rewritten;
        if (!RewriteLevelFile(text.str(), record, rewritten, error)) {
            error = file.string() + ": " + error;
            return false;
        }
        // The whole text is in memory by now, so a folder in `alsoTo` may be the one the file was
        // read from, as it is with --write-shipped. Files written before a failure stay written.
        std::vector<fs::path> targets{to / "levels" / file.filename()};
        for (const fs::path& dir : alsoTo) targets.push_back(dir / file.filename());
        for (const fs::path& t : targets)
            if (!engine::WriteFileAtomic(t, rewritten)) {
                // errno has to be read right after the failed write, before another call changes
                // it.
                error = t.string() + ": cannot write: " + std::strerror(errno);
                return false;
            }
    }
    return true;
}

// One round's evaluation by --evaluate-with: the round's assets go to
// OUT/rounds/R/assets, the command runs in a shell with PD_TUNE_RUN (that
// round's folder), PD_TUNE_ASSETS and PD_TUNE_OPTIONS (the options of the
// `paintduel balance` run whose shards it must leave in PD_TUNE_RUN/shards),
// and the shards it left are read back as the round's outcomes, in plan
// order. They must be the whole run asked for, played by this build on these
// assets.
bool EvaluateWith(const TuneOptions& o, const fs::path& assetsDir,
                  const std::vector<fs::path>& files,
                  const std::vector<std::pair<int, LevelObject>>& trial,
                  const std::vector<int>& active, const std::string& skill, int round,
                  std::vector<DuelOutcome>& out, std::string& error) {
    // Made absolute so that the paths handed to the command stay valid when it changes its working
    // folder.
    const fs::path run = fs::absolute(fs::path(o.outDir) / "rounds" / std::to_string(round));
    const fs::path shards = run / "shards";
    std::error_code ec;
    // Shards left in this folder by an earlier tune with the same --out would otherwise be read
    // back as this round's.
    fs::remove_all(run, ec);
    fs::create_directories(shards, ec);
    if (ec) {
        error = shards.string() + ": cannot make the folder: " + ec.message();
        return false;
    }
    if (!WriteTunedAssets(assetsDir, run / "assets", files, trial, {}, error)) return false;
    std::string levels;
    for (int level : active) levels += (levels.empty() ? "" : ",") + std::to_string(level);
    // fmt writes a float in the shortest form that reads back as the same float, which the exact
    // comparison of `maxSeconds` below depends on.
    const std::string options =
        fmt::format("--levels {} --duels {} --seed {} --bot-skill {} --max-seconds {}", levels,
                    o.duels, o.seed, skill, o.maxSeconds);
    ::setenv("PD_TUNE_RUN", run.c_str(), 1);
    ::setenv("PD_TUNE_ASSETS", (run / "assets").c_str(), 1);
    ::setenv("PD_TUNE_OPTIONS", options.c_str(), 1);
    // The command writes to the same streams; without the flush, text still buffered here would
    // appear after its output.
    std::fflush(stdout);
    std::fflush(stderr);
    const int status = std::system(o.evaluateWith.c_str());
    // -1 means that no child could be started or waited for, and a command killed by a signal has
    // not "exited". The exit code may be read only once both are ruled out.
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = fmt::format("--evaluate-with: round {}: the command {}", round,
                            status != -1 && WIFEXITED(status)
                                ? "exited " + std::to_string(WEXITSTATUS(status))
                                : std::string("did not end normally"));
        return false;
    }
    std::vector<std::string> paths;
    std::vector<ShardHeader> headers;
    if (!ReadShardFolders({shards.string()}, paths, headers, out, error)) {
        error = fmt::format("--evaluate-with: round {}: {}", round, error);
        return false;
    }
    // One header speaks for all: ReadShardFolders has already refused shards whose headers differ
    // in more than the shard number, and folders without any shard.
    const ShardHeader& h = headers.front();
    std::string wrong;
    // A complete, consistent set of shards can still belong to another run. The build is compared
    // first, then the assets this round wrote, then the options. PD_TUNE_OPTIONS names no first
    // shot delay, hence the comparison with 0.
    if (h.build != BuildFingerprint())
        wrong = "played by another build of paintduel (" + h.build + ")";
    else if (h.assets != AssetsFingerprint((run / "assets").string()))
        wrong = "played other assets than " + (run / "assets").string();
    else if (h.seed != o.seed || h.levels != active || h.duels != o.duels ||
             h.skills != std::vector<std::string>{skill} || h.maxSeconds != o.maxSeconds ||
             h.firstShotDelay != 0.0f)
        wrong = "not the run of PD_TUNE_OPTIONS (" + options + ")";
    if (!wrong.empty()) {
        error = fmt::format("--evaluate-with: round {}: {}: {}", round, paths.front(), wrong);
        return false;
    }
    return true;
}

// What a tune works on once its options are read.
struct TuneRun {
    // Filled in order: ParseTuneOptions the options, PrepareTune the assets, folder and target,
    // then RunTune the files and searches.
    TuneOptions o;
    BalanceAssets assets;
    fs::path assetsDir;  // the folder the assets were read from
    BalanceTarget target;
    std::vector<fs::path> files;        // the level files, by level number
    std::vector<LevelSearch> searches;  // one per level tuned, in --levels order

    // The level as loaded, for a number from 1 to the count of levels. PlayRound replaces levels
    // only in its own copy of the assets, so this stays the authored one throughout the tune.
    const LevelObject& Authored(int level) const {
        return *assets.levels[static_cast<std::size_t>(level - 1)];
    }
};

// The assets, the levels (all when none were named), the target curve, the
// workers and the output folder; false with the message of the first that
// is wrong.
bool PrepareTune(TuneRun& run, std::string& error) {
    // The order matters: the assets tell how many levels there are, that fills an empty --levels,
    // and only then can a target such as "casual:85-35" be spread over them.
    TuneOptions& o = run.o;
    if (!LoadBalanceAssets(o.assetsDir, run.assets, error)) return false;
    // Asked for after loading because --assets may be empty, and the folder in use is needed later
    // for copying and writing back.
    run.assetsDir = engine::Paths::AssetsDir();
    const int authored = static_cast<int>(run.assets.levels.size());
    if (o.levels.empty())
        for (int l = 1; l <= authored; ++l) o.levels.push_back(l);
    // Looking at the last level alone relies on the list being ascending.
    if (o.levels.back() > authored) {
        error = fmt::format("--levels: level {} does not exist ({} holds {})", o.levels.back(),
                            (run.assetsDir / "levels").string(), authored);
        return false;
    }
    if (!ParseTarget(o.target, o.levels, run.target, error)) return false;
    if (o.jobs <= 0) o.jobs = UsableCores();
    if (!PrepareBalanceFolder(o.outDir, error)) {
        error = "--out: " + error;
        return false;
    }
    return true;
}

// The level files, by level number, to write the tuned ones back.
std::vector<fs::path> LevelFiles(const fs::path& assetsDir) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(assetsDir / "levels"))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    // Sorted as numbers because text order would put 10 before 2. The place in the list must match
    // the level number, so the files have to be numbered from 1 without gaps; std::stoi throws on
    // a name that does not begin with a number.
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
        return std::stoi(a.stem().string()) < std::stoi(b.stem().string());
    });
    return files;
}

// A search per level, starting from its authored gate chance.
std::vector<LevelSearch> StartSearches(const TuneRun& run) {
    std::vector<LevelSearch> searches;
    for (int level : run.o.levels) {
        LevelSearch s;
        s.level = level;
        s.minScale = run.o.minScale;
        s.maxScale = run.o.maxScale;
        s.minChance = run.o.minChance;
        s.maxChance = run.o.maxChance;
        // Rounded to the whole percents the search works in, so 12.5 is noted as 13. While only
        // the glides are searched this number is merely recorded, and the duels use the authored
        // chance.
        s.nextChance = static_cast<int>(std::lround(run.Authored(level).aiMultiplierChance));
        // The result needs no check: ParseTarget made one entry for each level of the same list.
        run.target.At(level, s.target);
        searches.push_back(s);
    }
    return searches;
}

// One evaluation: every level still searching plays its next trial, here
// or by --evaluate-with, and learns its wins; the round's line goes to
// standard error.
bool PlayRound(TuneRun& run, const BotSkill& skill, int round, std::size_t& played,
               std::string& error) {
    const TuneOptions& o = run.o;
    std::vector<int> active;
    std::vector<std::pair<int, LevelObject>> tried;
    // Only the pointers of the levels on trial are replaced in this copy, so `run.assets` keeps
    // the authored levels for the next round.
    BalanceAssets trial = run.assets;
    for (const LevelSearch& s : run.searches) {
        // A finished level costs no more duels, so later rounds get shorter.
        if (s.done) continue;
        active.push_back(s.level);
        tried.emplace_back(s.level, Tuned(run.Authored(s.level), s.gating, s.next, s.nextChance));
        trial.levels[static_cast<std::size_t>(s.level - 1)] =
            std::make_shared<LevelObject>(tried.back().second);
    }
    // Each round passes the same seed, so a changed win rate does not come from a newly chosen
    // one.
    const std::vector<DuelSpec> plan = PlanDuels(active, 1, o.duels, o.seed);
    std::vector<DuelOutcome> out;
    if (o.evaluateWith.empty()
            ? !RunDuels(trial, plan, {skill}, o.jobs, o.maxSeconds, nullptr, out, error)
            : !EvaluateWith(o, run.assetsDir, run.files, tried, active, run.target.skill, round,
                            out, error))
        return false;
    played += plan.size();
    std::string line;
    for (std::size_t a = 0; a < active.size(); ++a) {
        // Searches stand in the order of `o.levels`, so a level's place there is also the index of
        // its search. `active` may be shorter, which is why `a` cannot be used for both.
        LevelSearch& s = run.searches[static_cast<std::size_t>(
            std::find(o.levels.begin(), o.levels.end(), active[a]) - o.levels.begin())];
        // Relies on the outcomes being in plan order, with `o.duels` in a row for each active
        // level: with 1000 duels, the third active level owns 2000 to 2999.
        const auto first = out.begin() + static_cast<std::ptrdiff_t>(a * o.duels);
        std::vector<DuelOutcome> mine(first, first + o.duels);
        // An unfinished duel counts as a loss, as it does in Summarise.
        const int wins = static_cast<int>(std::count_if(
            mine.begin(), mine.end(), [](const DuelOutcome& d) { return d.finished && d.botWon; }));
        // Must come before Learn, which replaces `next` and `nextChance` with those of the
        // following trial.
        line += fmt::format("  {}: x{:.3f}{} {:.1f}%", s.level, s.next,
                            s.gating ? fmt::format(" gate {}%", s.nextChance) : "",
                            100.0 * wins / o.duels);
        s.Learn(wins, std::move(mine), o.duels);
    }
    std::fprintf(stderr, "tune: round %d:%s\n", round, line.c_str());
    return true;
}

// The level as the search leaves it: the best trial's glides and, only when
// the search moved it, its gate chance.
LevelObject Fitted(const TuneRun& run, const LevelSearch& s) {
    // The first trial recorded the rounded authored chance. When the best trial has the same
    // number, the gate did not move and the authored value is kept, fraction and all.
    const LevelSearch::Tried& best = s.Best(run.o.duels);
    return Tuned(run.Authored(s.level), best.chance != s.tried.front().chance, best.scale,
                 best.chance);
}

fs::path TunedAssetsDir(const TuneOptions& o) {
    return fs::path(o.outDir) / "assets";
}

// The tuned assets (a copy of the folder with the levels' new files, and the
// shipped level files with --write-shipped), tune.csv, and the balance files
// of the best trials; `allMet` tells whether every level holds its target.
bool WriteTuneResults(const TuneRun& run, bool& allMet, std::string& error) {
    // Uses the first trial of each search as "before" and the best one as "after". Both exist
    // because --rounds is at least 1 and the first round plays every level.
    const TuneOptions& o = run.o;
    std::vector<std::pair<int, LevelObject>> tuned;
    std::string report =
        "level,target,scale,glide_mean_before_s,glide_mean_after_s,gate_before,gate_after,"
        "win_before,low_before,"
        "high_before,win_after,low_after,high_after,rounds,met\n";
    std::vector<DuelOutcome> final;
    allMet = true;
    for (std::size_t i = 0; i < run.searches.size(); ++i) {
        const LevelSearch& s = run.searches[i];
        const LevelSearch::Tried& best = s.Best(o.duels);
        const bool met = s.Holds(best, o.duels);
        // One level that misses its target is enough to clear the flag, but all levels are still
        // reported and written.
        allMet = allMet && met;
        const LevelObject& before = run.Authored(s.level);
        const LevelObject after = Fitted(run, s);
        const Interval b = WilsonInterval(s.tried.front().wins, o.duels);
        const Interval a = WilsonInterval(best.wins, o.duels);
        report += fmt::format(
            "{},{:.4f},{:.4f},{:.3f},{:.3f},{},{},{:.4f},{:.4f},{:.4f},{:.4f},{:.4f},"
            "{:.4f},{},{}\n",
            s.level, s.target, best.scale, MeanGlide(before), MeanGlide(after),
            before.aiMultiplierChance, after.aiMultiplierChance,
            s.tried.front().wins / double(o.duels), b.low, b.high, best.wins / double(o.duels),
            a.low, a.high, s.tried.size(), met ? 1 : 0);
        // The best trials may come from different rounds, whose plans numbered their duels over
        // the levels active then. They are renumbered as one run over all tuned levels: with 1000
        // duels, the third level starts at 2000. Summarise sorts by this index.
        for (std::size_t d = 0; d < best.duels.size(); ++d) {
            DuelOutcome x = best.duels[d];
            x.index = static_cast<std::uint32_t>(i * static_cast<std::size_t>(o.duels) + d);
            final.push_back(x);
        }
        tuned.emplace_back(s.level, after);
    }
    if (!WriteTunedAssets(run.assetsDir, TunedAssetsDir(o), run.files, tuned,
                          o.writeShipped ? std::vector<fs::path>{run.assetsDir / "levels"}
                                         : std::vector<fs::path>{},
                          error))
        return false;
    if (!engine::WriteFileAtomic(fs::path(o.outDir) / "tune.csv", report)) {
        error = o.outDir + "/tune.csv: cannot write: " + std::strerror(errno);
        return false;
    }
    // There is one skill, so its index in the outcomes has to be 0 to match this list of one name.
    const std::vector<BalanceRow> rows = Summarise(final, {run.target.skill}, o.levels);
    return WriteBalanceFiles(o.outDir, rows, final, {run.target.skill}, run.target, error);
}

// The table of each level before and after, and what was played and written.
void PrintTuneTable(const TuneRun& run, std::size_t played, double seconds) {
    // Goes to standard output, while the progress line of each round goes to standard error, so
    // the table can be redirected on its own.
    const TuneOptions& o = run.o;
    std::printf("tune: %s, %d duels per level and evaluation, seed %u\n\n", o.target.c_str(),
                o.duels, o.seed);
    std::printf("%5s  %7s  %7s  %15s  %7s  %5s  %15s  %6s  %s\n", "level", "target", "scale",
                "before", "glide s", "gate", "after", "rounds", "");
    for (const LevelSearch& s : run.searches) {
        const LevelSearch::Tried& best = s.Best(o.duels);
        const Interval b = WilsonInterval(s.tried.front().wins, o.duels);
        const Interval a = WilsonInterval(best.wins, o.duels);
        const LevelObject after = Fitted(run, s);
        // The strings behind the c_str() calls are temporaries that live until printf returns, so
        // they may be used here but not kept.
        std::printf("%5d  %6.1f%%  %7.3f  %5.1f%% %s  %7.2f  %4.0f%%  %5.1f%% %s  %6zu  %s\n",
                    s.level, 100.0 * s.target, best.scale, 100.0 * s.tried.front().wins / o.duels,
                    fmt::format("[{:.1f}, {:.1f}]", 100 * b.low, 100 * b.high).c_str(),
                    MeanGlide(after), after.aiMultiplierChance, 100.0 * best.wins / o.duels,
                    fmt::format("[{:.1f}, {:.1f}]", 100 * a.low, 100 * a.high).c_str(),
                    s.tried.size(), s.Holds(best, o.duels) ? "met" : "MISSED");
    }
    std::printf(
        "\n%zu duels in %.1f s %s; wrote %s/tune.csv, the tuned assets in %s%s\n", played, seconds,
        o.evaluateWith.empty() ? fmt::format("with {} jobs", o.jobs).c_str() : "by --evaluate-with",
        o.outDir.c_str(), TunedAssetsDir(o).string().c_str(),
        o.writeShipped ? (" and the level files of " + run.assetsDir.string()).c_str() : "");
}

}  // namespace

// Needs at least one trial. The strict comparison keeps the earlier trial on a tie: with target
// 0.5, a first trial at 0.25 beats a later one at 0.75.
const LevelSearch::Tried& LevelSearch::Best(int duels) const {
    const Tried* best = &tried.front();
    for (const Tried& t : tried)
        if (std::abs(t.wins / double(duels) - target) <
            std::abs(best->wins / double(duels) - target))
            best = &t;
    return *best;
}

// A target counts as met when the measured wins cannot be told apart from it at 95%. 600 wins of
// 1000 give about [0.569, 0.630], so 0.62 holds and 0.65 does not. More duels narrow the interval
// and make the test stricter.
bool LevelSearch::Holds(const Tried& t, int duels) const {
    const Interval i = WilsonInterval(t.wins, duels);
    return i.low <= target && target <= i.high;
}

// Takes the result of the trial in `next` and `nextChance`, then either ends the search or sets
// both for the following trial. It assumes that the bot wins more often as the glides get longer.
// `below` is the largest scale seen with too few wins and `above` the smallest with too many; 0
// means none seen yet.
void LevelSearch::Learn(int wins, std::vector<DuelOutcome> duels, int count) {
    tried.push_back({next, nextChance, wins, std::move(duels)});
    if (Holds(tried.back(), count)) {
        done = true;
        return;
    }
    const bool tooStrong = wins / double(count) < target;  // the bot wins too rarely
    // Once the gate is being searched the scale stays at the bound it reached, and only the chance
    // changes.
    if (gating) {
        LearnChance(tooStrong);
        return;
    }
    const double scale = next;
    if (tooStrong)
        below = std::max(below, scale);
    else
        above = above == 0.0 ? scale : std::min(above, scale);
    // Chance in the duels can leave `below` at or over `above`. That is no bracket, so the search
    // goes on stepping instead.
    if (below > 0.0 && above > 0.0 && below < above) {
        // The geometric mean halves the ratio rather than the difference, which suits a factor:
        // between 1 and 1.44 it tries 1.2.
        next = std::sqrt(below * above);
    } else if (scale == (tooStrong ? maxScale : minScale)) {
        // The glides cannot go further: the gate chance takes over.
        gating = true;
        LearnChance(tooStrong);
        return;
    } else {
        // Clamping puts the bound itself into `next`, so the bound gets its own trial and the
        // exact comparison above recognises it. The step grows by a quarter each time, to reach a
        // distant target in fewer rounds.
        next = tooStrong ? std::min(scale * step, maxScale) : std::max(scale / step, minScale);
        step *= 1.25;
    }
    // Rounding the durations to 0.01 s makes scales this close the same
    // level: a bracket that narrow cannot be split further.
    if (below > 0.0 && above > 0.0 && above / below < 1.002) done = true;
}

// The same search for the gate chance, with the direction reversed: a higher chance is taken to
// favour the computer, so too few wins make this chance an upper limit. A negative limit means
// none seen yet, as 0 is a valid chance.
void LevelSearch::LearnChance(bool tooStrong) {
    const int chance = nextChance;
    if (tooStrong)
        chanceAbove = chanceAbove < 0 ? chance : std::min(chanceAbove, chance);
    else
        chanceBelow = std::max(chanceBelow, chance);
    // Halves the bracket in whole percents: between 20 and 45 it tries 32, and between 20 and 21
    // it stops.
    if (chanceBelow >= 0 && chanceAbove >= 0 && chanceBelow < chanceAbove) {
        // Whole percents: neighbours cannot be split.
        if (chanceAbove - chanceBelow <= 1)
            done = true;
        else
            nextChance = (chanceBelow + chanceAbove) / 2;
        return;
    }
    // With only one side known it jumps straight to the bound, which shows at once whether the
    // target can be reached. If 40 is too strong it tries the minimum, say 0, and if the bot then
    // wins too often it continues with 20.
    const int bound = tooStrong ? minChance : maxChance;
    if (chance == bound)
        done = true;  // neither parameter reaches the target within its bounds
    else
        nextChance = bound;
}

// Exit codes: 0 when every level holds its target or help was asked for, 3 when the results were
// written but some level misses, 2 for wrong options or inputs, 1 when a round or an output file
// fails.
int RunTune(int argc, char** argv) {
    TuneRun run;
    std::string error, help;
    if (!ParseTuneOptions(argc, argv, run.o, error, help)) {
        if (!help.empty()) {
            std::fputs(help.c_str(), stdout);
            return 0;
        }
        return Fail(engine::OneLine(error), 2);
    }
    engine::Log::SetTerminalLevel(engine::LogLevel::Warning);
    if (!PrepareTune(run, error)) return Fail(error, 2);
    // Has to follow PrepareTune, which sets the assets folder and the list of levels.
    run.files = LevelFiles(run.assetsDir);
    run.searches = StartSearches(run);

    // Can be dereferenced without a test because ParseTuneOptions has already refused names that
    // are not bot skills.
    const BotSkill skill = *BotSkill::Named(run.target.skill);
    std::size_t played = 0;
    const auto started = std::chrono::steady_clock::now();
    // Ends early once every search is done. A search still open after the last round is not an
    // error: its best trial so far is written and judged like the others.
    for (int round = 1; round <= run.o.rounds; ++round) {
        if (std::all_of(run.searches.begin(), run.searches.end(),
                        [](const LevelSearch& s) { return s.done; }))
            break;
        if (!PlayRound(run, skill, round, played, error)) return Fail(error, 1);
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    bool allMet = true;
    if (!WriteTuneResults(run, allMet, error)) return Fail(error, 1);
    PrintTuneTable(run, played, seconds);
    return allMet ? 0 : 3;
}
