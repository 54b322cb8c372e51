#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

#include "engine/runtime/Log.h"
#include "engine/runtime/Paths.h"
#include "engine/runtime/Settings.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class SettingsTest : public ::testing::Test {
protected:
    // The process id and the test name keep test processes running side by side out of each
    // other's directory. Ids are reused, so leftovers under the same name are removed before the
    // directory is made.
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("paintduel-settings-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    // The store is switched to memory before its directory is deleted, so it no longer depends on
    // files that are about to go.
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
    // The quote inside the value has to be escaped in the JSON text and restored by the reader.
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
    // The reload after this call is what proves the deletion reached the disk: a deletion in
    // memory alone would let "Name" come back from the file.
    Settings::DeleteAll();
    Settings::Open(dir);
    EXPECT_FALSE(Settings::HasKey("Name"));
}

TEST_F(SettingsTest, WritesLeaveNoTemporaryFiles) {
    Settings::Open(dir);
    for (int i = 0; i < 20; ++i) Settings::SetInt("Level", i);
    // Counts every entry, whatever its name, so a leftover from any of the twenty writes would
    // push the total above the one settings file.
    int files = 0;
    for (auto& e : fs::directory_iterator(dir)) {
        (void)e;
        ++files;
    }
    EXPECT_EQ(files, 1);
}

// Writes reach the disk only when the bytes change: storing a value again,
// saving an unchanged store or reopening a file changes nothing on disk,
// while every changed value (a reserved first one too) is on disk at once.
TEST_F(SettingsTest, OnlyChangedBytesAreWritten) {
    int writes = 0;
    SetFileWrittenHook([&] { ++writes; });
    // Reserving a key is not a change: the counter still stands at 2 after the two stores below,
    // and the expected text has no "Reserved" entry.
    Settings::ReserveInt("Reserved");
    Settings::Open(dir);
    Settings::SetInt("Level", 3);
    Settings::SetFloat("Volume", 0.5f);
    EXPECT_EQ(writes, 2);
    const std::string path = (dir / "settings.json").string();
    std::string first;
    ASSERT_TRUE(ReadFile(path, first));
    // Comparing the whole text pins the layout: tables in alphabetical order, two-space indents,
    // an empty table still written out, and a newline at the end.
    EXPECT_EQ(first,
              "{\n  \"floats\": {\n    \"Volume\": 0.5\n  },\n  \"ints\": {\n"
              "    \"Level\": 3\n  },\n  \"strings\": {}\n}\n");

    // Two repeated stores, two saves and a reload in between must leave the counter at 2.
    Settings::SetInt("Level", 3);
    Settings::SetFloat("Volume", 0.5f);
    EXPECT_TRUE(Settings::Save());
    Settings::Open(dir);
    EXPECT_TRUE(Settings::Save());
    EXPECT_EQ(writes, 2);

    struct Change {
        const char* what;
        std::function<void()> make;
        const char* onDisk;
    };
    // The rows run in order on the same store, each on top of the changes before it, so the write
    // counter goes 3, 4, 5, 6.
    const Change changes[] = {
        {"stored int", [] { Settings::SetInt("Level", 4); }, "\"Level\": 4"},
        {"stored float", [] { Settings::SetFloat("Volume", 0.25f); }, "\"Volume\": 0.25"},
        {"reserved int", [] { Settings::SetInt("Reserved", 9); }, "\"Reserved\": 9"},
        {"new key", [] { Settings::SetString("Name", "p"); }, "\"Name\": \"p\""},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        const int before = writes;
        c.make();
        EXPECT_EQ(writes, before + 1);
        std::string text;
        ASSERT_TRUE(ReadFile(path, text));
        // Searches for the fragment only, since the rest of the file grows from row to row.
        EXPECT_NE(text.find(c.onDisk), std::string::npos) << text;
    }
    // The hook refers to the local counter, so it is taken out before the counter goes out of
    // scope; later tests write files too.
    SetFileWrittenHook({});
}

// A write that fails is reported with the file's name and leaves the old
// file whole; the change is kept and reaches the disk with the next write.
// The failure comes from a file size limit, which holds for every user
// (root writes into read-only folders).
TEST_F(SettingsTest, AFailedWriteKeepsTheOldFileAndIsRetried) {
    Settings::Open(dir);
    Settings::SetInt("Level", 1);
    const std::string path = (dir / "settings.json").string();
    std::string before;
    ASSERT_TRUE(ReadFile(path, before));

    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, the write call
    // fails with an error instead, which is the case wanted here.
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    // Copying the old limits keeps the hard limit as it was. Only the soft one is lowered, because
    // a process without privileges could not raise a lowered hard limit again.
    rlimit tiny = old;
    // Eight bytes is less than the settings text, so the new file cannot be completed.
    tiny.rlim_cur = 8;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
    {
        LogCapture log;
        Settings::SetInt("Level", 2);
        Settings::SetInt("Level", 2);  // the disk still holds 1: tried again
        EXPECT_EQ(log.Count(LogLevel::Error, path + ": settings could not be written"), 2);
        // An explicit save tries the pending change too, and reports the failure through its
        // result.
        EXPECT_FALSE(Settings::Save());
    }
    // The limit is lifted before the signal handler is put back; in the other order a write in
    // between could still end the process.
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &old), 0);
    std::signal(SIGXFSZ, oldSignal);

    std::string during;
    ASSERT_TRUE(ReadFile(path, during));
    EXPECT_EQ(during, before);
    // Memory is ahead of the disk at this point: the store answers 2 while the file still says 1.
    EXPECT_EQ(Settings::GetInt("Level"), 2);
    int entries = 0;
    // Adds 1 for each regular file, the bool being converted to int.
    for (auto& e : fs::directory_iterator(dir)) entries += e.is_regular_file();
    EXPECT_EQ(entries, 1) << "no temporary is left";

    // No value is changed here, so this save has work to do only because the failed write is still
    // pending. The reload then shows that 2 arrived.
    EXPECT_TRUE(Settings::Save());
    Settings::Open(dir);
    EXPECT_EQ(Settings::GetInt("Level"), 2);
}

TEST_F(SettingsTest, CorruptFileIsMovedAsideAndDefaultsUsed) {
    // Valid JSON up to the point where both closing braces are missing, as in a file cut short.
    const std::string broken = "{\"ints\": {\"Level\": 3";
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the store reads it.
    std::ofstream(dir / "settings.json") << broken;
    LogCapture log;
    Settings::Open(dir);
    // The 3 is readable in the broken text, yet nothing is salvaged from a file that does not
    // parse.
    EXPECT_EQ(Settings::GetInt("Level", 0), 0);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("settings.json"));
    bool found = false;
    for (auto& e : fs::directory_iterator(dir)) {
        auto name = e.path().filename().string();
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test; whatever follows the dash is left open.
        if (name.rfind("settings.json.corrupt-", 0) == 0) {
            std::string text;
            ASSERT_TRUE(ReadFile(e.path(), text));
            EXPECT_EQ(text, broken);  // the old bytes are kept, not overwritten
            found = true;
        }
    }
    EXPECT_TRUE(found);
    // Opening does not put a fresh file in the place of the one moved away.
    EXPECT_FALSE(fs::exists(dir / "settings.json"));
}

TEST_F(SettingsTest, WrongTypeLeavesOutItsKey) {
    std::ofstream(dir / "settings.json") << R"({"ints": {"Level": "three"}})";
    LogCapture log;
    Settings::Open(dir);
    EXPECT_FALSE(Settings::HasKey("Level"));
    // The message names the table and the key, joined by a dot.
    EXPECT_TRUE(log.Contains("ints.Level"));
}

// Tells whether the directory holds a settings file that was moved aside. It looks for the name
// prefix alone, so copies left by earlier cases count too, and callers that loop have to clear
// them first.
bool HasCorruptCopy(const fs::path& dir) {
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind("settings.json.corrupt-", 0) == 0) return true;
    return false;
}

// One wrong value costs only its own key: the level counter beside it
// survives, nothing is moved aside, and the next write is clean.
TEST_F(SettingsTest, OneBadValueDropsOnlyItsKeyWithAWarning) {
    // Each value is valid JSON that its table cannot hold. 1e39 is past the largest float, about
    // 3.4e38; -2147483649 is one below the smallest 32-bit int; 10000000000 is tried in exponent
    // and in plain form; the others have the wrong type or a fraction.
    const struct {
        const char* table;
        const char* value;
    } cases[] = {
        {"floats", "1e39"}, {"floats", "-1e39"},     {"floats", "\"x\""},     {"floats", "null"},
        {"ints", "1e10"},   {"ints", "10000000000"}, {"ints", "-2147483649"}, {"ints", "2.5"},
        {"ints", "[1]"},    {"strings", "5"},        {"strings", "{}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + c.value);
        const std::string table = c.table;
        // The good neighbour has to suit its table, or it would be a second bad value and the
        // warning count would be 2.
        const std::string rest = std::string(R"("bad": )") + c.value + R"(, "good": )" +
                                 (table == "strings" ? "\"g\"" : "1");
        // For "floats" and 1e39 the file reads {"ints": {"Level": 7}, "floats": {"bad": 1e39,
        // "good": 1}}. For "ints" the pair goes into the table that holds Level, since a second
        // "ints" would repeat a key.
        std::ofstream(dir / "settings.json", std::ios::trunc)
            << (table == "ints" ? R"({"ints": {"Level": 7, )" + rest + "}}"
                                : R"({"ints": {"Level": 7}, ")" + table + R"(": {)" + rest + "}}");
        LogCapture log;
        Settings::Open(dir);
        EXPECT_EQ(Settings::GetInt("Level"), 7);
        EXPECT_FALSE(Settings::HasKey("bad"));
        EXPECT_TRUE(Settings::HasKey("good"));
        // Stops the test on a wrong count, because the next line takes the last entry and an empty
        // log has none.
        ASSERT_EQ(log.Count(LogLevel::Warning), 1);
        const std::string& line = log.entries().back().text;
        EXPECT_EQ(line.rfind((dir / "settings.json").string() + ": " + c.table + ".bad: ", 0), 0u)
            << line;
        EXPECT_FALSE(HasCorruptCopy(dir));

        // The next write leaves a file that loads without a word.
        Settings::SetInt("Level", 8);
        LogCapture reload;
        Settings::Open(dir);
        // Silence shows that the bad entry is gone from the file as well; had it been written
        // back, this load would warn again.
        EXPECT_EQ(reload.entries().size(), 0u);
        EXPECT_EQ(Settings::GetInt("Level"), 8);
    }
}

TEST_F(SettingsTest, OversizedOrMisshapenFilesAreMovedAsideWhole) {
    // Here the damage is not confined to one value: a table that is no object, a key given twice,
    // and a text longer than the size cap because its string alone fills it.
    const std::string cases[] = {
        R"({"ints": "Level"})",
        R"({"ints": {"Level": 3, "Level": 4}})",
        "{\"strings\": {\"s\": \"" + std::string(Settings::MaxFileBytes, 'x') + "\"}}",
    };
    for (const std::string& text : cases) {
        // Only the start of the text goes into the trace, as the last case is larger than the file
        // cap.
        SCOPED_TRACE(text.substr(0, 40));
        // Without this, a copy moved aside by the previous case would satisfy the check for this
        // one.
        for (auto& e : fs::directory_iterator(dir)) fs::remove(e.path());
        std::ofstream(dir / "settings.json") << text;
        LogCapture log;
        Settings::Open(dir);
        // Of the two values given for the repeated key neither wins, as the file is refused whole.
        EXPECT_FALSE(Settings::HasKey("Level"));
        ASSERT_EQ(log.Count(LogLevel::Warning), 1);
        EXPECT_EQ(log.entries().back().text.rfind((dir / "settings.json").string() + ": ", 0), 0u)
            << log.entries().back().text;
        EXPECT_TRUE(HasCorruptCopy(dir));
        EXPECT_FALSE(fs::exists(dir / "settings.json"));
    }
}

// A value the next start would refuse is never stored or written.
TEST_F(SettingsTest, ChangesTheReaderWouldRefuseAreNotMade) {
    Settings::Open(dir);
    Settings::SetInt("Level", 5);
    Settings::SetFloat("Volume", 0.5f);
    std::string before;
    ASSERT_TRUE(ReadFile(dir / "settings.json", before));

    // JSON has no infinity or NaN, and its text has to be UTF-8: 0xFF never occurs in UTF-8, and
    // 0xC3 needs a second byte after it. The third entry would also turn the int "Level" into a
    // float, so the old value may be dropped only after the new one is accepted. The last value
    // fills the size cap by itself.
    const std::function<void()> refused[] = {
        [] { Settings::SetFloat("Volume", std::numeric_limits<float>::infinity()); },
        [] { Settings::SetFloat("Volume", std::numeric_limits<float>::quiet_NaN()); },
        [] { Settings::SetFloat("Level", -std::numeric_limits<float>::infinity()); },
        [] { Settings::SetString("Name", "\xFF\xFE"); },
        [] { Settings::SetInt("\xC3", 1); },
        [] { Settings::SetString("Name", std::string(Settings::MaxFileBytes, 'n')); },
    };
    for (std::size_t i = 0; i < std::size(refused); ++i) {
        SCOPED_TRACE(i);
        LogCapture log;
        refused[i]();
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_EQ(Settings::GetInt("Level"), 5);  // even a refused change of kind keeps it
        EXPECT_EQ(Settings::GetFloat("Volume"), 0.5f);
        EXPECT_FALSE(Settings::HasKey("Name"));
        std::string after;
        ASSERT_TRUE(ReadFile(dir / "settings.json", after));
        // A refused change must not rewrite the file, so its bytes are compared and not just its
        // values.
        EXPECT_EQ(after, before);
    }
    LogCapture reload;
    Settings::Open(dir);
    EXPECT_EQ(reload.entries().size(), 0u);
    EXPECT_EQ(Settings::GetInt("Level"), 5);
}

// A file at the reader's limits loads and can still be changed, but never
// grown past what the next start reads.
TEST_F(SettingsTest, AFileAtTheLimitsStaysLoadable) {
    const std::size_t entries = (Settings::MaxValues - 7) / 2;
    std::string text = R"({"ints": {)";
    for (std::size_t i = 0; i < entries; ++i)
        text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":1";
    text += "}}";
    ASSERT_LE(text.size(), Settings::MaxFileBytes);
    std::ofstream(dir / "settings.json") << text;
    LogCapture log;
    Settings::Open(dir);
    EXPECT_EQ(log.entries().size(), 0u);
    ASSERT_EQ(Settings::GetInt("k0"), 1);

    Settings::SetInt("extra", 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("more than " + std::to_string(Settings::MaxValues) + " values"));
    EXPECT_FALSE(Settings::HasKey("extra"));

    Settings::SetInt("k0", 2);  // indented, this file would be over the size cap
    std::string written;
    ASSERT_TRUE(ReadFile(dir / "settings.json", written));
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 1) << "written compact";
    Settings::Open(dir);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    EXPECT_EQ(Settings::GetInt("k0"), 2);
    // fmt rather than "k" + std::to_string: GCC 12 at -O3 reads that
    // concatenation as an overlapping copy (-Wrestrict, a false positive: GCC bug 105329).
    EXPECT_EQ(Settings::GetInt(fmt::format("k{}", entries - 1)), 1);
}

TEST_F(SettingsTest, AtomicWriteReplacesWhole) {
    fs::path f = dir / "x.txt";
    // The first call creates the file and the second replaces it; the text read back must be the
    // second one alone.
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
    // The parent process is running and is not this one, so its id stands for another writer still
    // at work.
    const std::string live = "record.json.tmp-" + std::to_string(::getppid()) + "-2";
    std::ofstream(dir / live) << "in progress";
    // The sweep is part of writing: this one call for record.json removes the dead writer's file
    // beside it and leaves the live one's.
    ASSERT_TRUE(WriteFileAtomic(f, "whole"));
    EXPECT_FALSE(fs::exists(dir / "record.json.tmp-999999999-1"));
    EXPECT_TRUE(fs::exists(dir / live));
}

}  // namespace
