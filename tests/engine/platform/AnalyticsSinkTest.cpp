/*
 * Sends game events through the static AnalyticsSink calls and checks both places where they end
 * up: the lines of analytics.jsonl and the records in memory. The fixture points the data folder
 * at a temporary directory and clears the records first, since that state outlives a single test.
 * One test covers normal writes, the other a folder that cannot be written to.
 */
#include "engine/platform/AnalyticsSink.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/runtime/Log.h"
#include "engine/runtime/Paths.h"

using namespace engine;

namespace {

class AnalyticsSinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test name in the path keeps the tests out of each other's folders.
        dir = std::filesystem::temp_directory_path() /
              ("pd-analytics-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Events are appended, so lines left by an earlier run would upset the counts.
        std::filesystem::remove_all(dir);
        Paths::SetDataDir(dir);
        AnalyticsSink::ClearRecords();
        AnalyticsSink::SetFileOutput(true);
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload keeps a failed cleanup from throwing.
        std::filesystem::remove_all(dir, ec);
    }
    // A missing file gives an empty list, while a malformed line makes parse throw and fails the
    // test.
    std::vector<nlohmann::json> Lines() {
        std::ifstream in(dir / "analytics.jsonl");
        std::vector<nlohmann::json> out;
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
        return out;
    }
    std::filesystem::path dir;
};

TEST_F(AnalyticsSinkTest, EventsAppendOneJsonLineEachAndStayInMemory) {
    AnalyticsSink::GameStarted("1");
    AnalyticsSink::GameFinished(true, 0.0f, "1");
    // Unescaped quotes would break the JSON line.
    AnalyticsSink::GameStarted("2 \"quoted\"");
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["event"], "game_started");
    EXPECT_EQ(lines[0]["level"], "1");
    EXPECT_EQ(lines[1]["event"], "game_finished");
    EXPECT_EQ(lines[1]["success"], true);
    EXPECT_EQ(lines[1]["score"], 0.0);
    EXPECT_EQ(lines[2]["level"], "2 \"quoted\"");
    EXPECT_TRUE(lines[0].contains("time"));

    const auto& rec = AnalyticsSink::records();
    ASSERT_EQ(rec.size(), 3u);
    EXPECT_EQ(rec[1].event, "game_finished");
    EXPECT_TRUE(rec[1].success);
    EXPECT_EQ(rec[2].level, "2 \"quoted\"");
}

TEST_F(AnalyticsSinkTest, AFailedWriteWarnsAndPlayGoesOn) {
    // A plain file where the data folder should be makes every write fail.
    std::filesystem::create_directories(dir.parent_path());
    std::ofstream(dir) << "not a folder";
    LogCapture log;
    AnalyticsSink::GameStarted("3");
    AnalyticsSink::GameFinished(false, 2.0f, "3");
    // One warning for each failed write, and both events still reach the records.
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
    EXPECT_TRUE(log.Contains("analytics.jsonl"));
    ASSERT_EQ(AnalyticsSink::records().size(), 2u);
    EXPECT_FALSE(AnalyticsSink::records()[1].success);
    EXPECT_FLOAT_EQ(AnalyticsSink::records()[1].score, 2.0f);
}

}  // namespace
