/*
 * Writes one shard's share of a balance run as text, and joins such files back into the outcomes
 * of the whole run. ShardText writes header lines, an empty line and a line per duel, and
 * ReadShard parses that same layout. For a merge, RunBalanceMerge has ReadShardFolders find and
 * read the files and pass them to CombineShards, then gives the outcomes, now in plan order, to
 * ReportBalance. RunLines ties both halves together: its pairs are written as the header and later
 * compared to tell whether shards belong to one run, fingerprints of program and assets included.
 */
#include "tools/balance/BalanceShard.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "app/players/AutoplayBot.h"
#include "engine/runtime/Log.h"
#include "tools/balance/BalanceChart.h"
#include "tools/balance/BalanceOptions.h"
#include "tools/balance/BalanceRunner.h"

namespace fs = std::filesystem;

namespace {

// The first line of a shard file, which ReadShard compares whole. A change to the layout below
// needs a new number here, or files in the old layout would be parsed as the new one.
constexpr const char* kFormat = "paintduel-balance-shard 1";

// A running 64-bit hash. The state carries over between calls, so adding "ab" gives the same
// result as adding "a" and then "b"; callers that need a boundary between pieces must add one
// themselves.
struct Fnv {
    std::uint64_t h = 1469598103934665603ull;
    void Add(const char* data, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) {
            // Without the cast, a byte above 127 could be sign-extended where char is signed and
            // change the upper bits of the hash too.
            h ^= static_cast<unsigned char>(data[i]);
            h *= 1099511628211ull;
        }
    }
    // Adds the file's bytes; false when it cannot be read.
    bool AddFile(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        if (!in) return false;
        char buffer[1 << 16];
        // The last block usually comes up short, which makes read() fail although bytes arrived,
        // so gcount() decides: a file of 70000 bytes gives 65536, then 4464, then 0, which ends
        // the loop.
        while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
            Add(buffer, static_cast<std::size_t>(in.gcount()));
        // Reaching the end of the file sets the fail bit as well, so only bad() tells a real read
        // error from a normal end.
        return !in.bad();
    }
    std::string Hex() const { return fmt::format("{:016x}", h); }
};

// Accepts the text only when the whole of it is one number in range: from_chars skips no leading
// spaces and takes no plus sign, and the test against `end` refuses a rest such as the "x" in
// "8x". It ignores the locale, so files read the same on each machine.
template <class T>
bool ParseValue(std::string_view text, T& out) {
    const char* end = text.data() + text.size();
    auto [at, ec] = std::from_chars(text.data(), end, out);
    return !text.empty() && ec == std::errc() && at == end;
}

// Splits at each `by` and keeps empty fields: "a,,b" gives three, and an empty line gives one
// empty field. The views point into the caller's text, so they must not outlive it or a change to
// it.
std::vector<std::string_view> Fields(std::string_view line, char by) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = line.find(by, start);
        out.push_back(line.substr(start, at == std::string_view::npos ? at : at - start));
        if (at == std::string_view::npos) return out;
        start = at + 1;
    }
}

std::string Join(const std::vector<int>& v) {
    std::string out;
    for (int x : v) out += (out.empty() ? "" : ",") + std::to_string(x);
    return out;
}

std::string Join(const std::vector<std::string>& v) {
    std::string out;
    for (const std::string& x : v) out += (out.empty() ? "" : ",") + x;
    return out;
}

// The header lines but for the shard's own number: equal for the shards of
// one run.
std::vector<std::pair<std::string, std::string>> RunLines(const ShardHeader& h) {
    // ReadShard needs a branch for each key here, since it refuses unknown ones. CombineShards
    // compares the values as text by position, so the order must not depend on the header's
    // content.
    return {{"build", h.build},
            {"assets", h.assets},
            {"seed", std::to_string(h.seed)},
            {"levels", Join(h.levels)},
            {"duels", std::to_string(h.duels)},
            {"skills", Join(h.skills)},
            {"max-seconds", fmt::format("{}", h.maxSeconds)},
            {"first-shot-delay", fmt::format("{}", h.firstShotDelay)},
            {"target", h.target},
            {"shards", std::to_string(h.shards)}};
}

}  // namespace

// Hashes the bytes of the running program through Linux's /proc/self/exe, so any rebuild that
// changes the binary changes the result. Gives an empty string when the program file cannot be
// opened or read.
std::string BuildFingerprint() {
    Fnv f;
    if (!f.AddFile("/proc/self/exe")) return {};
    return f.Hex();
}

// Hashes arena.json and then the .json files directly in levels/, each as its name followed by its
// bytes, so renaming a level changes the result as editing it does.
std::string AssetsFingerprint(const std::string& assetsDir) {
    Fnv f;
    std::vector<fs::path> files{fs::path(assetsDir) / "arena.json"};
    std::error_code ec;
    std::vector<fs::path> levels;
    for (const auto& entry : fs::directory_iterator(fs::path(assetsDir) / "levels", ec))
        if (entry.path().extension() == ".json") levels.push_back(entry.path());
    // A directory is listed in no fixed order; unsorted, the same assets could give different
    // hashes on two machines.
    std::sort(levels.begin(), levels.end());
    files.insert(files.end(), levels.begin(), levels.end());
    for (const fs::path& p : files) {
        const std::string name = p.filename().string();
        // The extra byte is the string's terminating zero, which separates the name from the
        // file's content in the hash.
        f.Add(name.data(), name.size() + 1);
        f.AddFile(p);
    }
    return f.Hex();
}

// Splits at the first slash and leaves `shard` and `shards` untouched on failure. "2/8" gives 2
// and 8; "0/8", "9/8", "2/" and "2/8/1" are refused.
bool ParseShard(std::string_view text, int& shard, int& shards, std::string& error) {
    const std::size_t slash = text.find('/');
    int k = 0, n = 0;
    if (slash == std::string_view::npos || !ParseValue(text.substr(0, slash), k) ||
        !ParseValue(text.substr(slash + 1), n) || k < 1 || n < 1 || k > n || n > 100000) {
        error =
            "--shard: expected K/N with 1 <= K <= N like 2/8, got \"" + std::string(text) + "\"";
        return false;
    }
    shard = k;
    shards = n;
    return true;
}

// ReadShardFolders finds files by this "shard-" prefix and ".txt" ending, so the two must change
// together.
std::string ShardFileName(int shard, int shards) {
    return fmt::format("shard-{}-of-{}.txt", shard, shards);
}

// The order of a duel's fields is the order in which ReadShard takes them, so a field added here
// must be added there, along with its count of 14.
std::string ShardText(const ShardHeader& header, const std::vector<DuelOutcome>& outcomes) {
    std::string out = std::string(kFormat) + "\n";
    for (const auto& [key, value] : RunLines(header)) out += key + " " + value + "\n";
    // The second line break leaves the empty line at which ReadShard stops reading the header.
    out += fmt::format("shard {}\n\n", header.shard);
    // Floats in their shortest form that reads back to the same value.
    for (const DuelOutcome& d : outcomes)
        out +=
            fmt::format("{} {} {} {} {} {} {} {} {} {} {} {} {} {:016x}\n", d.index, d.level,
                        d.skill, d.seed, int(d.finished), int(d.botWon), d.seconds, d.shots[0],
                        d.shots[1], d.spawned[0], d.spawned[1], d.health[0], d.health[1], d.hash);
    return out;
}

// Fills a local header and list and hands them over only at the end, so a file refused halfway
// leaves the caller's `header` and `outcomes` as they were.
bool ReadShard(const std::string& path, ShardHeader& header, std::vector<DuelOutcome>& outcomes,
               std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot read";
        return false;
    }
    std::string line;
    int number = 0;
    // Captures `number` by reference, so the message names the line reached when it is called, not
    // the one where the lambda was made.
    auto bad = [&](const std::string& why) {
        error = fmt::format("{}: line {}: {}", path, number, why);
        return false;
    };
    ++number;
    if (!std::getline(in, line) || line != kFormat) return bad("not a balance shard file");
    ShardHeader h;
    bool sawShard = false;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty()) break;
        // Only the first space separates key from value, so a value may hold spaces itself. A line
        // without a space is all key, with an empty value.
        const std::size_t space = line.find(' ');
        const std::string key = line.substr(0, space);
        const std::string value = space == std::string::npos ? "" : line.substr(space + 1);
        bool ok = true;
        if (key == "build") {
            h.build = value;
        } else if (key == "assets") {
            h.assets = value;
        } else if (key == "seed") {
            ok = ParseValue(value, h.seed);
        } else if (key == "levels") {
            std::string e;
            ok = ParseLevelList(value, h.levels, e);
        } else if (key == "duels") {
            ok = ParseValue(value, h.duels) && h.duels > 0;
        } else if (key == "skills") {
            for (std::string_view s : Fields(value, ',')) {
                ok = ok && BotSkill::Named(s).has_value();
                h.skills.emplace_back(s);
            }
        } else if (key == "max-seconds") {
            ok = ParseValue(value, h.maxSeconds);
        } else if (key == "first-shot-delay") {
            ok = ParseValue(value, h.firstShotDelay);
        } else if (key == "target") {
            h.target = value;
        } else if (key == "shards") {
            ok = ParseValue(value, h.shards) && h.shards > 0;
        } else if (key == "shard") {
            ok = ParseValue(value, h.shard) && h.shard > 0;
            sawShard = ok;
        } else {
            return bad("unknown field \"" + engine::OneLine(key) + "\"");
        }
        if (!ok) return bad("bad " + key + " \"" + engine::OneLine(value) + "\"");
    }
    // Checked after the loop because the header lines may come in any order: when "shard" is read,
    // "shards" may not be known yet. CombineShards relies on shard <= shards when it indexes by
    // shard number.
    if (!sawShard || h.shards == 0 || h.shard > h.shards || h.levels.empty() || h.skills.empty())
        return bad("the header misses a field or gives a shard beyond its count");
    std::vector<DuelOutcome> read;
    while (std::getline(in, line)) {
        ++number;
        const std::vector<std::string_view> f = Fields(line, ' ');
        DuelOutcome d;
        // Read as ints so that the test for 0 or 1 runs before they are narrowed to a byte; 256 is
        // refused instead of wrapping to 0.
        int finished = 0, won = 0;
        const bool ok =
            f.size() == 14 && ParseValue(f[0], d.index) && ParseValue(f[1], d.level) &&
            ParseValue(f[2], d.skill) && ParseValue(f[3], d.seed) && ParseValue(f[4], finished) &&
            ParseValue(f[5], won) && ParseValue(f[6], d.seconds) && ParseValue(f[7], d.shots[0]) &&
            ParseValue(f[8], d.shots[1]) && ParseValue(f[9], d.spawned[0]) &&
            ParseValue(f[10], d.spawned[1]) && ParseValue(f[11], d.health[0]) &&
            ParseValue(f[12], d.health[1]) &&
            std::from_chars(f[13].data(), f[13].data() + f[13].size(), d.hash, 16).ptr ==
                f[13].data() + f[13].size() &&
            (finished == 0 || finished == 1) && (won == 0 || won == 1);
        if (!ok) return bad("expected a duel's 14 fields");
        d.finished = static_cast<std::uint8_t>(finished);
        d.botWon = static_cast<std::uint8_t>(won);
        read.push_back(d);
    }
    header = h;
    outcomes = std::move(read);
    return true;
}

// Proves that the shards make up exactly one run, then puts their duels in plan order. `paths` and
// `headers` run in parallel and `outcomes` holds the duels of all files in any order; it is
// replaced only on success.
bool CombineShards(const std::vector<std::string>& paths, const std::vector<ShardHeader>& headers,
                   std::vector<DuelOutcome>& outcomes, std::string& error) {
    if (headers.empty()) {
        error = "merge: no shard files given";
        return false;
    }
    const ShardHeader& first = headers.front();
    const auto firstLines = RunLines(first);
    // Maps a shard's number to its position in `headers`, -1 while unseen. Shards count from 1, so
    // slot 0 stays unused.
    std::vector<int> seen(static_cast<std::size_t>(first.shards) + 1, -1);
    for (std::size_t i = 0; i < headers.size(); ++i) {
        const auto lines = RunLines(headers[i]);
        // Must come before the lookup in `seen`: it includes the shard count, and an equal count
        // is what keeps this header's shard number within a table sized by the first one.
        for (std::size_t l = 0; l < lines.size(); ++l)
            if (lines[l].second != firstLines[l].second) {
                error = fmt::format("{}: another run than {}: {} \"{}\" against \"{}\"", paths[i],
                                    paths[0], lines[l].first, engine::OneLine(lines[l].second),
                                    engine::OneLine(firstLines[l].second));
                return false;
            }
        int& place = seen[static_cast<std::size_t>(headers[i].shard)];
        if (place >= 0) {
            error = fmt::format("{}: shard {}/{} again (also {})", paths[i], headers[i].shard,
                                first.shards, paths[static_cast<std::size_t>(place)]);
            return false;
        }
        place = static_cast<int>(i);
    }
    for (int k = 1; k <= first.shards; ++k)
        if (seen[static_cast<std::size_t>(k)] < 0) {
            error = fmt::format("merge: shard {}/{} is missing", k, first.shards);
            return false;
        }
    // The size of the plan: 3 levels, 2 skills and 100 duels make 600, so the valid indexes are 0
    // to 599.
    const std::size_t planned =
        first.levels.size() * first.skills.size() * static_cast<std::size_t>(first.duels);
    std::vector<DuelOutcome> ordered(planned);
    std::vector<bool> have(planned, false);
    for (const DuelOutcome& d : outcomes) {
        // The range test comes first, as it guards the access to `have`.
        if (d.index >= planned || have[d.index]) {
            error = fmt::format("merge: duel {} is {} in the shards", d.index,
                                d.index >= planned ? "beyond the plan" : "given twice");
            return false;
        }
        have[d.index] = true;
        ordered[d.index] = d;
    }
    // With duplicates already refused, no gap means that each slot of `ordered` was filled exactly
    // once.
    const auto gap = std::find(have.begin(), have.end(), false);
    if (gap != have.end()) {
        error = fmt::format("merge: duel {} of the plan is in no shard", gap - have.begin());
        return false;
    }
    outcomes = std::move(ordered);
    return true;
}

// Reads the shard files of all folders, keeping `paths` and `headers` in step so that
// CombineShards can name the file at fault. A folder given twice yields its shards twice, which
// CombineShards reports.
bool ReadShardFolders(const std::vector<std::string>& dirs, std::vector<std::string>& paths,
                      std::vector<ShardHeader>& headers, std::vector<DuelOutcome>& outcomes,
                      std::string& error) {
    paths.clear();
    outcomes.clear();
    for (const std::string& dir : dirs) {
        std::error_code ec;
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(dir, ec)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("shard-", 0) == 0 && entry.path().extension() == ".txt")
                found.push_back(entry.path().string());
        }
        // If the folder cannot be opened, the iterator starts at its end and the loop is skipped,
        // so the error has to be told apart here from a folder that merely holds no shards.
        if (ec) {
            error = dir + ": cannot read the folder: " + ec.message();
            return false;
        }
        if (found.empty()) {
            error = dir + ": holds no shard file (shard-K-of-N.txt)";
            return false;
        }
        // Makes the order, and so the file an error names, repeatable. It is text order, with
        // shard 10 before shard 2, which does no harm since CombineShards places duels by index.
        std::sort(found.begin(), found.end());
        paths.insert(paths.end(), found.begin(), found.end());
    }
    headers.assign(paths.size(), ShardHeader{});
    for (std::size_t i = 0; i < paths.size(); ++i) {
        std::vector<DuelOutcome> part;
        if (!ReadShard(paths[i], headers[i], part, error)) return false;
        outcomes.insert(outcomes.end(), part.begin(), part.end());
    }
    return CombineShards(paths, headers, outcomes, error);
}

// Bad arguments and refused shards return 2; otherwise the exit code is ReportBalance's. The loop
// starts at 1 because argv[0] is the command's own name.
int RunBalanceMerge(int argc, char** argv) {
    auto fail = [](const std::string& message, int code) {
        std::fprintf(stderr, "paintduel balance merge: %s\n", engine::OneLine(message).c_str());
        return code;
    };
    std::vector<std::string> dirs;
    std::string outDir;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "-h" || a == "--help") {
            std::puts(
                "paintduel balance merge DIR... [--out DIR]: combines the shard files "
                "(shard-K-of-N.txt) found in the folders into balance.csv, duels.csv and "
                "balance.png in --out (default: the first folder), as one unsharded run "
                "writes them");
            return 0;
        }
        if (a == "--out") {
            if (i + 1 >= argc) return fail("--out: expected a folder", 2);
            outDir = argv[++i];
        } else if (!a.empty() && a[0] == '-') {
            return fail("unknown option " + std::string(a), 2);
        } else {
            dirs.emplace_back(a);
        }
    }
    if (dirs.empty()) return fail("expected the folders of the shards", 2);
    if (outDir.empty()) outDir = dirs.front();

    std::vector<std::string> paths;
    std::vector<ShardHeader> headers;
    std::vector<DuelOutcome> outcomes;
    std::string error;
    if (!ReadShardFolders(dirs, paths, headers, outcomes, error)) return fail(error, 2);
    // This program must be the one that played them: the chart and the
    // table are its own, and a shard's build says which program it was.
    if (headers.front().build != BuildFingerprint())
        return fail(paths.front() + ": played by another build of paintduel (" +
                        headers.front().build + ", this one " + BuildFingerprint() + ")",
                    2);

    // Any header would do: CombineShards has found them equal in all but the shard number. The
    // options are rebuilt from it so that the report sees the settings the duels were played with.
    const ShardHeader& h = headers.front();
    BalanceOptions o;
    o.levels = h.levels;
    o.duels = h.duels;
    o.skills = h.skills;
    o.seed = h.seed;
    o.maxSeconds = h.maxSeconds;
    o.firstShotDelay = h.firstShotDelay;
    o.target = h.target;
    o.outDir = outDir;
    // The shipped target stands unless the run recorded one of its own, which then replaces it.
    BalanceTarget target = ShippedTarget(o.levels);
    if (!o.target.empty() && !ParseTarget(o.target, o.levels, target, error)) return fail(error, 2);
    // Comes after the checks on the shards and the target, so a merge refused by them never gets
    // as far as the output folder.
    if (!PrepareBalanceFolder(o.outDir, error)) return fail("--out: " + error, 2);
    return ReportBalance(o, outcomes, target);
}
