// Hostile values and files handed to the program, one row each: the command
// line (with a file's bytes where one is given) and what the program must do
// with it: the exit code and one line on stderr (or the line stdout ends with
// when the run goes ahead, and the one warning it may give).
//
// The data savers (JSON and binary records) are not reached from the command
// line: no game data is kept through them yet. Their rows hand the bytes to
// the saver's reader as a program would, and a refusal counts as the exit
// code the program gives bad input.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <cereal/types/vector.hpp>

#include "app/GameRunner.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Paths.h"
#include "services/DataController.h"

namespace fs = std::filesystem;

namespace {

struct Outcome {
    int code = -1;
    std::string out;
    std::string err;
};

template <class Run>
Outcome Captured(Run run) {
    Outcome r;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    r.code = run();
    std::fflush(stdout);
    std::fflush(stderr);
    r.out = testing::internal::GetCapturedStdout();
    r.err = testing::internal::GetCapturedStderr();
    return r;
}

Outcome RunProgram(std::vector<std::string> args) {
    args.insert(args.begin(), "paintduel");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return Captured([&] { return RunCommandLine(static_cast<int>(argv.size()), argv.data()); });
}

// A record with the field kinds whose conversions the savers check: an int,
// a wide unsigned, a bool, a list and a map (JSON only).
struct Saved : IData {
    int level = 0;
    std::uint64_t big = 0;
    bool flag = false;
    std::vector<int> scores;
    std::map<std::string, int> counts;

    void Init() override {}
    template <class Archive>
    void serialize(Archive& ar) {
        ar(level, big, flag, scores);
    }
};
void to_json(nlohmann::json& j, const Saved& r) {
    j = {{"level", r.level},
         {"big", r.big},
         {"flag", r.flag},
         {"scores", r.scores},
         {"counts", r.counts}};
}
void from_json(const nlohmann::json& j, Saved& r) {
    ReadJsonField(j, "level", r.level);
    ReadJsonField(j, "big", r.big);
    ReadJsonField(j, "flag", r.flag);
    ReadJsonField(j, "scores", r.scores);
    ReadJsonField(j, "counts", r.counts);
}

// Loads the record kept in `folder` by the saver of `kind`, as a program
// would: exit code 2 when it is refused; the saver's log line is on stderr.
Outcome LoadRecord(const fs::path& folder, SaveType kind) {
    engine::Paths::SetDataDir(folder);
    DataController<Saved>::Instance().ForceInitialize(kind);
    return Captured([] {
        try {
            DataController<Saved>::Instance().Load();
            return kExitDone;
        } catch (const std::runtime_error&) {
            return kExitBadInput;
        }
    });
}

std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A saved binary record of Saved (level 3, big 5, flag, scores {7, 8}) with
// one payload byte (after the 16-byte header) set to `value`, or eight bytes
// from `at` set to the little-endian `value`.
std::string DamagedBinaryRecord(const fs::path& folder, std::size_t at, std::uint64_t value,
                                bool eightBytes) {
    engine::Paths::SetDataDir(folder);
    fs::create_directories(folder);
    DataController<Saved>::Instance().ForceInitialize(SaveType::Binary);
    Saved good;
    good.level = 3;
    good.big = 5;
    good.flag = true;
    good.scores = {7, 8};
    DataController<Saved>::Instance().Save(good);
    std::string bytes = ReadBytes(folder / "data.bin");
    fs::remove(folder / "data.bin");
    // Header, then endianness 1, level 4, big 8, flag 1, count 8, scores 8.
    EXPECT_EQ(bytes.size(), 16u + 30u);
    const std::size_t n = eightBytes ? 8 : 1;
    for (std::size_t i = 0; i < n; ++i) bytes.at(16 + at + i) = static_cast<char>(value >> (8 * i));
    return bytes;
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
    // Writes `bytes` (when not empty) to `file` under this test's folder,
    // and replaces "FILE" in the arguments by that file and "DIR" by the
    // folder.
    std::vector<std::string> Args(std::vector<std::string> args, const std::string& bytes,
                                  const std::string& name = "input.json") {
        const fs::path file = dir / name;
        if (!bytes.empty()) {
            fs::create_directories(file.parent_path());
            std::ofstream(file, std::ios::binary) << bytes;
        }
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

// What reads a row's bytes: the program, or one of the data savers.
enum class Via { Program, JsonRecord, BinaryRecord };

struct Case {
    const char* fault;
    std::vector<std::string> args;
    std::string bytes;  // written to FILE when not empty
    int code;
    std::string line;          // stderr's one line (code != 0), or the end of stdout (code 0)
    std::string warning = {};  // code 0: the one line stderr holds, if any
    std::string file = "input.json";  // FILE, under the test's folder
    Via via = Via::Program;
};

TEST_F(HostileInputTest, EachRowGivesItsExitCodeAndOneLine) {
    const std::vector<std::string> replay = {"--headless", "--replay", "FILE"};
    const std::string frames = R"(, "frames": [])";
    // A level played on the stored settings in DIR/data.
    const std::vector<std::string> level = {"--headless", "--autoplay", "--levels",   "1",
                                            "--seed",     "1",          "--data-dir", "DIR/data"};
    const std::string settings = "data/settings.json";
    const auto stored = [](const std::string& ints, const std::string& floats = "") {
        return R"({"ints": {)" + ints + R"(}, "floats": {)" + floats + R"(}, "strings": {}})";
    };
    const fs::path records = dir / "records";
    const Via json = Via::JsonRecord, binary = Via::BinaryRecord;
    const Case cases[] = {
        // The command line: a value quoted in an error never breaks it in two.
        {"cmdline", {"\n"}, "", 2, "argument was not expected: \\n"},
        {"cmdline", {"--levels", "1\n2"}, "", 2, "1\\n2"},
        {"cmdline",
         {"--headless", "--autoplay", "--data-dir", "/nonexistent/a\x1b[2Jb/c"},
         "",
         2,
         "/nonexistent/a\\x1b[2Jb/c"},
        // A name longer than the system allows is a file that is not there.
        {"cmdline",
         {"--headless", "--replay", std::string(300, 'r')},
         "",
         2,
         "--replay: " + std::string(300, 'r') + " is not a readable file"},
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
        // Duel links, given as they are or in a file.
        {"link",
         {"--headless", "--replay", "https://h/#duel=AB*D"},
         "",
         2,
         "--replay: duel link: bad base64url: character 3"},
        {"link",
         {"--headless", "--replay", "#duel="},
         "",
         2,
         "--replay: duel link: the fragment is empty"},
        {"link", replay, "https://h/#duel=AQ\n", 2, "input.json: duel link: bad inflated size"},
        {"link", replay, "https://h/#duel=AQUA", 2, "input.json: duel link: bad deflate data"},
        {"link", replay, "https://h/#play=AQUA", 2, "input.json: not valid JSON"},
        // The stored level counter: shown by one rule at both ends of the range.
        {"2", level, stored(R"("Level": 2147483647)"), 0, "level 2147483648: winner ", "",
         settings},
        {"2", level, stored(R"("Level": -4)"), 0, "level 1: winner ",
         R"(warning: stored setting "Level" is -4; read as 0)", settings},
        // Settings: a value beyond a float drops that key alone and keeps the
        // level progress (it used to come back as null and the whole file was
        // moved aside on the next start).
        {"3", level, stored(R"("Level": 4)", R"("a": 1e39)"), 0, "level 5: winner ",
         "data/settings.json: floats.a: expected a finite number; key ignored, the rest is kept",
         settings},
        {"3", level, R"({"ints": {}, "floats": {}, "strings": {}, "x\ny": 1})", 0,
         "level 1: winner ", "data/settings.json: x\\ny: unknown table; ignored", settings},
        // The JSON saver: numbers are checked against the field they go into.
        {"4",
         {},
         R"({"level": 1e10})",
         2,
         R"(field "level": expected a whole number from -2147483648 to 2147483647, got 10000000000.0)",
         "",
         "records/data.json",
         json},
        {"4",
         {},
         R"({"big": 5e38})",
         2,
         R"(field "big": expected a whole number from 0 to 18446744073709551615, got 5e+38)",
         "",
         "records/data.json",
         json},
        {"4",
         {},
         R"({"counts": {"a\nb": "x"}})",
         2,
         R"(field "counts.a\nb": expected a whole number from -2147483648 to 2147483647, got "x")",
         "",
         "records/data.json",
         json},
        {"4",
         {},
         std::string(20000, '[') + std::string(20000, ']'),
         2,
         "nested deeper than",
         "",
         "records/data.json",
         json},
        // The binary saver: bools are 0 or 1, a stored count fits the bytes left.
        {"5",
         {},
         DamagedBinaryRecord(records, 13, 2, false),
         2,
         "payload: stored bool byte 2 at offset 13 is neither 0 nor 1",
         "",
         "records/data.bin",
         binary},
        {"5",
         {},
         DamagedBinaryRecord(records, 14, std::uint64_t{1} << 40, true),
         2,
         "payload: stored count 1099511627776 at offset 14 needs at least 4 bytes each",
         "",
         "records/data.bin",
         binary},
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
        std::vector<std::string> args = Args(c.args, c.bytes, c.file);
        std::string shown;
        for (const auto& a : c.args) shown += a + " ";
        SCOPED_TRACE(engine::OneLine("fault " + std::string(c.fault) + ": " + shown +
                                     c.bytes.substr(0, 80)));
        Outcome r = c.via == Via::Program
                        ? RunProgram(args)
                        : LoadRecord(records, c.via == json ? SaveType::Json : SaveType::Binary);
        EXPECT_EQ(r.code, c.code) << r.err;
        if (c.code != 0) {
            EXPECT_EQ(r.err.rfind("paintduel: ", 0), 0u) << r.err;
            EXPECT_NE(r.err.find(c.line), std::string::npos) << r.err;
            EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
            // Refused input is left as it was.
            if (!c.bytes.empty()) {
                EXPECT_EQ(ReadBytes(dir / c.file), c.bytes);
            }
        } else {
            EXPECT_NE(r.out.find(c.line), std::string::npos) << r.out;
            if (c.warning.empty()) {
                EXPECT_EQ(r.err, "");
            } else {
                EXPECT_NE(r.err.find(c.warning), std::string::npos) << r.err;
                EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
            }
        }
        fs::remove_all(dir / "d");
        fs::remove_all(dir / "data");
        fs::remove_all(records);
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
