#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/session/GameRunner.h"
#include "combatants/AdaptiveDifficulty.h"
#include "engine/platform/AnalyticsSink.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Paths.h"
#include "engine/runtime/Settings.h"
#include "support/TestFolder.h"

namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A fresh data folder per test, so the stored level counter starts at 0.
class GameRunnerTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Log::SetTerminalEnabled(false); }
    void TearDown() override { engine::Log::SetTerminalEnabled(true); }
    Options Autoplay(std::uint32_t seed, int levels) const {
        Options o;
        o.headless = true;
        o.autoplay = true;
        o.levels = levels;
        o.seed = seed;
        o.dataDir = (dir / "data").string();
        o.assetsDir = std::string(PAINTDUEL_SOURCE_DIR) + "/assets";
        return o;
    }
    TestFolder folder{"app"};
    const fs::path& dir = folder.path();
};

TEST_F(GameRunnerTest, SeededAutoplayPlaysThreeLevelsToAResult) {
    HeadlessOutcome r = RunHeadless(Autoplay(7, 3));
    ASSERT_EQ(r.exitCode, 0) << r.error;
    ASSERT_EQ(r.levels.size(), 3u);
    // The counter moves on only after a win (Next); a loss replays (Retry).
    int expectedLevel = 1;
    for (const LevelResult& l : r.levels) {
        EXPECT_EQ(l.level, expectedLevel) << l.Line();
        EXPECT_TRUE(l.health[0] == 0 || l.health[1] == 0) << l.Line();
        EXPECT_EQ(l.playerWon, l.health[1] == 0) << l.Line();
        EXPECT_GT(l.shots[0], 0) << l.Line();
        // On the first level the computer holds its first shot until the
        // player's and glides slowly, so a quick win may come before it fires.
        if (l.level > 1) {
            EXPECT_GT(l.shots[1], 0) << l.Line();
        }
        EXPECT_GT(l.seconds, 1.0f);
        if (l.playerWon) ++expectedLevel;
    }
    // Analytics: one start and one finish per level, the level as text.
    const auto& records = engine::AnalyticsSink::records();
    ASSERT_EQ(records.size(), 6u);
    EXPECT_EQ(records[0].event, "game_started");
    EXPECT_EQ(records[0].level, "1");
    EXPECT_EQ(records[1].event, "game_finished");
    EXPECT_EQ(records[1].success, r.levels[0].playerWon);
    // The summary line has the form scripts read.
    EXPECT_TRUE(r.levels[0].Line().rfind("level 1: winner ", 0) == 0) << r.levels[0].Line();
}

TEST_F(GameRunnerTest, SameSeedSameDuelHashes) {
    HeadlessOutcome a = RunHeadless(Autoplay(11, 1));
    fs::remove_all(dir / "data");
    HeadlessOutcome b = RunHeadless(Autoplay(11, 1));
    ASSERT_EQ(a.exitCode, 0) << a.error;
    ASSERT_FALSE(a.hashes.empty());
    EXPECT_EQ(a.hashes, b.hashes);
    ASSERT_EQ(a.levels.size(), 1u);
    ASSERT_EQ(b.levels.size(), 1u);
    EXPECT_EQ(a.levels[0].Line(), b.levels[0].Line());
    // Another seed plays another duel.
    fs::remove_all(dir / "data");
    HeadlessOutcome c = RunHeadless(Autoplay(12, 1));
    EXPECT_NE(a.hashes, c.hashes);
}

// A recording keeps the starting level, seed and state hashes; the replay
// restores that level in a data folder of its own and checks every hash.
TEST_F(GameRunnerTest, ReplayReproducesTheRecordedDuelFromItsStartingLevel) {
    Options rec = Autoplay(5, 1);
    rec.record = (dir / "duel.json").string();
    engine::Settings::Open(rec.dataDir);
    engine::Settings::SetInt("Level", 2);
    // Played two steps easier: the replay's fresh data folder has no record,
    // so only the recording can bring the step back.
    engine::Settings::SetInt(AdaptiveDifficulty::kStepKey, 2);
    HeadlessOutcome recorded = RunHeadless(rec);
    ASSERT_EQ(recorded.exitCode, 0) << recorded.error;
    ASSERT_EQ(recorded.levels.size(), 1u);
    EXPECT_EQ(recorded.levels[0].level, 3);
    EXPECT_NE(ReadText(rec.record).find("\"adaptive\":[1,2,0]"), std::string::npos);
    const std::string settings = ReadText(fs::path(rec.dataDir) / "settings.json");

    Options play;
    play.headless = true;
    play.replay = rec.record;
    play.assetsDir = rec.assetsDir;
    HeadlessOutcome replayed = RunHeadless(play);
    ASSERT_EQ(replayed.exitCode, 0) << replayed.error;
    ASSERT_EQ(replayed.levels.size(), 1u);
    EXPECT_EQ(replayed.levels[0].Line(), recorded.levels[0].Line());
    EXPECT_EQ(replayed.hashes, recorded.hashes);
    EXPECT_NE(
        replayed.summary.find(std::to_string(recorded.hashes.size()) + " state hashes matched"),
        std::string::npos)
        << replayed.summary;
    // The recording's data folder is left as it was, and the replay's own is gone.
    EXPECT_EQ(ReadText(fs::path(rec.dataDir) / "settings.json"), settings);
    EXPECT_NE(replayed.dataDir, fs::path(rec.dataDir));
    EXPECT_FALSE(replayed.dataDir.empty());
    EXPECT_FALSE(fs::exists(replayed.dataDir));
}

// Every way a playback can part from its recording is reported at the first
// difference with the frame, the expected and the produced hash.
TEST_F(GameRunnerTest, ReplayReportsTheFirstDivergence) {
    Options rec = Autoplay(9, 1);
    rec.record = (dir / "duel.json").string();
    HeadlessOutcome recorded = RunHeadless(rec);
    ASSERT_EQ(recorded.exitCode, 0) << recorded.error;
    ASSERT_GT(recorded.hashes.size(), 6u);
    const nlohmann::json original = nlohmann::json::parse(ReadText(rec.record));
    auto hex = [](std::uint64_t h) { return fmt::format("{:016x}", h); };

    struct Case {
        const char* name;
        std::function<void(nlohmann::json&)> change;
        std::string expected;
    };
    const std::uint64_t h5 = recorded.hashes[5];
    const std::size_t n = recorded.hashes.size();
    const Case cases[] = {
        {"a changed hash", [&](nlohmann::json& d) { d["hashes"][5] = hex(h5 ^ 1); },
         fmt::format("(game second 6): expected state hash {}, got {}", hex(h5 ^ 1), hex(h5))},
        {"a hash too few", [](nlohmann::json& d) { d["hashes"].erase(d["hashes"].size() - 1); },
         fmt::format("(game second {}): expected no state hash (the recording has {})", n, n - 1)},
        {"a hash too many", [](nlohmann::json& d) { d["hashes"].push_back("0123456789abcdef"); },
         fmt::format("the recording ended at frame {} with {} of its {} state hashes reached",
                     recorded.frames, n, n + 1)},
        {"another starting level", [](nlohmann::json& d) { d["level"] = 4; },
         "replay diverged at frame "},
        {"input dropped",
         [](nlohmann::json& d) {
             for (auto& f : d["frames"]) f[1] = nlohmann::json::array();
         },
         "replay diverged at frame "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nlohmann::json doc = original;
        c.change(doc);
        const fs::path file = dir / "changed.json";
        std::ofstream(file) << doc.dump();
        Options play;
        play.headless = true;
        play.replay = file.string();
        play.assetsDir = rec.assetsDir;
        HeadlessOutcome r = RunHeadless(play);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.error.rfind(file.string() + ": replay diverged", 0), 0u) << r.error;
        EXPECT_NE(r.error.find(c.expected), std::string::npos) << r.error;
    }
    // The changed hash is met in the frame whose physics steps cross game
    // second 6 (about frame 360 at 60 frames a second).
    nlohmann::json doc = original;
    doc["hashes"][5] = hex(h5 ^ 1);
    std::ofstream(dir / "changed.json") << doc.dump();
    Options play;
    play.headless = true;
    play.replay = (dir / "changed.json").string();
    play.assetsDir = rec.assetsDir;
    HeadlessOutcome r = RunHeadless(play);
    const std::size_t at = r.error.find("at frame ");
    ASSERT_NE(at, std::string::npos) << r.error;
    const int frame = std::stoi(r.error.substr(at + 9));
    EXPECT_GE(frame, 360) << r.error;
    EXPECT_LE(frame, 363) << r.error;
}

// A run that has not ended after the safety limit says so and fails.
TEST_F(GameRunnerTest, SafetyStopIsAFailureThatSaysSo) {
    Options o = Autoplay(3, 3);
    o.safetyStopSeconds = 5.0f;
    HeadlessOutcome r = RunHeadless(o);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.error,
              "stopped by the safety limit of 5 game seconds after 0 levels of the 3 asked for");
    EXPECT_NE(r.summary.find("stopped by the safety limit"), std::string::npos) << r.summary;
}

// Without --assets the game finds its assets from any working folder.
TEST_F(GameRunnerTest, AssetsAreFoundFromAnotherWorkingFolder) {
    const fs::path before = fs::current_path();
    fs::current_path(dir);
    Options o = Autoplay(4, 1);
    o.assetsDir.clear();
    HeadlessOutcome r = RunHeadless(o);
    fs::current_path(before);
    EXPECT_EQ(r.exitCode, 0) << r.error;
    EXPECT_EQ(r.levels.size(), 1u);
    EXPECT_EQ(fs::canonical(engine::Paths::AssetsDir()),
              fs::canonical(fs::path(PAINTDUEL_SOURCE_DIR) / "assets"));
}

TEST_F(GameRunnerTest, BrokenAssetsAreRefusedWithFileAndField) {
    fs::path assets = dir / "assets";
    fs::copy(std::string(PAINTDUEL_SOURCE_DIR) + "/assets", assets, fs::copy_options::recursive);
    // Each case edits one field of the real file (a JSON patch), or replaces
    // the whole text when there is no patch.
    struct Case {
        const char* patch;
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {R"([{"op": "replace", "path": "/player/cooldown", "value": "fast"}])", nullptr,
         "arena.json: player.cooldown: expected a number"},
        {R"([{"op": "remove", "path": "/player/cooldown"}])", nullptr,
         "arena.json: player.cooldown: missing field"},
        {R"([{"op": "remove", "path": "/ai"}])", nullptr, "arena.json: ai: missing field"},
        {R"([{"op": "replace", "path": "/ai/color", "value": "orange"}])", nullptr,
         "arena.json: ai.color: expected a colour"},
        {R"([{"op": "replace", "path": "/hazards/0/tag", "value": "Quicksand"}])", nullptr,
         "arena.json: hazards[0].tag: expected"},
        {R"([{"op": "replace", "path": "/shared/speedLimits", "value": [3, 1]}])", nullptr,
         "arena.json: shared.speedLimits: expected min <= max"},
        {R"([{"op": "add", "path": "/camera/zoom", "value": 2}])", nullptr,
         "arena.json: camera.zoom: unknown field"},
        {nullptr, "{", "arena.json: not valid JSON"},
        {R"([{"op": "replace", "path": "/factory/zPositionRange", "value": [-1e39, 2]}])", nullptr,
         "arena.json: factory.zPositionRange: expected finite"},
    };
    std::ifstream in(std::string(PAINTDUEL_SOURCE_DIR) + "/assets/arena.json");
    const nlohmann::json arena = nlohmann::json::parse(in);
    for (const Case& c : cases) {
        const std::string text =
            c.patch ? arena.patch(nlohmann::json::parse(c.patch)).dump() : c.text;
        std::ofstream(assets / "arena.json") << text;
        Options o = Autoplay(1, 1);
        o.assetsDir = assets.string();
        HeadlessOutcome r = RunHeadless(o);
        EXPECT_EQ(r.exitCode, 2) << text;
        EXPECT_NE(r.error.find(c.expected), std::string::npos) << r.error;
        // Refused before anything was opened: no settings, no analytics.
        EXPECT_FALSE(fs::exists(o.dataDir)) << text;
    }
    // A broken level file stops the start too.
    fs::copy_file(std::string(PAINTDUEL_SOURCE_DIR) + "/assets/arena.json", assets / "arena.json",
                  fs::copy_options::overwrite_existing);
    std::ofstream(assets / "levels" / "03.json") << R"({"aimAnimations": [{"duration": -1}]})";
    Options o = Autoplay(1, 1);
    o.assetsDir = assets.string();
    HeadlessOutcome r = RunHeadless(o);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.error.find("03.json"), std::string::npos) << r.error;
}

TEST_F(GameRunnerTest, BrokenOrIncompleteSoundBankStopsTheStart) {
    fs::path assets = dir / "assets";
    fs::copy(std::string(PAINTDUEL_SOURCE_DIR) + "/assets", assets, fs::copy_options::recursive);
    for (const char* text : {R"({"sounds": [{"name": "shot", "layers": [{"wave": "pulse"}]}]})",
                             R"({"sounds": [{"name": "shot", "layers": [{}]}]})"}) {
        std::ofstream(assets / "sounds.json") << text;
        Options o = Autoplay(1, 1);
        o.assetsDir = assets.string();
        o.audioOut = (dir / "duel.wav").string();
        HeadlessOutcome r = RunHeadless(o);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.error.find("sounds.json: sounds"), std::string::npos) << r.error;
        EXPECT_FALSE(fs::exists(o.dataDir));
        EXPECT_FALSE(fs::exists(o.audioOut)) << "refused before the file was made";
    }
}

}  // namespace
