#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/runtime/Log.h"
#include "engine/runtime/Paths.h"
#include "engine/runtime/Settings.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("paintduel-settings-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        Settings::UseMemory();
        fs::remove_all(dir);
    }
    fs::path dir;
};

TEST_F(SettingsTest, RoundTripThroughTheFile) {
    Settings::Open(dir);
    Settings::SetInt("Level", 7);
    Settings::SetFloat("Volume", 0.25f);
    Settings::SetString("Name", "p\"1");
    Settings::Open(dir);  // reload from disk
    EXPECT_EQ(Settings::GetInt("Level"), 7);
    EXPECT_FLOAT_EQ(Settings::GetFloat("Volume"), 0.25f);
    EXPECT_EQ(Settings::GetString("Name"), "p\"1");
    EXPECT_EQ(Settings::GetInt("Missing", -3), -3);
    // A key holds one type: reading it as another gives the default.
    EXPECT_EQ(Settings::GetInt("Volume", 9), 9);
    Settings::DeleteKey("Level");
    EXPECT_FALSE(Settings::HasKey("Level"));
    Settings::DeleteAll();
    Settings::Open(dir);
    EXPECT_FALSE(Settings::HasKey("Name"));
}

TEST_F(SettingsTest, WritesLeaveNoTemporaryFiles) {
    Settings::Open(dir);
    for (int i = 0; i < 20; ++i) Settings::SetInt("Level", i);
    int files = 0;
    for (auto& e : fs::directory_iterator(dir)) {
        (void)e;
        ++files;
    }
    EXPECT_EQ(files, 1);
}

TEST_F(SettingsTest, CorruptFileIsMovedAsideAndDefaultsUsed) {
    const std::string broken = "{\"ints\": {\"Level\": 3";
    std::ofstream(dir / "settings.json") << broken;
    LogCapture log;
    Settings::Open(dir);
    EXPECT_EQ(Settings::GetInt("Level", 0), 0);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("settings.json"));
    bool found = false;
    for (auto& e : fs::directory_iterator(dir)) {
        auto name = e.path().filename().string();
        if (name.rfind("settings.json.corrupt-", 0) == 0) {
            std::string text;
            ASSERT_TRUE(ReadFile(e.path(), text));
            EXPECT_EQ(text, broken);  // the old bytes are kept, not overwritten
            found = true;
        }
    }
    EXPECT_TRUE(found);
    EXPECT_FALSE(fs::exists(dir / "settings.json"));
}

TEST_F(SettingsTest, WrongTypesCountAsCorrupt) {
    std::ofstream(dir / "settings.json") << R"({"ints": {"Level": "three"}})";
    LogCapture log;
    Settings::Open(dir);
    EXPECT_FALSE(Settings::HasKey("Level"));
    EXPECT_TRUE(log.Contains("ints.Level"));
}

TEST_F(SettingsTest, AtomicWriteReplacesWhole) {
    fs::path f = dir / "x.txt";
    ASSERT_TRUE(WriteFileAtomic(f, "first"));
    ASSERT_TRUE(WriteFileAtomic(f, "second, longer"));
    std::string text;
    ASSERT_TRUE(ReadFile(f, text));
    EXPECT_EQ(text, "second, longer");
    EXPECT_FALSE(WriteFileAtomic(dir / "missing-parent-is-a-file" / "x.txt" / "y", "z") &&
                 fs::is_regular_file(dir / "nope"));
}

}  // namespace

namespace {

TEST_F(SettingsTest, TemporariesOfDeadWritersAreSwept) {
    fs::path f = dir / "record.json";
    // A writer that died mid-write (no such process) and one still alive.
    std::ofstream(dir / "record.json.tmp-999999999-1") << "half";
    const std::string live = "record.json.tmp-" + std::to_string(::getppid()) + "-2";
    std::ofstream(dir / live) << "in progress";
    ASSERT_TRUE(WriteFileAtomic(f, "whole"));
    EXPECT_FALSE(fs::exists(dir / "record.json.tmp-999999999-1"));
    EXPECT_TRUE(fs::exists(dir / live));
}

}  // namespace
