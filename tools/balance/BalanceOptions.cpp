/*
 * Turns the arguments of `paintduel balance` into a BalanceOptions, or into a single-line error or
 * the help text. ParseBalanceOptions wraps Parse, which lets CLI11 read the raw values, then
 * checks them one by one and stops at the first bad one. Lists go through Split, and level numbers
 * through ParseNumber. Some values are written straight into the caller's struct, so after a false
 * return it may be partly filled and should not be used. What depends on the loaded levels, such
 * as whether a level exists, is left to RunBalance.
 */
#include "tools/balance/BalanceOptions.h"

#include <algorithm>
#include <charconv>
#include <filesystem>

#include <CLI/CLI.hpp>

#include "app/players/AutoplayBot.h"
#include "app/session/CommandLine.h"
#include "app/session/OutputFile.h"
#include "engine/runtime/Log.h"
#include "tools/balance/BalanceShard.h"
#include "tools/balance/BalanceStats.h"

namespace fs = std::filesystem;

namespace {

// Accepts a text only when from_chars consumes all of it, so "12x", " 3" and "+3" fail, as does a
// number too large for long long. A leading minus is read as a sign, so range checks are the
// caller's job.
bool ParseNumber(std::string_view text, long long& out) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// Keeps empty parts: "1,,3" gives "1", "" and "3", and an empty text gives one empty part. Callers
// rely on this to refuse stray commas. The parts are views into `text`, which must outlive them.
std::vector<std::string_view> Split(std::string_view text, char by) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t at = text.find(by, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? at : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

}  // namespace

// Collects into a local list and assigns `out` only at the end, so a bad part leaves the caller's
// levels untouched. For example, "5-7,1,6" expands to 5,6,7,1,6 and comes out as 1,5,6,7.
bool ParseLevelList(std::string_view text, std::vector<int>& out, std::string& error) {
    constexpr long long kMaxLevel = 9999;
    std::vector<int> levels;
    for (std::string_view part : Split(text, ',')) {
        std::size_t dash = part.find('-');
        long long from = 0, to = 0;
        bool ok = false;
        if (dash == std::string_view::npos) {
            ok = ParseNumber(part, from);
            to = from;
        } else {
            // Splits at the first dash only: "1-2-3" leaves "2-3" for the second number, which
            // fails on the unread "-3". "3-" and "-3" fail on their empty half.
            ok = ParseNumber(part.substr(0, dash), from) && ParseNumber(part.substr(dash + 1), to);
        }
        // Refuses 0 and backward ranges like 7-3. The upper bound also keeps one range from
        // expanding into a huge list and makes the cast to int below lossless.
        if (!ok || from < 1 || to < from || to > kMaxLevel) {
            error = "--levels: expected levels from 1 like 3, 1-8 or 1,3,5-7, got \"" +
                    std::string(text) + "\"";
            return false;
        }
        for (long long l = from; l <= to; ++l) levels.push_back(static_cast<int>(l));
    }
    std::sort(levels.begin(), levels.end());
    // unique drops only neighbouring repeats, so the sort must come first. RunBalance also needs
    // the order: it takes the last entry as the highest level.
    levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
    out = levels;
    return true;
}

namespace {

// --out follows the game's rule for output paths (app/OutputFile.h): the
// folder above it exists (only the last folder is made), and each file it
// gets is a free name or a regular file.
bool CheckOutDir(const std::string& dir, std::string& error) {
    std::error_code ec;
    fs::path path = fs::path(dir).lexically_normal();
    // With a trailing slash the last component is empty, and parent_path would give the folder
    // itself instead of the one above it.
    if (!path.has_filename()) path = path.parent_path();  // "out/"
    if (fs::exists(path, ec) && !fs::is_directory(path, ec)) {
        error = "--out: " + dir + " exists and is not a folder";
        return false;
    }
    if (!fs::is_directory(path, ec)) {
        // A bare name like "out" has an empty parent path, which stands for the current folder.
        const fs::path parent = path.parent_path().empty() ? fs::path(".") : path.parent_path();
        // The folder itself is still missing here, so there are no files in it to check. It is not
        // created at this point; PrepareBalanceFolder does that later.
        if (fs::is_directory(parent, ec)) return true;
        error = "--out: folder " + parent.string() + " does not exist";
        return false;
    }
    for (const char* name : {"balance.csv", "duels.csv", "balance.png"})
        if (!CheckOutputFile("--out", (path / name).string(), error)) return false;
    return true;
}

bool Parse(int argc, char** argv, BalanceOptions& out, std::string& error, std::string& help) {
    CLI::App app{
        "paintduel balance: seeded bot-versus-computer duels per level and bot skill, "
        "summarised as a table (and, with --out, a CSV file and a chart)"};
    app.set_help_flag("-h,--help", "Show this help and exit");
    std::string levelsText, skillsText, seedText;
    // Read as long long so that the range checks below see the number as typed, before it is
    // narrowed to int.
    long long duels = out.duels, jobs = 0;
    app.add_option("--levels", levelsText, "Levels to play: 3, 1-8 or 1,3,5-7 (default: all)");
    app.add_option("--duels", duels, "Duels per level and skill (default 200)");
    app.add_option("--jobs", jobs, "Duels run at once in worker processes (default: all cores)");
    app.add_option("--bot-skill", skillsText,
                   "Bot skills, comma-separated: novice, casual, expert, default "
                   "(default: novice,casual,expert)");
    app.add_option("--seed", seedText, "Seed of the whole run, 0 .. 4294967295 (default 1)");
    app.add_option("--out", out.outDir, "Folder for balance.csv, duels.csv and balance.png");
    app.add_option("--assets", out.assetsDir, "Folder holding arena.json and levels/");
    app.add_option("--max-seconds", out.maxSeconds,
                   "Game seconds after which a duel stops unfinished (default 600)");
    app.add_option("--first-shot-delay", out.firstShotDelay,
                   "Game seconds the bot waits before its first shot, 0 .. 60 (default 0)");
    app.add_option("--target", out.target,
                   "Target win rates drawn on the chart: SKILL:FROM-TO (a line from the first "
                   "level to the last) or SKILL:P1,P2,... per level (default: the shipped curve)");
    std::string shardText;
    app.add_option("--shard", shardText,
                   "Play shard K of N of the run's duels and write them raw into --out, for "
                   "`paintduel balance merge`");
    app.add_flag("--adaptive", out.adaptive,
                 "Play --duels player sessions per level and skill and report who passes "
                 "within 3 tries, with adaptive difficulty and without");
    // Also false for --help, with `help` filled instead of `error`; RunBalance tells the two apart
    // by looking at `help` first.
    if (!ParseArguments(app, argc, argv, error, help)) return false;
    if (out.adaptive && app.count("--shard")) {
        error = "--adaptive: not with --shard";
        return false;
    }
    if (app.count("--shard")) {
        if (!ParseShard(shardText, out.shard, out.shards, error)) return false;
        if (out.outDir.empty()) {
            error = "--shard: needs --out, the folder for the shard's file";
            return false;
        }
    }
    // Without the count test, a run that omits --levels would fail, since an empty text is no
    // valid list. An empty `levels` means all authored ones.
    if (app.count("--levels") && !ParseLevelList(levelsText, out.levels, error)) return false;
    if (duels < 1 || duels > 1000000) {
        error = "--duels: expected 1 to 1000000, got " + std::to_string(duels);
        return false;
    }
    out.duels = static_cast<int>(duels);
    // Only a given value is checked: the default 0 stands for one worker per core, while a typed 0
    // is an error.
    if (app.count("--jobs") && (jobs < 1 || jobs > 1024)) {
        error = "--jobs: expected 1 to 1024, got " + std::to_string(jobs);
        return false;
    }
    out.jobs = static_cast<int>(jobs);
    if (app.count("--bot-skill")) {
        // The given names replace the default three rather than adding to them.
        out.skills.clear();
        for (std::string_view name : Split(skillsText, ',')) {
            // RunBalance later dereferences the result of BotSkill::Named for each of these names,
            // so an unknown one must not get past here.
            if (!BotSkill::Named(name)) {
                error = "--bot-skill: expected novice, casual, expert or default, got \"" +
                        std::string(name) + "\"";
                return false;
            }
            // Repeats are dropped and the first position kept: "expert,novice,expert" plays
            // expert, then novice.
            if (std::find(out.skills.begin(), out.skills.end(), name) == out.skills.end())
                out.skills.emplace_back(name);
        }
    }
    if (app.count("--seed") && !ParseSeed(seedText, out.seed, error)) return false;
    if (!out.target.empty()) {
        // The levels are known only once the assets are read; the form is
        // checked now against any one level.
        BalanceTarget t;
        const std::size_t colon = out.target.find(':');
        const std::string skill = out.target.substr(0, colon);
        // Without a colon, `skill` is the whole text, so the message about an unplayed skill would
        // mislead; the form check below handles that case.
        if (colon != std::string::npos &&
            std::find(out.skills.begin(), out.skills.end(), skill) == out.skills.end()) {
            error = "--target: bot skill \"" + skill + "\" is not played in this run";
            return false;
        }
        // A list with commas gives one rate per level and can't be checked before the level count
        // is known. RunBalance parses the target again with the real levels.
        if (out.target.find(',') == std::string::npos && !ParseTarget(out.target, {1, 2}, t, error))
            return false;
    }
    // Written as a negated comparison so that NaN, for which every ordering test is false, is
    // refused too. The same holds for the delay below.
    if (!(out.maxSeconds > 0.0f) || out.maxSeconds > 3600.0f) {
        error = "--max-seconds: expected more than 0 and at most 3600 game seconds";
        return false;
    }
    if (!(out.firstShotDelay >= 0.0f) || out.firstShotDelay > 60.0f) {
        error = "--first-shot-delay: expected 0 to 60 game seconds";
        return false;
    }
    std::error_code ec;  // the error_code forms: a name too long is an answer, not a throw
    if (!out.outDir.empty() && !CheckOutDir(out.outDir, error)) return false;
    if (!out.assetsDir.empty() && !fs::is_directory(out.assetsDir, ec)) {
        error = "--assets: " + out.assetsDir + " is not a folder";
        return false;
    }
    return true;
}

}  // namespace

bool ParseBalanceOptions(int argc, char** argv, BalanceOptions& out, std::string& error,
                         std::string& help) {
    if (Parse(argc, argv, out, error, help)) return true;
    error = engine::OneLine(error);  // values from the command line, printed on one line
    return false;
}
