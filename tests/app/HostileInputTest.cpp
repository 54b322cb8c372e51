// Hostile values and files handed to the program, one row each: the command
// line (with a file's bytes where one is given) and what the program must do
// with it: the exit code and one line on stderr (or the line stdout ends with
// when the run goes ahead).

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/GameRunner.h"
#include "engine/runtime/Log.h"

namespace fs = std::filesystem;

namespace {

struct Outcome {
    int code = -1;
    std::string out;
    std::string err;
};

Outcome RunProgram(std::vector<std::string> args) {
    args.insert(args.begin(), "paintduel");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    Outcome r;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    r.code = RunCommandLine(static_cast<int>(argv.size()), argv.data());
    std::fflush(stdout);
    std::fflush(stderr);
    r.out = testing::internal::GetCapturedStdout();
    r.err = testing::internal::GetCapturedStderr();
    return r;
}

class HostileInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("paintduel-hostile-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        fs::remove_all(dir);
        engine::Log::SetTerminalLevel(engine::LogLevel::Info);
    }
    // Replaces "FILE" in the arguments by a file holding `bytes` and "DIR"
    // by this test's folder.
    std::vector<std::string> Args(std::vector<std::string> args, const std::string& bytes) {
        const fs::path file = dir / "input.json";
        if (!bytes.empty()) std::ofstream(file, std::ios::binary) << bytes;
        for (auto& a : args) {
            if (a == "FILE") a = file.string();
            if (a.rfind("DIR", 0) == 0) a = dir.string() + a.substr(3);
        }
        args.push_back("--assets");
        args.push_back(std::string(PAINTDUEL_SOURCE_DIR) + "/assets");
        return args;
    }
    fs::path dir;
};

// A replay file that is whole but for the part each row breaks.
std::string Replay(const std::string& fields) {
    return R"({"format": "paintduel-input", "version": 2, "seed": 3, "level": 0, "hashes": [])" +
           fields + "}";
}

struct Case {
    const char* fault;
    std::vector<std::string> args;
    std::string bytes;  // written to FILE when not empty
    int code;
    std::string line;  // stderr's one line (code != 0), or the end of stdout (code 0)
};

TEST_F(HostileInputTest, EachRowGivesItsExitCodeAndOneLine) {
    const std::vector<std::string> replay = {"--headless", "--replay", "FILE"};
    const std::string frames = R"(, "frames": [])";
    const Case cases[] = {
        // Replay files: every field's kind, finite numbers, bounded size and depth.
        {"1", replay, R"({"format":1})", 2, "input.json: format: expected a text"},
        {"1", replay, "[1, 2]", 2, "input.json: expected a JSON object at the top level"},
        {"1", replay, "{", 2, "input.json: not valid JSON: line 1"},
        {"1", replay, R"({"format": "paintduel-input", "version": 1})", 2,
         "input.json: version: expected 2, got 1"},
        {"1", replay, Replay(""), 2, "input.json: frames: missing field"},
        {"1", replay, Replay(R"(, "frames": {})"), 2, "input.json: frames: expected a list"},
        {"1", replay, Replay(R"(, "frames": [], "seed": "x")"), 2, "given twice"},
        {"1", replay,
         R"({"format": "paintduel-input", "version": 2, "seed": 1099511627776, "level": 0, "hashes": [], "frames": []})",
         2, "input.json: seed: expected a whole number <= 4294967295"},
        {"1", replay,
         R"({"format": "paintduel-input", "version": 2, "seed": 3, "level": -1, "hashes": [], "frames": []})",
         2, "input.json: level: expected a whole number >= 0"},
        {"1", replay, Replay(frames + R"(, "screen": [1e10, 5])"), 2,
         "input.json: screen: expected [width, height] in pixels"},
        {"1", replay, Replay(frames + R"(, "cheat": true)"), 2, "input.json: cheat"},
        {"1", replay, Replay(R"(, "frames": [[1e999, []]])"), 2, "input.json: "},
        {"1", replay, Replay(R"(, "frames": [[-0.5, []]])"), 2,
         "input.json: frames[0].dt: expected 0 to 10 seconds, got -0.5"},
        {"1", replay, Replay(R"(, "frames": [["0.016", []]])"), 2,
         "input.json: frames[0].dt: expected 0 to 10 seconds"},
        {"1", replay, Replay(R"(, "frames": [[0.016, [[0, 1e39, 5]]]])"), 2,
         "input.json: frames[0].events[0]: expected finite pixel positions"},
        {"1", replay, Replay(R"(, "frames": [[0.016, [[7, 1, 5]]]])"), 2,
         "input.json: frames[0].events[0].type: expected 0 (down), 1 (move) or 2 (up), got 7"},
        {"1", replay, Replay(R"(, "frames": [[0.016, [[1.5, 1, 5]]]])"), 2,
         "input.json: frames[0].events[0].type"},
        {"1", replay, Replay(R"(, "frames": [[0.016, ["x"]]])"), 2,
         "input.json: frames[0].events[0]: expected [type, x, y]"},
        {"1", replay, Replay(R"(, "frames": [[0.016, [[[[[1]]]]]]])"), 2,
         "input.json: nested deeper than 5 levels"},
        {"1", replay, Replay(R"(, "frames": [], "hashes": ["zz"])"), 2, "given twice"},
        {"1", replay,
         R"({"format": "paintduel-input", "version": 2, "seed": 3, "level": 0, "hashes": ["zz"], "frames": []})",
         2, "input.json: hashes[0]: expected 16 lower-case hex digits, got \"zz\""},
        {"1", {"--headless", "--replay", "DIR/missing.json"}, "", 2, "--replay: "},
        // Screenshot times: finite and within the hour.
        {"8", {"--screenshot", "DIR/x.png", "--at", "inf"}, "", 2, "--at: expected 0 to 3600"},
        {"8", {"--screenshot", "DIR/x.png", "--at", "nan"}, "", 2, "--at"},
        {"8", {"--screenshot", "DIR/x.png", "--at", "1e9"}, "", 2, "--at: expected 0 to 3600"},
        {"8", {"--screenshot", "DIR/x.png", "--at", "-1"}, "", 2, "--at: expected 0 to 3600"},
        {"8", {"--screenshot", "DIR/x.png"}, "", 2, "--screenshot needs --at"},
        // Runs that would stop or report nothing, and contradictions.
        {"10", {"--headless", "--levels", "1"}, "", 2, "--headless needs --autoplay or --replay"},
        {"10",
         {"--debug-view", "menu", "--headless", "--autoplay"},
         "",
         2,
         "--debug-view opens a view for the screenshot"},
        {"10",
         {"--headless", "--autoplay", "--max-seconds", "3", "--seed", "2", "--data-dir", "DIR/d"},
         "",
         0,
         "0 levels played (0 won) in 3.0 game seconds; --max-seconds 3 reached"},
        {"10", {"--headless", "--autoplay", "--max-seconds", "inf"}, "", 2, "--max-seconds"},
        {"10",
         {"--headless", "--replay", "FILE", "--seed", "3"},
         Replay(frames),
         2,
         "--replay uses the recording's seed"},
        {"10",
         {"--headless", "--replay", "FILE", "--levels", "2"},
         Replay(frames),
         2,
         "--replay plays the whole recording"},
        {"10",
         {"--headless", "--replay", "FILE", "--data-dir", "DIR/d"},
         Replay(frames),
         2,
         "--replay plays in a temporary data folder"},
        {"10",
         {"--screenshot", "DIR/x.png", "--at", "1", "--levels", "2"},
         "",
         2,
         "--screenshot stops at --at"},
        // Data folders: a missing parent, a folder that cannot be written.
        {"11",
         {"--headless", "--autoplay", "--levels", "1", "--data-dir", "/nonexistent/deep/dir"},
         "",
         2,
         "--data-dir: the folder above /nonexistent/deep/dir"},
        {"11",
         {"--headless", "--autoplay", "--levels", "1", "--data-dir", "/proc/paintduel-data"},
         "",
         2,
         "data folder /proc/paintduel-data cannot be written"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = Args(c.args, c.bytes);
        std::string shown;
        for (const auto& a : c.args) shown += a + " ";
        SCOPED_TRACE("fault " + std::string(c.fault) + ": " + shown + c.bytes.substr(0, 80));
        Outcome r = RunProgram(args);
        EXPECT_EQ(r.code, c.code) << r.err;
        if (c.code != 0) {
            EXPECT_EQ(r.err.rfind("paintduel: ", 0), 0u) << r.err;
            EXPECT_NE(r.err.find(c.line), std::string::npos) << r.err;
            EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
        } else {
            EXPECT_NE(r.out.find(c.line), std::string::npos) << r.out;
            EXPECT_EQ(r.err, "");
        }
        fs::remove_all(dir / "d");
    }
}

// A replay larger than the limit is refused from its size alone, before a
// byte of it is read (the file here is sparse: no disk is used).
TEST_F(HostileInputTest, OversizedReplayIsRefusedBeforeReading) {
    const fs::path file = dir / "huge.json";
    std::ofstream(file) << "{";
    fs::resize_file(file, (32u << 20) + 1);
    Outcome r = RunProgram(Args({"--headless", "--replay", file.string()}, ""));
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("huge.json: 33554433 bytes, more than the 33554432 allowed"),
              std::string::npos)
        << r.err;
}

// A stored counter at either end of the int range shows by the one rule.
TEST_F(HostileInputTest, StoredLevelCounterAtTheEndsOfTheRange) {
    const struct {
        const char* stored;
        const char* line;
    } cases[] = {{"2147483647", "level 2147483648: winner "}, {"-4", "level 1: winner "}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        const fs::path data = dir / "data";
        fs::remove_all(data);
        fs::create_directories(data);
        std::ofstream(data / "settings.json")
            << R"({"ints": {"Level": )" << c.stored << R"(}, "floats": {}, "strings": {}})";
        Outcome r = RunProgram(Args({"--headless", "--autoplay", "--levels", "1", "--seed", "1",
                                     "--data-dir", data.string()},
                                    ""));
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.out.rfind(c.line, 0), 0u) << r.out;
    }
}

// --help says where the assets are looked for.
TEST_F(HostileInputTest, HelpListsTheAssetSearchPath) {
    Outcome r = RunProgram({"--help"});
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("--replay"), std::string::npos);
    EXPECT_NE(r.out.find("arena.json and levels/ are looked for in"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(std::string(PAINTDUEL_SOURCE_DIR) + "/assets"), std::string::npos)
        << r.out;
}

}  // namespace
