/*
 * Checks the two kinds of runtime check and the log lines they leave. A failed data check logs an
 * error and returns false so the caller can choose a fallback, while a failed use check ends the
 * process. Logged entries are examined through LogCapture or a file sink, and process ends through
 * death tests.
 */
#include "engine/runtime/Check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Scene.h"

using namespace engine;

namespace {

class CheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        // In this style the death test's child process runs the test binary afresh instead of
        // going on from a fork.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        Log::SetTerminalEnabled(false);
    }
    void TearDown() override { Log::SetTerminalEnabled(true); }
};

TEST_F(CheckTest, BadDataLogsWhatFileAndLineAndLetsTheCallerGoOn) {
    Scene scene;
    GameObject* go = scene.CreateObject("Gate");
    LogCapture log;
    // The value the caller goes on with when the check fails.
    auto radiusOrZero = [&](float r) {
        if (!PD_CHECK_DATA_IN(go, r >= 0.0f, "radius {} is negative", r)) return 0.0f;
        return r;
    };
    // Must stay exactly three lines below the check in the lambda, whose line the log entry is
    // expected to name.
    const int line = __LINE__ - 3;

    EXPECT_EQ(radiusOrZero(0.5f), 0.5f);
    EXPECT_TRUE(log.entries().empty()) << "a passing check logs nothing";

    EXPECT_EQ(radiusOrZero(-0.05f), 0.0f);
    ASSERT_EQ(log.entries().size(), 1u);
    const LogEntry& e = log.entries()[0];
    EXPECT_EQ(e.level, LogLevel::Error);
    EXPECT_EQ(e.text, "radius -0.05 is negative") << "numbers print plainly";
    EXPECT_EQ(e.context, "Gate");
    EXPECT_EQ(e.where, "CheckTest.cpp:" + std::to_string(line));
}

TEST_F(CheckTest, LogLinesCarryContextAndWhereWhenKnown) {
    const auto path = std::filesystem::path(::testing::TempDir()) /
                      ("paintduel-check-" + std::to_string(::getpid()) + ".log");
    std::filesystem::remove(path);
    ASSERT_TRUE(Log::AddFileSink(path.string()));
    Log::Warning("plain line");
    PD_CHECK_DATA(false, "{} splats", 3);
    // The sink is still attached here, so both lines must have reached the file as they were
    // logged.
    std::ifstream in(path);
    std::string first, second;
    std::getline(in, first);
    std::getline(in, second);
    EXPECT_EQ(first, "warning: plain line");
    // Finding the text at position 0 makes this a starts-with test, which leaves the line number
    // open.
    EXPECT_EQ(second.rfind("error: 3 splats [CheckTest.cpp:", 0), 0u) << second;
    std::filesystem::remove(path);
}

TEST_F(CheckTest, MisuseStopsWithFileLineAndMessage) {
    EXPECT_DEATH(
        PD_CHECK_USE(1 + 1 == 3, "index {} is out of range (count {})", 4, 2),
        "paintduel: misuse: CheckTest\\.cpp:[0-9]+: index 4 is out of range \\(count 2\\)");
    PD_CHECK_USE(1 + 1 == 2, "never printed");
}

TEST_F(CheckTest, ALayerOutside0To31IsMisuse) {
    Scene scene;
    GameObject* go = scene.CreateObject("object");
    // The highest allowed layer is accepted, and the values just past either end are not.
    go->SetLayer(31);
    EXPECT_EQ(go->layer(), 31);
    EXPECT_DEATH(go->SetLayer(32), "SetLayer: layer 32 is out of range 0\\.\\.31");
    EXPECT_DEATH(go->SetLayer(-1), "SetLayer: layer -1 is out of range");
}

}  // namespace
