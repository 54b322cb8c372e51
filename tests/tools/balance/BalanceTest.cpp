#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <fmt/format.h>

#include "app/game/DuelReport.h"
#include "app/players/AutoplayBot.h"
#include "app/session/GameRunner.h"
#include "combatants/Player.h"
#include "engine/platform/AnalyticsSink.h"
#include "engine/platform/Input.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Paths.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/Settings.h"
#include "flow/DuelEvents.h"
#include "flow/GameManager.h"
#include "flow/LevelLoader.h"
#include "support/ArenaSession.h"
#include "tools/balance/BalanceChart.h"
#include "tools/balance/BalanceOptions.h"
#include "tools/balance/BalanceRunner.h"
#include "tools/balance/BalanceShard.h"
#include "tools/balance/BalanceStats.h"
#include "tools/balance/BalanceTune.h"

namespace fs = std::filesystem;

namespace {

const std::string kAssets = std::string(PAINTDUEL_SOURCE_DIR) + "/assets";

fs::path TempDir(const std::string& name) {
    fs::path dir = fs::temp_directory_path() /
                   ("paintduel-balance-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(BalanceStatsTest, WilsonIntervalMatchesClosedFormsAndKnownValues) {
    const double z = 1.959963984540054;
    // No success in n trials: the upper bound is z^2 / (n + z^2); all
    // successes mirror it.
    Interval none = WilsonInterval(0, 10);
    EXPECT_DOUBLE_EQ(none.low, 0.0);
    EXPECT_NEAR(none.high, z * z / (10 + z * z), 1e-12);
    Interval all = WilsonInterval(10, 10);
    EXPECT_NEAR(all.low, 10 / (10 + z * z), 1e-12);
    EXPECT_DOUBLE_EQ(all.high, 1.0);
    struct Case {
        int wins, trials;
        double low, high;
    };
    for (const Case& c : {Case{5, 10, 0.2366, 0.7634}, Case{85, 100, 0.7672, 0.9069},
                          Case{170, 200, 0.7939, 0.8929}, Case{1, 3, 0.0615, 0.7923}}) {
        Interval i = WilsonInterval(c.wins, c.trials);
        EXPECT_NEAR(i.low, c.low, 5e-5) << c.wins << "/" << c.trials;
        EXPECT_NEAR(i.high, c.high, 5e-5) << c.wins << "/" << c.trials;
    }
    // No trials tell nothing.
    Interval empty = WilsonInterval(0, 0);
    EXPECT_EQ(empty.low, 0.0);
    EXPECT_EQ(empty.high, 1.0);
}

TEST(BalanceStatsTest, PercentilesInterpolateBetweenRanks) {
    std::vector<double> v{10, 1, 9, 2, 8, 3, 7, 4, 6, 5};  // unsorted on purpose
    EXPECT_DOUBLE_EQ(Percentile(v, 0.5), 5.5);
    EXPECT_NEAR(Percentile(v, 0.1), 1.9, 1e-12);
    EXPECT_NEAR(Percentile(v, 0.9), 9.1, 1e-12);
    EXPECT_DOUBLE_EQ(Percentile(v, 0.0), 1.0);
    EXPECT_DOUBLE_EQ(Percentile(v, 1.0), 10.0);
    EXPECT_DOUBLE_EQ(Percentile({4.0}, 0.9), 4.0);
    EXPECT_TRUE(std::isnan(Percentile({}, 0.5)));
}

TEST(BalanceStatsTest, SummaryGroupsBySkillAndLevelWhateverTheArrivalOrder) {
    auto duel = [](std::uint32_t index, int level, int skill, bool finished, bool won,
                   float seconds, int shots) {
        DuelOutcome d;
        d.index = index;
        d.level = level;
        d.skill = skill;
        d.finished = finished;
        d.botWon = won;
        d.seconds = seconds;
        d.shots[0] = shots;
        d.shots[1] = 2 * shots;
        d.health[0] = won ? 3 : 0;
        return d;
    };
    // Level 2 listed before level 1, skill 1 before 0, duels out of order;
    // an unfinished duel flagged as won still counts as a loss, and its
    // length, shots and health stay out of the means.
    std::vector<DuelOutcome> duels{
        duel(7, 2, 1, true, true, 30.0f, 4),  duel(1, 1, 0, true, false, 20.0f, 2),
        duel(0, 1, 0, true, true, 10.0f, 4),  duel(2, 1, 0, false, true, 600.0f, 6),
        duel(6, 2, 1, true, false, 40.0f, 8), duel(4, 1, 1, true, true, 12.0f, 1),
    };
    std::vector<BalanceRow> rows = Summarise(duels, {"casual", "expert"}, {1, 2});
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].skill, "casual");
    EXPECT_EQ(rows[0].level, 1);
    EXPECT_EQ(rows[0].duels, 3);
    EXPECT_EQ(rows[0].wins, 1);
    EXPECT_EQ(rows[0].unfinished, 1);
    EXPECT_NEAR(rows[0].winRate, 1.0 / 3.0, 1e-12);
    EXPECT_DOUBLE_EQ(rows[0].lengthMedian, 15.0);
    EXPECT_DOUBLE_EQ(rows[0].lengthP90, 19.0);
    EXPECT_DOUBLE_EQ(rows[0].shots[0], 3.0);
    EXPECT_DOUBLE_EQ(rows[0].shots[1], 6.0);
    EXPECT_DOUBLE_EQ(rows[0].health[0], 1.5);
    // A level a skill never played is an empty row, not a missing one.
    EXPECT_EQ(rows[1].skill, "casual");
    EXPECT_EQ(rows[1].level, 2);
    EXPECT_EQ(rows[1].duels, 0);
    EXPECT_EQ(rows[3].skill, "expert");
    EXPECT_EQ(rows[3].level, 2);
    EXPECT_EQ(rows[3].wins, 1);
    EXPECT_DOUBLE_EQ(rows[3].lengthMedian, 35.0);
    // The printed table has a block per skill and flags unfinished duels.
    std::string table = FormatBalanceTable(rows);
    EXPECT_NE(table.find("bot skill casual"), std::string::npos) << table;
    EXPECT_NE(table.find("bot skill expert"), std::string::npos) << table;
    EXPECT_NE(table.find("(1 unfinished, not in the means)"), std::string::npos) << table;

    // A row of unfinished duels only has no means to give, in the table nor
    // in the CSV; the duel's own line names it unfinished with empty cells.
    std::vector<BalanceRow> stopped =
        Summarise({duel(0, 1, 0, false, false, 12.0f, 3)}, {"casual"}, {1});
    ASSERT_EQ(stopped.size(), 1u);
    EXPECT_EQ(stopped[0].wins, 0);
    EXPECT_EQ(stopped[0].shots[0], 0.0);
    EXPECT_NE(FormatBalanceTable(stopped).find("  -  "), std::string::npos)
        << FormatBalanceTable(stopped);
    EXPECT_NE(BalanceCsv(stopped).find("\ncasual,1,1,0,1,0.0000,0.0000,0.7935,,,,,,,,,\n"),
              std::string::npos)
        << BalanceCsv(stopped);
    const std::string perDuel = DuelsCsv(
        {duel(0, 1, 0, false, true, 12.0f, 3), duel(1, 1, 0, true, true, 30.0f, 2)}, {"casual"});
    EXPECT_NE(perDuel.find("\n0,1,casual,0,0,,12.00,,,,,,\n"), std::string::npos) << perDuel;
    EXPECT_NE(perDuel.find("\n1,1,casual,0,1,1,30.00,2,4,0,0,3,0\n"), std::string::npos) << perDuel;
}

TEST(BalanceStatsTest, TargetCurvesFromALineOrAList) {
    BalanceTarget t;
    std::string error;
    ASSERT_TRUE(ParseTarget("casual:85-35", {1, 2, 3, 4, 5, 6}, t, error)) << error;
    EXPECT_EQ(t.skill, "casual");
    ASSERT_EQ(t.winRates.size(), 6u);
    EXPECT_DOUBLE_EQ(t.winRates.front().second, 0.85);
    EXPECT_NEAR(t.winRates[2].second, 0.65, 1e-12);
    EXPECT_DOUBLE_EQ(t.winRates.back().second, 0.35);
    double rate = 0.0;
    EXPECT_FALSE(t.At(7, rate));
    ASSERT_TRUE(ParseTarget("expert:99,90.5", {3, 5}, t, error)) << error;
    ASSERT_TRUE(t.At(5, rate));
    EXPECT_DOUBLE_EQ(rate, 0.905);
    for (const char* bad : {"casual", ":85-35", "casual:85-", "casual:120-35", "casual:90,80",
                            "casual:9x,80,70", "casual:-5-35"}) {
        EXPECT_FALSE(ParseTarget(bad, {1, 2, 3}, t, error)) << bad;
        EXPECT_NE(error.find("--target"), std::string::npos) << error;
    }
    // The shipped curve: the tutorial level's floor, then 78% down to 35%.
    const BalanceTarget shipped = ShippedTarget({1, 2, 5, 8, 9});
    ASSERT_EQ(shipped.winRates.size(), 4u);
    EXPECT_DOUBLE_EQ(shipped.winRates[0].second, 0.97);
    EXPECT_DOUBLE_EQ(shipped.winRates[1].second, 0.78);
    EXPECT_NEAR(shipped.winRates[2].second, 0.565, 1e-12);
    EXPECT_NEAR(shipped.winRates[3].second, 0.35, 1e-12);
}

TEST(BalanceOptionsTest, LevelListsAndRanges) {
    struct Case {
        const char* text;
        std::vector<int> levels;  // empty: refused
    };
    const Case cases[] = {
        {"3", {3}},
        {"1-8", {1, 2, 3, 4, 5, 6, 7, 8}},
        {"1,3,5-7", {1, 3, 5, 6, 7}},
        {"5,1-2,2", {1, 2, 5}},
        {"0", {}},
        {"3-1", {}},
        {"a", {}},
        {"1-", {}},
        {"-2", {}},
        {"1,,2", {}},
        {"", {}},
        {"2 ", {}},
        {"99999999999", {}},
    };
    for (const Case& c : cases) {
        std::vector<int> out{42};
        std::string error;
        bool ok = ParseLevelList(c.text, out, error);
        EXPECT_EQ(ok, !c.levels.empty()) << "\"" << c.text << "\": " << error;
        if (ok) {
            EXPECT_EQ(out, c.levels) << c.text;
        } else {
            EXPECT_EQ(out, std::vector<int>{42}) << c.text;  // untouched
            EXPECT_NE(error.find("--levels"), std::string::npos) << error;
        }
    }
}

TEST(BalanceOptionsTest, CommandLineValuesAreCheckedWithOneLineErrors) {
    fs::path dir = TempDir("options");
    std::ofstream(dir / "file") << "x";
    fs::create_symlink(dir / "elsewhere.png", dir / "balance.png");
    auto parse = [](std::vector<std::string> args, BalanceOptions& o, std::string& error) {
        args.insert(args.begin(), "balance");
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        std::string help;
        return ParseBalanceOptions(static_cast<int>(argv.size()), argv.data(), o, error, help);
    };
    BalanceOptions o;
    std::string error;
    ASSERT_TRUE(parse({"--levels", "2-3", "--duels", "5", "--jobs", "3", "--bot-skill",
                       "expert,casual,expert", "--seed", "4294967295", "--first-shot-delay", "4.5"},
                      o, error))
        << error;
    EXPECT_EQ(o.levels, (std::vector<int>{2, 3}));
    EXPECT_EQ(o.duels, 5);
    EXPECT_EQ(o.jobs, 3);
    EXPECT_EQ(o.skills, (std::vector<std::string>{"expert", "casual"}));
    EXPECT_EQ(o.seed, 4294967295u);
    EXPECT_FLOAT_EQ(o.firstShotDelay, 4.5f);

    BalanceOptions defaults;
    ASSERT_TRUE(parse({}, defaults, error)) << error;
    EXPECT_TRUE(defaults.levels.empty());
    EXPECT_EQ(defaults.jobs, 0);
    EXPECT_EQ(defaults.skills, (std::vector<std::string>{"novice", "casual", "expert"}));
    EXPECT_EQ(defaults.firstShotDelay, 0.0f);

    struct Bad {
        std::vector<std::string> args;
        const char* mentions;
    };
    const Bad bad[] = {
        {{"--duels", "0"}, "--duels"},
        {{"--jobs", "0"}, "--jobs"},
        {{"--bot-skill", "casual,wizard"}, "wizard"},
        {{"--seed", "-1"}, "--seed"},
        {{"--seed", "4294967296"}, "--seed"},
        {{"--seed", "12x"}, "--seed"},
        {{"--levels", "0-2"}, "--levels"},
        {{"--max-seconds", "0"}, "--max-seconds"},
        {{"--first-shot-delay", "-1"}, "--first-shot-delay"},
        {{"--first-shot-delay", "61"}, "--first-shot-delay"},
        {{"--first-shot-delay", "nan"}, "--first-shot-delay"},
        {{"--out", (dir / "file").string()}, "not a folder"},
        // The game's rule for output paths: an existing folder above it, and
        // regular files (or free names) for the files it gets.
        {{"--out", (dir / "missing" / "out").string()}, "does not exist"},
        {{"--out", dir.string()}, "balance.png exists and is a symbolic link"},
        {{"--assets", (dir / "missing").string()}, "--assets"},
        {{"--frobnicate"}, "frobnicate"},
        {{"--bot-skill", "a\nb"}, "\"a\\nb\""},
        {{"--duels", "1\x1b[31m"}, "1\\x1b[31m"},
        {{"--assets", std::string(300, 'a')}, "--assets"},
    };
    for (const Bad& b : bad) {
        BalanceOptions out;
        std::string message;
        EXPECT_FALSE(parse(b.args, out, message)) << b.args[0];
        EXPECT_NE(message.find(b.mentions), std::string::npos) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
    fs::remove_all(dir);
}

// Every field of two outcomes, the folded state hashes included.
void ExpectSameDuel(const DuelOutcome& a, const DuelOutcome& b) {
    EXPECT_EQ(a.index, b.index);
    EXPECT_EQ(a.level, b.level);
    EXPECT_EQ(a.skill, b.skill);
    EXPECT_EQ(a.seed, b.seed);
    EXPECT_EQ(a.finished, b.finished);
    EXPECT_EQ(a.botWon, b.botWon);
    EXPECT_EQ(a.seconds, b.seconds);
    for (int side = 0; side < 2; ++side) {
        EXPECT_EQ(a.shots[side], b.shots[side]);
        EXPECT_EQ(a.spawned[side], b.spawned[side]);
        EXPECT_EQ(a.health[side], b.health[side]);
    }
    EXPECT_EQ(a.hash, b.hash);
}

class BalanceRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetTerminalEnabled(false);
        std::string error;
        ASSERT_TRUE(LoadBalanceAssets(kAssets, assets, error)) << error;
    }
    void TearDown() override {
        // The duels kept everything in memory; later tests get the defaults.
        engine::Settings::UseMemory();
        engine::AnalyticsSink::SetFileOutput(true);
        engine::Log::SetTerminalEnabled(true);
    }
    BalanceAssets assets;
};

TEST_F(BalanceRunTest, SameSeedSameDuelsWhateverTheNumberOfWorkers) {
    const std::vector<BotSkill> skills{BotSkill::Casual(), BotSkill::Expert()};
    const std::vector<DuelSpec> plan = PlanDuels({1, 2}, skills.size(), 1, 5);
    ASSERT_EQ(plan.size(), 4u);
    // Every skill plays the same duels; levels differ.
    EXPECT_EQ(plan[0].seed, plan[1].seed);
    EXPECT_NE(plan[0].seed, plan[2].seed);
    std::vector<DuelOutcome> one, four;
    std::vector<std::size_t> seen;
    std::string error;
    ASSERT_TRUE(RunDuels(
        assets, plan, skills, 1, 300.0f,
        [&](const DuelOutcome&, std::size_t done) { seen.push_back(done); }, one, error))
        << error;
    EXPECT_EQ(seen, (std::vector<std::size_t>{1, 2, 3, 4}));
    ASSERT_TRUE(RunDuels(assets, plan, skills, 4, 300.0f, nullptr, four, error)) << error;
    ASSERT_EQ(one.size(), 4u);
    ASSERT_EQ(four.size(), 4u);
    for (std::size_t i = 0; i < plan.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(one[i].index, i);
        EXPECT_EQ(one[i].level, plan[i].level);
        EXPECT_EQ(one[i].skill, plan[i].skill);
        EXPECT_EQ(one[i].finished, 1);
        EXPECT_TRUE(one[i].health[0] == 0 || one[i].health[1] == 0);
        EXPECT_EQ(one[i].botWon, one[i].health[1] == 0);
        EXPECT_GT(one[i].shots[0], 0);
        ExpectSameDuel(one[i], four[i]);
    }
}

TEST_F(BalanceRunTest, NthDuelOfAWorkerIsTheDuelOfAFreshWorker) {
    // One worker plays the whole plan in order, so each duel starts on what
    // the duels before it left behind (other levels, skills and lengths);
    // alone in a plan of its own each is the first its worker plays. The
    // per-second state hashes must not tell them apart.
    const std::vector<BotSkill> skills{BotSkill::Expert(), BotSkill::Novice()};
    std::vector<DuelSpec> plan = PlanDuels({1, 4, 8}, skills.size(), 2, 11);
    ASSERT_EQ(plan.size(), 12u);
    std::vector<DuelOutcome> together;
    std::string error;
    ASSERT_TRUE(RunDuels(assets, plan, skills, 1, 300.0f, nullptr, together, error)) << error;
    std::set<std::uint64_t> distinct;
    for (std::size_t i = 0; i < plan.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "level " << plan[i].level << " skill " << plan[i].skill
                                        << " seed " << plan[i].seed);
        DuelSpec alone = plan[i];
        alone.index = 0;
        std::vector<DuelOutcome> fresh;
        ASSERT_TRUE(RunDuels(assets, {alone}, skills, 1, 300.0f, nullptr, fresh, error)) << error;
        fresh[0].index = together[i].index;
        ExpectSameDuel(together[i], fresh[0]);
        EXPECT_EQ(together[i].finished, 1);
        distinct.insert(together[i].hash);
    }
    // Every duel is a game of its own (the hashes are not empty folds).
    EXPECT_EQ(distinct.size(), plan.size());
    EXPECT_EQ(distinct.count(FoldDuelHashes({})), 0u);
    // A duel stopped by the time limit leaves a half-played game behind; the
    // same duel after it in the same worker is still the fresh one.
    std::vector<DuelSpec> twice{plan[2], plan[2]};
    twice[0].index = 0;
    twice[1].index = 1;
    std::vector<DuelOutcome> cut;
    ASSERT_TRUE(RunDuels(assets, twice, skills, 1, 4.0f, nullptr, cut, error)) << error;
    EXPECT_EQ(cut[0].finished, 0);
    EXPECT_NE(cut[0].hash, together[2].hash);
    EXPECT_EQ(cut[0].hash, cut[1].hash);
}

TEST_F(BalanceRunTest, AWorkerThatDiesStopsThePlanAndNamesItsDuel) {
    // After the first outcome every worker of this process is killed (one
    // is then mid-duel, the others idle or mid-duel); the run ends with the
    // name of a duel a killed worker held or was handed, and without a hang.
    const std::vector<BotSkill> skills{BotSkill::Expert()};
    const std::vector<DuelSpec> plan = PlanDuels({2}, 1, 6, 4);
    auto killWorkers = [](const DuelOutcome&, std::size_t done) {
        if (done != 1) return;
        std::ifstream children("/proc/self/task/" + std::to_string(::gettid()) + "/children");
        for (pid_t pid; children >> pid;) ::kill(pid, SIGKILL);
    };
    for (int jobs : {1, 2}) {
        SCOPED_TRACE(jobs);
        std::vector<DuelOutcome> out;
        std::string error;
        EXPECT_FALSE(RunDuels(assets, plan, skills, jobs, 300.0f, killWorkers, out, error));
        EXPECT_NE(error.find("bot skill expert, seed"), std::string::npos) << error;
        EXPECT_NE(error.find("signal 9"), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

TEST_F(BalanceRunTest, DefaultSkillDuelIsTheHeadlessAutoplayDuel) {
    // A simulated duel on the first level with the default bot is the duel
    // `--headless --autoplay --levels 1 --seed S` plays, so a designer can
    // watch any row of duels.csv again; also when a worker played other
    // duels before it.
    const std::vector<BotSkill> skills{BotSkill::Casual(), BotSkill::Default()};
    const std::vector<DuelSpec> plan = PlanDuels({1}, skills.size(), 2, 9);
    std::vector<DuelOutcome> out;
    std::string error;
    ASSERT_TRUE(RunDuels(assets, plan, skills, 1, 300.0f, nullptr, out, error)) << error;
    for (std::size_t i = 2; i < plan.size(); ++i) {
        SCOPED_TRACE(plan[i].seed);
        fs::path data = TempDir("headless");
        Options o;
        o.headless = true;
        o.autoplay = true;
        o.levels = 1;
        o.seed = plan[i].seed;
        o.dataDir = (data / "data").string();
        o.assetsDir = kAssets;
        HeadlessOutcome h = RunHeadless(o);
        fs::remove_all(data);
        ASSERT_EQ(h.exitCode, 0) << h.error;
        ASSERT_EQ(h.levels.size(), 1u);
        const LevelResult& r = h.levels[0];
        EXPECT_EQ(out[i].botWon, r.playerWon);
        EXPECT_FLOAT_EQ(out[i].seconds, r.seconds);
        for (int side = 0; side < 2; ++side) {
            EXPECT_EQ(out[i].shots[side], r.shots[side]);
            EXPECT_EQ(out[i].spawned[side], r.spawned[side]);
            EXPECT_EQ(out[i].health[side], r.health[side]);
        }
        EXPECT_EQ(out[i].hash, FoldDuelHashes(h.hashes));
    }
}

TEST_F(BalanceRunTest, LaterLevelsArePlayedFromTheStoredCounter) {
    // In this process, without a worker: level 5 is what the report sees.
    DuelSpec d;
    d.level = 5;
    d.seed = 3;
    DuelOutcome o = PlayDuel(assets, d, BotSkill::Expert(), 300.0f);
    EXPECT_EQ(o.finished, 1);
    EXPECT_GT(o.seconds, 1.0f);
    // A time limit shorter than any duel leaves it unfinished, as a loss.
    DuelOutcome cut = PlayDuel(assets, d, BotSkill::Expert(), 0.5f);
    EXPECT_EQ(cut.finished, 0);
    EXPECT_FLOAT_EQ(cut.seconds, 0.5f);
}

// Frames from each press to its release and from each release to the next
// press, as the game's input sees them, and the game seconds of play at which
// each side fired.
struct Gestures {
    std::vector<int> holds;
    std::vector<int> gaps;
    int firstPress = -1;          // frames of play before the bot's first press
    std::vector<float> shots[2];  // [0] the bot's side, [1] the computer's
};

struct ShotClock {
    static inline const Side* player = nullptr;
    static inline float startedAt = 0.0f;
    static inline std::vector<float> shots[2];
    static void Fired(Side* shooter) {
        shots[shooter == player ? 0 : 1].push_back(engine::Time::time() - startedAt);
    }
};

// `level` counts from 0, as the stored counter does.
Gestures WatchBot(const BotSkill& skill, float seconds, int level = 1) {
    ArenaSessionDef def;
    def.seed = 17;
    def.assetsDir = kAssets;
    def.developerTools = false;
    def.botSkill = skill;
    def.beforeBuild = [level](engine::Scene&) { engine::Settings::SetInt("Level", level); };
    std::string error;
    std::unique_ptr<ArenaSession> session = ArenaSession::Create(def, error);
    EXPECT_TRUE(session) << error;
    Gestures g;
    if (!session) return g;
    ShotClock::player = session->arena().player;
    for (auto& side : ShotClock::shots) side.clear();
    DuelEvents::OnShotFired.AddListener(Listener<Side*>::Of(&ShotClock::Fired));
    int frame = 0, downAt = -1, upAt = -1, playFrames = 0;
    while (engine::Time::time() < seconds && session->report().results().empty()) {
        session->Step();
        ++frame;
        if (!GameManager::Instance().didLevelStart()) {
            ShotClock::startedAt = engine::Time::time();
            continue;
        }
        ++playFrames;
        for (const engine::PointerEvent& e : engine::Input::frameEvents()) {
            if (e.type == engine::PointerEventType::Down) {
                if (upAt >= 0) g.gaps.push_back(frame - upAt);
                if (g.firstPress < 0) g.firstPress = playFrames;
                downAt = frame;
            } else if (e.type == engine::PointerEventType::Up && downAt >= 0) {
                g.holds.push_back(frame - downAt);
                upAt = frame;
            }
        }
    }
    DuelEvents::OnShotFired.RemoveListener(Listener<Side*>::Of(&ShotClock::Fired));
    for (int side = 0; side < 2; ++side) g.shots[side] = ShotClock::shots[side];
    return g;
}

TEST_F(BalanceRunTest, SkillsDifferInPressHoldAndPaceAtTheInput) {
    for (const BotSkill& skill : {BotSkill::Novice(), BotSkill::Casual(), BotSkill::Expert()}) {
        SCOPED_TRACE(skill.name);
        Gestures g = WatchBot(skill, 12.0f);
        ASSERT_GE(g.holds.size(), 2u);
        // Press, a quiet frame, the drag, the release.
        for (int hold : g.holds) {
            EXPECT_GE(hold, skill.dragFramesMin + 2);
            EXPECT_LE(hold, skill.dragFramesMax + 2);
        }
        // Between a release and the next press: at least the rest after the
        // shot and the reaction.
        for (int gap : g.gaps)
            EXPECT_GE(gap, static_cast<int>(skill.restFramesMin) + skill.reactionFramesMin);
    }
}

TEST_F(BalanceRunTest, FirstShotDelayHoldsOnlyTheFirstPressOfTheLevel) {
    BotSkill skill = BotSkill::Casual();
    // A later level: the duel lasts long enough for a few shots after the
    // wait (the bot wins the first ones in seconds).
    const Gestures prompt = WatchBot(skill, 12.0f, 4);
    skill.firstShotDelayFrames = 300;
    const Gestures reader = WatchBot(skill, 20.0f, 4);
    ASSERT_GE(prompt.firstPress, 0);
    ASSERT_GE(reader.firstPress, 0);
    EXPECT_LT(prompt.firstPress, 120);
    // The wait, then the reaction before the press.
    EXPECT_GT(reader.firstPress, 300 + skill.reactionFramesMin);
    EXPECT_LE(reader.firstPress, 300 + skill.reactionFramesMax + 2);
    // Later shots keep the skill's pace.
    ASSERT_GE(reader.gaps.size(), 2u);
    for (int gap : reader.gaps)
        EXPECT_LE(gap, static_cast<int>(skill.restFramesMax) + skill.reactionFramesMax + 90);
}

TEST_F(BalanceRunTest, OnTheFirstLevelTheComputerHoldsItsFirstShotUntilThePlayerFires) {
    // A player who reads for 5 s: nothing comes from the computer before the
    // player's first shot, and it plays on once that is fired.
    BotSkill reader = BotSkill::Novice();
    reader.firstShotDelayFrames = 300;
    const Gestures first = WatchBot(reader, 30.0f, 0);
    ASSERT_FALSE(first.shots[0].empty());
    EXPECT_GT(first.shots[0].front(), 5.0f);
    ASSERT_FALSE(first.shots[1].empty());
    EXPECT_GT(first.shots[1].front(), first.shots[0].front());
    // The second level does not wait: the computer has fired before the
    // reading player's first shot.
    const Gestures second = WatchBot(reader, 12.0f, 1);
    ASSERT_FALSE(second.shots[1].empty());
    ASSERT_FALSE(second.shots[0].empty());
    EXPECT_LT(second.shots[1].front(), second.shots[0].front());
}

TEST_F(BalanceRunTest, AdaptiveSessionsRetryLostLevelsAndEaseOnlyTheThirdTry) {
    const std::vector<BotSkill> skills{BotSkill::Novice()};
    const int level = 4, sessions = 4;
    const std::uint32_t seed = 9;
    std::vector<AdaptiveRow> rows;
    std::string error;
    ASSERT_TRUE(
        RunAdaptiveSessions(assets, {level}, skills, sessions, seed, 3, 300.0f, rows, error))
        << error;
    ASSERT_EQ(rows.size(), 1u);
    // The same sessions played one duel at a time in this process.
    auto play = [&](int session, int attempt, int step) {
        DuelSpec d;
        d.level = level;
        d.seed = DuelSeed(seed, level, 3 * session + attempt);
        d.difficultyStep = step;
        return PlayDuel(assets, d, skills[0], 300.0f);
    };
    AdaptiveRow expected;
    int thirds = 0;
    for (int i = 0; i < sessions; ++i) {
        if (play(i, 0, 0).botWon) {
            ++expected.passedFirst;
        } else if (play(i, 1, 0).botWon) {
            ++expected.passedSecond;
        } else {
            ++thirds;
            const DuelOutcome plain = play(i, 2, 0), eased = play(i, 2, 1);
            EXPECT_NE(plain.hash, eased.hash) << "the step changes the computer's play";
            expected.passedThirdWithout += plain.botWon;
            expected.passedThirdWith += eased.botWon;
        }
    }
    ASSERT_GT(thirds, 0) << "no session reached its third try";
    EXPECT_EQ(rows[0].sessions, sessions);
    EXPECT_EQ(rows[0].passedFirst, expected.passedFirst);
    EXPECT_EQ(rows[0].passedSecond, expected.passedSecond);
    EXPECT_EQ(rows[0].passedThirdWithout, expected.passedThirdWithout);
    EXPECT_EQ(rows[0].passedThirdWith, expected.passedThirdWith);
    EXPECT_NE(FormatAdaptiveTable(rows).find("pass within 3 tries"), std::string::npos);
}

// Four finished duels of levels 1 and 2 (arriving backwards) and their rows.
struct FilesFixture {
    std::vector<DuelOutcome> duels = std::vector<DuelOutcome>(4);
    std::vector<BalanceRow> rows;
    FilesFixture() {
        for (std::uint32_t i = 0; i < 4; ++i) {
            duels[i].index = 3 - i;
            duels[i].level = 1 + static_cast<int>(i % 2);
            duels[i].finished = 1;
            duels[i].botWon = i < 2;
            duels[i].seconds = 10.0f + i;
        }
        rows = Summarise(duels, {"casual"}, {1, 2});
    }
    bool Write(const fs::path& dir, std::string& error,
               const BalanceTarget& target = BalanceTarget{}) const {
        return WriteBalanceFiles(dir.string(), rows, duels, {"casual"}, target, error);
    }
};

TEST(BalanceFilesTest, WritesTheTableTheDuelsAndAChart) {
    fs::path dir = TempDir("files") / "out";
    const FilesFixture f;
    std::string error;
    ASSERT_TRUE(f.Write(dir, error)) << error;
    std::string table = ReadAll(dir / "balance.csv");
    EXPECT_EQ(table.rfind("skill,level,duels,bot_wins,", 0), 0u) << table;
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 3);
    EXPECT_NE(table.find("\ncasual,1,2,1,0,0.5000,"), std::string::npos) << table;
    std::string perDuel = ReadAll(dir / "duels.csv");
    EXPECT_EQ(std::count(perDuel.begin(), perDuel.end(), '\n'), 5);
    EXPECT_NE(perDuel.find("\n0,2,casual,"), std::string::npos) << perDuel;  // plan order
    std::string png = ReadAll(dir / "balance.png");
    ASSERT_GT(png.size(), 1000u);
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename().string().find(".partial"), std::string::npos)
            << entry.path();
    // A second run replaces the files whole.
    ASSERT_TRUE(f.Write(dir, error)) << error;
    EXPECT_EQ(ReadAll(dir / "balance.csv"), table);
    EXPECT_EQ(ReadAll(dir / "balance.png"), png);

    // The target is drawn: the same rows with a curve give another picture.
    BalanceTarget target;
    ASSERT_TRUE(ParseTarget("casual:80-40", {1, 2}, target, error)) << error;
    ASSERT_TRUE(f.Write(dir, error, target)) << error;
    EXPECT_NE(ReadAll(dir / "balance.png"), png);
    // ... and only for a skill the chart holds.
    target.skill = "expert";
    ASSERT_TRUE(f.Write(dir, error, target)) << error;
    EXPECT_EQ(ReadAll(dir / "balance.png"), png);
    fs::remove_all(dir.parent_path());
}

TEST(BalanceFilesTest, AFailedOutputLeavesTheOldFilesAsTheyWere) {
    const FilesFixture f;
    std::string error;
    // In the way: a folder where a file goes, or where a temporary goes (on
    // which the chart library used to end the whole program).
    for (const char* blocked :
         {"balance.png", "duels.csv", ".balance.png.partial", ".balance.csv.partial"}) {
        SCOPED_TRACE(blocked);
        fs::path dir = TempDir("blocked");
        for (const char* name : {"balance.csv", "duels.csv"})
            if (name != std::string(blocked)) std::ofstream(dir / name) << "old";
        fs::create_directory(dir / blocked);
        EXPECT_FALSE(f.Write(dir, error));
        EXPECT_NE(error.find(blocked), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        if (std::string(blocked) != "duels.csv") {
            EXPECT_EQ(ReadAll(dir / "duels.csv"), "old");
        }
        EXPECT_EQ(ReadAll(dir / "balance.csv"), "old");
        EXPECT_TRUE(fs::is_directory(dir / blocked));
        for (const auto& entry : fs::directory_iterator(dir)) {
            if (entry.path().filename() == blocked) continue;
            EXPECT_EQ(entry.path().filename().string().find(".partial"), std::string::npos)
                << entry.path();
        }
        fs::remove_all(dir);
    }
    // A file where the folder should be is refused and left alone.
    fs::path dir = TempDir("taken");
    std::ofstream(dir / "taken") << "keep";
    EXPECT_FALSE(f.Write(dir / "taken", error));
    EXPECT_EQ(ReadAll(dir / "taken"), "keep");
    fs::remove_all(dir);
}

// `paintduel balance ARGS...` run in this process: its exit code and what
// it printed.
struct Ran {
    int code = 0;
    std::string out, err;
};

Ran RunCaptured(std::vector<std::string> args) {
    args.insert(args.begin(), "balance");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    Ran r;
    r.code = RunBalance(static_cast<int>(argv.size()), argv.data());
    r.out = testing::internal::GetCapturedStdout();
    r.err = testing::internal::GetCapturedStderr();
    engine::Settings::UseMemory();
    engine::Log::SetTerminalLevel(engine::LogLevel::Info);
    return r;
}

// A run expected to succeed: its exit code, with its standard output.
int Balance(std::vector<std::string> args, std::string* printed = nullptr) {
    const Ran r = RunCaptured(std::move(args));
    if (printed) *printed = r.out;
    if (r.code != 0) ADD_FAILURE() << "exit " << r.code << ": " << r.err;
    return r.code;
}

// A run expected to fail: its exit code, with its standard error.
int BalanceFails(std::vector<std::string> args, std::string& said) {
    const Ran r = RunCaptured(std::move(args));
    said = r.err;
    return r.code;
}

TEST(BalanceShardTest, ShardsMergeIntoTheFilesOfOneRunByteForByte) {
    const fs::path dir = TempDir("shards");
    const std::vector<std::string> run{"--levels",    "1-2",           "--duels", "2",
                                       "--bot-skill", "casual,expert", "--seed",  "4",
                                       "--assets",    kAssets};
    auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> args = run;
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    std::string whole, merged;
    ASSERT_EQ(Balance(with({"--jobs", "2", "--out", (dir / "whole").string()}), &whole), 0);
    // Three shards in two folders, each with its own number of workers.
    ASSERT_EQ(Balance(with({"--shard", "1/3", "--jobs", "1", "--out", (dir / "a").string()})), 0);
    ASSERT_EQ(Balance(with({"--shard", "3/3", "--jobs", "3", "--out", (dir / "a").string()})), 0);
    ASSERT_EQ(Balance(with({"--shard", "2/3", "--jobs", "2", "--out", (dir / "b").string()})), 0);
    ASSERT_EQ(Balance({"merge", (dir / "a").string(), (dir / "b").string(), "--out",
                       (dir / "merged").string()},
                      &merged),
              0);
    for (const char* name : {"balance.csv", "duels.csv", "balance.png"}) {
        SCOPED_TRACE(name);
        const std::string expected = ReadAll(dir / "whole" / name);
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(ReadAll(dir / "merged" / name), expected);
    }
    // The same table, but for the folder named in the last line.
    EXPECT_EQ(merged.substr(0, merged.find("\nwrote")), whole.substr(0, whole.find("\nwrote")));

    // Shards that are not one run's are refused, naming the difference.
    std::string said;
    EXPECT_EQ(BalanceFails({"merge", (dir / "a").string()}, said), 2);
    EXPECT_NE(said.find("shard 2/3 is missing"), std::string::npos) << said;
    fs::copy(dir / "a", dir / "again");
    EXPECT_EQ(
        BalanceFails(
            {"merge", (dir / "a").string(), (dir / "b").string(), (dir / "again").string()}, said),
        2);
    EXPECT_NE(said.find("again"), std::string::npos) << said;
    {
        std::vector<std::string> other = run;
        other[7] = "5";  // another seed
        other.insert(other.end(), {"--shard", "2/3", "--out", (dir / "seed5").string()});
        ASSERT_EQ(Balance(other), 0);
    }
    EXPECT_EQ(BalanceFails({"merge", (dir / "a").string(), (dir / "seed5").string()}, said), 2);
    EXPECT_NE(said.find("seed \"5\" against \"4\""), std::string::npos) << said;
    // Other assets: a level file changed by one byte.
    const fs::path assets = dir / "assets";
    fs::copy(kAssets, assets, fs::copy_options::recursive);
    std::ofstream(assets / "levels" / "02.json", std::ios::app) << " ";
    ASSERT_EQ(Balance({"--levels", "1-2", "--duels", "2", "--bot-skill", "casual,expert", "--seed",
                       "4", "--assets", assets.string(), "--shard", "2/3", "--out",
                       (dir / "assets2").string()}),
              0);
    EXPECT_EQ(BalanceFails({"merge", (dir / "a").string(), (dir / "assets2").string()}, said), 2);
    EXPECT_NE(said.find("assets"), std::string::npos) << said;
    // Another build: a shard whose program differs by its fingerprint.
    fs::create_directories(dir / "build2");
    {
        std::string text = ReadAll(dir / "b" / ShardFileName(2, 3));
        const std::size_t at = text.find("\nbuild ") + 7;
        text.replace(at, text.find('\n', at) - at, "0000000000000000");
        std::ofstream(dir / "build2" / ShardFileName(2, 3)) << text;
    }
    EXPECT_EQ(BalanceFails({"merge", (dir / "a").string(), (dir / "build2").string()}, said), 2);
    EXPECT_NE(said.find("build \"0000000000000000\""), std::string::npos) << said;
    // A damaged shard names its file and line.
    const fs::path broken = dir / "b" / ShardFileName(2, 3);
    std::ofstream(broken, std::ios::app) << "7 1 0 12 1 1 nan\n";
    EXPECT_EQ(BalanceFails({"merge", (dir / "a").string(), (dir / "b").string()}, said), 2);
    EXPECT_NE(said.find(broken.string() + ": line"), std::string::npos) << said;
    engine::Paths::SetAssetsDir(kAssets);
    fs::remove_all(dir);
}

TEST(BalanceFilesTest, AnOutputFolderThatCannotBeMadeStopsTheRunBeforeItsFirstDuel) {
    fs::path dir = TempDir("early");
    std::ofstream(dir / "file") << "x";
    for (const std::string& out :
         {std::string("/proc/paintduel-nope"), (dir / "file" / "out").string()}) {
        const Ran r = RunCaptured({"--levels", "1", "--duels", "1", "--bot-skill", "casual",
                                   "--jobs", "1", "--out", out, "--assets", kAssets});
        EXPECT_EQ(r.code, 2) << r.err;
        // Named as given, or by the folder above it that is missing.
        EXPECT_TRUE(r.err.find("--out: " + out) != std::string::npos ||
                    r.err.find("--out: folder " + (dir / "file").string()) != std::string::npos)
            << r.err;
        EXPECT_EQ(r.out.find("bot skill"), std::string::npos) << r.out;  // no table: no duel
    }
    fs::remove_all(dir);
}

TEST(BalanceTuneTest, GlidesScaleTogetherAndRewriteTheLevelFileInItsLayout) {
    const std::string original = ReadAll(fs::path(kAssets) / "levels" / "02.json");
    LevelObject level;
    std::string error;
    ASSERT_TRUE(LevelLoader::Parse(original, "02.json", level, error)) << error;
    // Unscaled, the file comes back byte for byte.
    std::string text;
    ASSERT_TRUE(RewriteLevelFile(original, ScaledLevel(level, 1.0), text, error)) << error;
    EXPECT_EQ(text, original);
    // Scaled: every duration by the same factor to 0.01 s, kinds kept.
    const LevelObject slower = ScaledLevel(level, 1.5);
    ASSERT_EQ(slower.aimAnimations.size(), level.aimAnimations.size());
    for (std::size_t i = 0; i < level.aimAnimations.size(); ++i) {
        EXPECT_NEAR(slower.aimAnimations[i].Duration(),
                    std::round(level.aimAnimations[i].Duration() * 150.0) / 100.0, 1e-5);
        EXPECT_EQ(slower.aimAnimations[i].EaseType(), level.aimAnimations[i].EaseType());
    }
    EXPECT_EQ(slower.aiMultiplierChance, level.aiMultiplierChance);
    EXPECT_GE(ScaledLevel(level, 1e-6).aimAnimations[0].Duration(), 0.01f);
    ASSERT_TRUE(RewriteLevelFile(original, slower, text, error)) << error;
    LevelObject back;
    ASSERT_TRUE(LevelLoader::Parse(text, "02.json", back, error)) << error;
    EXPECT_EQ(back.aimAnimations[2].Duration(), slower.aimAnimations[2].Duration());
    EXPECT_EQ(back.aiMultiplierChance, level.aiMultiplierChance);
    // A file of another shape is not rewritten.
    LevelObject two = level;
    two.aimAnimations.pop_back();
    EXPECT_FALSE(RewriteLevelFile(original, two, text, error));
    EXPECT_FALSE(RewriteLevelFile("[1, 2]", level, text, error));
}

TEST(BalanceTuneTest, SearchBracketsThenBisectsToTheTarget) {
    // A made-up level whose bot wins rise smoothly with the glide scale.
    auto wins = [](double scale, int duels) {
        const double rate = 1.0 / (1.0 + std::exp(-4.0 * std::log(scale / 1.7)));
        return static_cast<int>(std::lround(rate * duels));
    };
    struct Case {
        double target;
        bool up;  // the scale must grow
    };
    for (const Case& c : {Case{0.9, true}, Case{0.05, false}, Case{0.4, true}}) {
        SCOPED_TRACE(c.target);
        LevelSearch s;
        s.target = c.target;
        s.maxScale = 4.0;  // wide enough for every target here
        std::vector<double> played;
        for (int round = 0; round < 20 && !s.done; ++round) {
            played.push_back(s.next);
            s.Learn(wins(s.next, 1000), {}, 1000);
        }
        ASSERT_TRUE(s.done);
        EXPECT_TRUE(s.Holds(s.Best(1000), 1000));
        EXPECT_LE(played.size(), 10u);
        EXPECT_EQ(played.front(), 1.0);
        EXPECT_EQ(played[1] > 1.0, c.up);
        // The scale kept lies inside the bracket the search found.
        EXPECT_TRUE(s.below == 0.0 || s.Best(1000).scale >= s.below);
        EXPECT_TRUE(s.above == 0.0 || s.Best(1000).scale <= s.above);
        EXPECT_FALSE(s.gating);
    }
    // The authored glides already on target: one round, nothing moved.
    LevelSearch s;
    s.target = 0.5;
    s.Learn(500, {}, 1000);
    EXPECT_TRUE(s.done);
    EXPECT_EQ(s.Best(1000).scale, 1.0);
}

TEST(BalanceTuneTest, TheGateChanceTakesOverWhereTheGlidesReachTheirBound) {
    // A made-up level: the bot wins more with slower glides and fewer gate shots.
    auto wins = [](double scale, int chance) {
        const double x = 4.0 * std::log(scale / 1.7) - (chance - 50) / 15.0;
        return static_cast<int>(std::lround(1000.0 / (1.0 + std::exp(-x))));
    };
    struct Case {
        double target;
        bool gating;   // the glides alone cannot reach it within 0.5-2
        double scale;  // the glides kept: a bound when gating
        bool met;
    };
    for (const Case& c : {Case{0.4, false, 0.0, true}, Case{0.9, true, 2.0, true},
                          Case{0.001, true, 0.5, true}, Case{0.995, true, 2.0, false}}) {
        SCOPED_TRACE(c.target);
        LevelSearch s;
        s.target = c.target;
        s.nextChance = 50;  // as authored
        std::vector<LevelSearch::Tried> played;
        for (int round = 0; round < 30 && !s.done; ++round) {
            for (const LevelSearch::Tried& t : played)  // nothing is played twice
                EXPECT_FALSE(t.scale == s.next && t.chance == s.nextChance) << round;
            played.push_back({s.next, s.nextChance, 0, {}});
            EXPECT_TRUE(s.next >= 0.5 && s.next <= 2.0 && s.nextChance >= 0 && s.nextChance <= 100);
            s.Learn(wins(s.next, s.nextChance), {}, 1000);
        }
        ASSERT_TRUE(s.done);
        EXPECT_LE(s.tried.size(), 12u);  // the default --rounds
        EXPECT_EQ(s.gating, c.gating);
        EXPECT_EQ(s.Holds(s.Best(1000), 1000), c.met);
        EXPECT_EQ(s.Best(1000).scale, c.gating ? c.scale : s.Best(1000).scale);
        EXPECT_EQ(s.Best(1000).chance == 50, !c.gating);
    }
    // Missed at both bounds: the chance went all the way to 0.
    LevelSearch s;
    s.target = 0.995;
    s.nextChance = 50;
    while (!s.done) s.Learn(wins(s.next, s.nextChance), {}, 1000);
    EXPECT_EQ(s.Best(1000).chance, 0);
    // A gate chance authored at the bound it would have to pass: nothing to search.
    LevelSearch atBound;
    atBound.target = 0.995;
    atBound.nextChance = 0;
    atBound.maxScale = 1.0;
    atBound.Learn(wins(1.0, 0), {}, 1000);
    EXPECT_TRUE(atBound.done && atBound.gating);
    EXPECT_EQ(atBound.tried.size(), 1u);
}

TEST(BalanceTuneTest, BoundsOfTheSearchAreCheckedWithOneLineErrors) {
    struct Case {
        std::string option, value, says;
    };
    for (const Case& c :
         {Case{"--scale-range", "2-0.5", "--scale-range: expected LO-HI"},
          Case{"--scale-range", "1.2-2", "--scale-range: expected LO in (0, 1]"},
          Case{"--scale-range", "x", "--scale-range: expected LO-HI"},
          Case{"--gate-range", "0-150", "--gate-range: expected whole percents"},
          Case{"--gate-range", "2.5-40", "--gate-range: expected whole percents"}}) {
        SCOPED_TRACE(c.value);
        std::vector<std::string> args{
            "tune",   "--target", "casual:80-40", "--out", "/nonexistent/never-made",
            c.option, c.value};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        testing::internal::CaptureStderr();
        EXPECT_EQ(RunTune(static_cast<int>(argv.size()), argv.data()), 2);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
}

TEST(BalanceTuneTest, GateChanceIsWrittenInWholePercents) {
    const std::string original = ReadAll(fs::path(kAssets) / "levels" / "02.json");
    LevelObject level;
    std::string error, text;
    ASSERT_TRUE(LevelLoader::Parse(original, "02.json", level, error)) << error;
    ASSERT_TRUE(RewriteLevelFile(original, WithGateChance(level, 7), text, error)) << error;
    EXPECT_NE(text.find("\"aiMultiplierChance\": 7,"), std::string::npos) << text;
    LevelObject back;
    ASSERT_TRUE(LevelLoader::Parse(text, "02.json", back, error)) << error;
    EXPECT_EQ(back.aiMultiplierChance, 7.0f);
    EXPECT_EQ(back.aimAnimations[1].Duration(), level.aimAnimations[1].Duration());
    // A file without a chance gains one only when it moves off the default.
    const std::string bare = R"({"aimAnimations": [{"duration": 1.5, "easeType": "Linear"}]})";
    ASSERT_TRUE(LevelLoader::Parse(bare, "bare.json", level, error)) << error;
    ASSERT_TRUE(RewriteLevelFile(bare, level, text, error)) << error;
    EXPECT_EQ(text.find("aiMultiplierChance"), std::string::npos) << text;
}

TEST(BalanceTuneTest, WritesTunedAssetsAndAReportButNotTheShippedFiles) {
    const fs::path dir = TempDir("tune");
    const fs::path assets = dir / "assets-in";
    fs::copy(kAssets, assets, fs::copy_options::recursive);
    const std::string shipped = ReadAll(assets / "levels" / "03.json");
    std::vector<std::string> args{
        "tune",    "--target", "casual:97-97",  "--levels", "3",
        "--duels", "12",       "--rounds",      "2",        "--seed",
        "3",       "--assets", assets.string(), "--out",    (dir / "out").string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int code = RunTune(static_cast<int>(argv.size()), argv.data());
    const std::string printed = testing::internal::GetCapturedStdout();
    const std::string said = testing::internal::GetCapturedStderr();
    engine::Settings::UseMemory();
    engine::Log::SetTerminalLevel(engine::LogLevel::Info);
    engine::Paths::SetAssetsDir(kAssets);
    ASSERT_TRUE(code == 0 || code == 3) << said;
    EXPECT_NE(said.find("tune: round 2"), std::string::npos) << said;  // 97% needs slower glides
    const std::string report = ReadAll(dir / "out" / "tune.csv");
    EXPECT_EQ(report.rfind("level,target,scale,", 0), 0u) << report;
    EXPECT_NE(report.find("\n3,0.9700,1.2500,"), std::string::npos) << report;
    EXPECT_EQ(ReadAll(assets / "levels" / "03.json"), shipped);
    const std::string tuned = ReadAll(dir / "out" / "assets" / "levels" / "03.json");
    EXPECT_NE(tuned, shipped);
    EXPECT_EQ(ReadAll(dir / "out" / "assets" / "levels" / "04.json"),
              ReadAll(assets / "levels" / "04.json"));
    for (const char* name : {"balance.csv", "duels.csv", "balance.png"})
        EXPECT_TRUE(fs::is_regular_file(dir / "out" / name)) << name;
    EXPECT_NE(printed.find("tune: casual:97-97"), std::string::npos) << printed;
    fs::remove_all(dir);
}

// `paintduel tune ARGS...` run by the program itself, as a designer runs it:
// its exit code, with what it wrote to standard error in `said`.
int TuneProgram(const std::string& args, const fs::path& dir, std::string& said) {
    const fs::path err = dir / "said.txt";
    const int status = std::system((std::string(PAINTDUEL_BINARY) + " tune " + args + " >" +
                                    (dir / "printed.txt").string() + " 2>" + err.string())
                                       .c_str());
    said = ReadAll(err);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(BalanceProgramTest, ARunSaysNothingIsAmiss) {
    // The program's own process, which holds no texts before the run loads
    // them: a duel's panels that found none would warn once per text.
    const fs::path dir = TempDir("quiet");
    const fs::path err = dir / "said.txt";
    const int status =
        std::system((std::string(PAINTDUEL_BINARY) + " balance --levels 1 --duels 2 --jobs 1 " +
                     "--seed 3 --assets " + kAssets + " >/dev/null 2>" + err.string())
                        .c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::string said = ReadAll(err);
    EXPECT_EQ(said.find("warning"), std::string::npos) << said;
    fs::remove_all(dir);
}

TEST_F(BalanceRunTest, EveryProgramRunPlaysItsDuelsAsTheWorkersHereDo) {
    // A run of the program is a process of its own that plays its plan's
    // first duel before it starts its workers (what that duel builds for
    // later use, the workers share). Here each shard's first duel is another
    // level or skill, and the first shard's worker plays level 8 after level
    // 1; every duel must still be the one this process's workers play.
    const std::vector<BotSkill> skills{BotSkill::Novice(), BotSkill::Expert()};
    const std::vector<DuelSpec> plan = PlanDuels({1, 8}, skills.size(), 1, 7);
    std::vector<DuelOutcome> expected;
    std::string error;
    ASSERT_TRUE(RunDuels(assets, plan, skills, 2, 300.0f, nullptr, expected, error)) << error;
    const fs::path dir = TempDir("cold");
    std::vector<DuelOutcome> played;
    for (int shard = 1; shard <= 3; ++shard) {
        const std::string run = fmt::format(
            "{} balance --levels 1,8 --duels 1 --bot-skill novice,expert --seed 7 "
            "--max-seconds 300 --jobs 1 --shard {}/3 --assets {} --out {} >/dev/null 2>&1",
            PAINTDUEL_BINARY, shard, kAssets, dir.string());
        const int status = std::system(run.c_str());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << run;
        ShardHeader header;
        std::vector<DuelOutcome> outcomes;
        ASSERT_TRUE(ReadShard((dir / ShardFileName(shard, 3)).string(), header, outcomes, error))
            << error;
        played.insert(played.end(), outcomes.begin(), outcomes.end());
    }
    ASSERT_EQ(played.size(), plan.size());
    for (const DuelOutcome& o : played) {
        SCOPED_TRACE(o.index);
        ASSERT_LT(o.index, expected.size());
        ExpectSameDuel(o, expected[o.index]);
    }
    fs::remove_all(dir);
}

TEST(BalanceTuneTest, AnEvaluationSpreadOverShardsGivesTheFitOfOneRun) {
    const fs::path dir = TempDir("tune-shards");
    const std::string run =
        "--target casual:99-99 --levels 2-3 --duels 10 --rounds 2 --seed 3 "
        "--jobs 2 --assets " +
        kAssets + " --out ";
    // Three shards played one after another, each by its own process.
    auto shards = [](const std::string& options) {
        return "--evaluate-with 'for k in 1 2 3; do " + std::string(PAINTDUEL_BINARY) +
               " balance " + options +
               " --assets \"$PD_TUNE_ASSETS\" --shard $k/3 --jobs 1 "
               "--out \"$PD_TUNE_RUN/shards\" >/dev/null || exit 9; done'";
    };
    std::string said;
    const int whole = TuneProgram(run + (dir / "whole").string(), dir, said);
    ASSERT_TRUE(whole == 0 || whole == 3) << said;
    EXPECT_NE(said.find("tune: round 2"), std::string::npos) << said;  // the fit moved
    ASSERT_EQ(
        TuneProgram(run + (dir / "sharded").string() + " " + shards("$PD_TUNE_OPTIONS"), dir, said),
        whole)
        << said;
    for (const char* name : {"tune.csv", "balance.csv", "duels.csv", "assets/levels/02.json",
                             "assets/levels/03.json"}) {
        SCOPED_TRACE(name);
        const std::string expected = ReadAll(dir / "whole" / name);
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(ReadAll(dir / "sharded" / name), expected);
    }
    // Each round's assets and shards stay for a look; round 2 plays level 3's
    // moved glides (60% of ten duels cannot hold 99%).
    EXPECT_TRUE(
        fs::is_regular_file(dir / "sharded" / "rounds" / "2" / "shards" / ShardFileName(3, 3)));
    EXPECT_NE(ReadAll(dir / "sharded" / "rounds" / "2" / "assets" / "levels" / "03.json"),
              ReadAll(fs::path(kAssets) / "levels" / "03.json"));

    // Shards of another run than the round asked for, a failing command, and
    // one that leaves no shards stop the tune with the round named.
    struct Case {
        std::string command, says;
    };
    for (const Case& c : {Case{shards("$(echo $PD_TUNE_OPTIONS | sed s/seed.3/seed\\ 9/)"),
                               "not the run of PD_TUNE_OPTIONS"},
                          Case{"--evaluate-with 'exit 4'", "round 1: the command exited 4"},
                          Case{"--evaluate-with true", "holds no shard file"}}) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(TuneProgram(run + (dir / "bad").string() + " " + c.command, dir, said), 1);
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
        EXPECT_FALSE(fs::exists(dir / "bad" / "tune.csv"));
    }
    fs::remove_all(dir);
}

}  // namespace
