/*
 * Plays whole duels through RunHeadless and checks the outcome it returns: exit code, error text,
 * per-level results and hashes. The fixture gives a test its own temporary folder, and Autoplay
 * builds the options of a seeded bot run that keeps its data below that folder. Tests that compare
 * two runs delete that data in between, because the stored level counter would otherwise carry
 * over. The refusal tests feed damaged assets or a damaged recording and look for the file or
 * field in the error.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "app/GameRunner.h"
#include "app/InputRecording.h"
#include "engine/platform/AnalyticsSink.h"
#include "engine/runtime/Log.h"

namespace fs = std::filesystem;

namespace {

// A fresh data folder per test, so the stored level counter starts at 0.
class GameRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The terminal switch is shared by the whole program, so TearDown has to turn it back on
        // for tests that run later.
        engine::Log::SetTerminalEnabled(false);
        // Process id plus test name keeps test processes running at the same time out of each
        // other's folders. Removing the folder first clears what a killed run with the same id may
        // have left.
        dir = fs::temp_directory_path() /
              ("paintduel-app-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        fs::remove_all(dir);
        engine::Log::SetTerminalEnabled(true);
    }
    Options Autoplay(std::uint32_t seed, int levels) const {
        Options o;
        o.headless = true;
        o.autoplay = true;
        o.levels = levels;
        o.seed = seed;
        // SetUp makes dir but not this subfolder, so its existence after a run shows that the run
        // got as far as opening its data.
        o.dataDir = (dir / "data").string();
        o.assetsDir = std::string(PAINTDUEL_SOURCE_DIR) + "/assets";
        return o;
    }
    fs::path dir;
};

TEST_F(GameRunnerTest, SeededAutoplayPlaysThreeLevelsToAResult) {
    HeadlessOutcome r = RunHeadless(Autoplay(7, 3));
    ASSERT_EQ(r.exitCode, 0) << r.error;
    ASSERT_EQ(r.levels.size(), 3u);
    // The counter moves on only after a win (Next); a loss replays (Retry).
    int expectedLevel = 1;
    // A win on level 1 and then a loss on level 2 must give the levels 1, 2, 2.
    for (const LevelResult& l : r.levels) {
        EXPECT_EQ(l.level, expectedLevel) << l.Line();
        EXPECT_TRUE(l.health[0] == 0 || l.health[1] == 0) << l.Line();
        // Index 0 is the player and index 1 the opponent. If both were at 0, the player would have
        // to be the winner.
        EXPECT_EQ(l.playerWon, l.health[1] == 0) << l.Line();
        EXPECT_GT(l.shots[0], 0) << l.Line();
        EXPECT_GT(l.shots[1], 0) << l.Line();
        EXPECT_GT(l.seconds, 1.0f);
        if (l.playerWon) ++expectedLevel;
    }
    // Analytics: one start and one finish per level, the level as text.
    const auto& records = engine::AnalyticsSink::records();
    // Three levels give three starts and three finishes. The exact count holds only while
    // records() has nothing from another run.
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
    // Without this, a win in the first run would leave the counter at 1 and the second run would
    // begin on level 2, so the hashes could not be compared.
    fs::remove_all(dir / "data");
    HeadlessOutcome b = RunHeadless(Autoplay(11, 1));
    ASSERT_EQ(a.exitCode, 0) << a.error;
    // Two empty lists would compare equal and prove nothing.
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

TEST_F(GameRunnerTest, ReplayReproducesTheRecordedDuel) {
    Options rec = Autoplay(5, 1);
    // Kept beside the data folder, not in it, so that clearing the data leaves the recording in
    // place.
    rec.record = (dir / "duel.json").string();
    HeadlessOutcome recorded = RunHeadless(rec);
    ASSERT_EQ(recorded.exitCode, 0) << recorded.error;
    ASSERT_EQ(recorded.levels.size(), 1u);

    fs::remove_all(dir / "data");
    // Built from default Options instead of Autoplay: no seed, bot or level count is passed on, so
    // equal results have to come from the recording.
    Options play;
    play.headless = true;
    play.replay = rec.record;
    play.dataDir = (dir / "data").string();
    play.assetsDir = rec.assetsDir;
    HeadlessOutcome replayed = RunHeadless(play);
    ASSERT_EQ(replayed.exitCode, 0) << replayed.error;
    ASSERT_EQ(replayed.levels.size(), 1u);
    EXPECT_EQ(replayed.levels[0].Line(), recorded.levels[0].Line());
    EXPECT_EQ(replayed.hashes, recorded.hashes);
}

TEST_F(GameRunnerTest, BrokenAssetsAreRefusedWithFileAndField) {
    // The cases overwrite files, so they work on a copy of the assets and leave the source tree
    // alone.
    fs::path assets = dir / "assets";
    fs::copy(std::string(PAINTDUEL_SOURCE_DIR) + "/assets", assets, fs::copy_options::recursive);
    // Each case edits one field of the real file (a JSON patch), or replaces
    // the whole text when there is no patch.
    struct Case {
        const char* patch;
        const char* text;
        // A fragment searched for anywhere in the error, so the message may go on after it, for
        // instance with the value found.
        const char* expected;
    };
    // The value -1e39 is a valid JSON number but lies beyond a float, whose limit is about 3.4e38,
    // so it counts as not finite. The lone brace needs the text field, since patching a parsed
    // document always gives valid JSON again.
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
        // patch() returns a changed copy, so every case starts from the unedited arena and has a
        // single fault. Only the chosen branch is evaluated, so the null text of a patch case is
        // never turned into a string.
        const std::string text =
            c.patch ? arena.patch(nlohmann::json::parse(c.patch)).dump() : c.text;
        // The temporary stream closes at the end of this statement, so the whole text is on disk
        // before the run reads it.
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
    // The real arena.json is back by now, so the error can only be about this file. It must be
    // refused even though the run asks for a single level.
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
        // Lies outside the data folder, so the two existence checks below are independent of each
        // other.
        o.audioOut = (dir / "duel.wav").string();
        HeadlessOutcome r = RunHeadless(o);
        EXPECT_EQ(r.exitCode, 2);
        // The fragment ends at the list's name so that it fits both broken banks.
        EXPECT_NE(r.error.find("sounds.json: sounds"), std::string::npos) << r.error;
        EXPECT_FALSE(fs::exists(o.dataDir));
        EXPECT_FALSE(fs::exists(o.audioOut)) << "refused before the file was made";
    }
}

TEST_F(GameRunnerTest, BrokenRecordingIsRefused) {
    std::ofstream(dir / "bad.json")
        << R"({"format": "paintduel-input", "version": 1, "seed": 3, "frames": [[0.016, [[7, 0, 0]]]]})";
    std::string error;
    // No run is started here: the loader is called directly and must give a false result with the
    // reason left in error.
    EXPECT_FALSE(InputRecording::Load((dir / "bad.json").string(), error));
    EXPECT_NE(error.find("frames[0].events[0]"), std::string::npos) << error;
}

}  // namespace
