// Hostile values and files handed to the program, one row each: the command
// line (with a file's bytes where one is given) and what the program must do
// with it: the exit code and one line on stderr (or the line stdout ends with
// when the run goes ahead, and the one warning it may give).
//
// The data savers (JSON and binary records) are not reached from the command
// line: no game data is kept through them yet. Their rows hand the bytes to
// the saver's reader as a program would, and a refusal counts as the exit
// code the program gives bad input.

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <cereal/types/vector.hpp>

#include "app/session/GameRunner.h"
#include "app/session/InputRecording.h"
#include "app/sound/DuelSounds.h"
#include "app/sound/SoundBank.h"
#include "engine/audio/WavFile.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Paths.h"
#include "services/DataController.h"
#include "support/TestFolder.h"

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
    void TearDown() override { engine::Log::SetTerminalLevel(engine::LogLevel::Info); }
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
    TestFolder folder{"hostile"};
    const fs::path& dir = folder.path();
};

// A replay file that is whole but for the part each row breaks.
std::string Replay(const std::string& fields) {
    return R"({"format": "paintduel-input", "version": 2, "seed": 3, "level": 0, "hashes": [])" +
           fields + "}";
}

// What reads a row's bytes: the program, one of the data savers, or the
// sound bank's reader (FILE as assets/sounds.json).
enum class Via { Program, JsonRecord, BinaryRecord, SoundBank };

// The shipped sounds.json with the layers of its first `sounds` sounds
// replaced by `layers` copies of one layer lasting `seconds`.
std::string CostlySounds(int sounds, int layers, float seconds) {
    std::ifstream in(std::string(PAINTDUEL_SOURCE_DIR) + "/assets/sounds.json");
    nlohmann::json doc = nlohmann::json::parse(in);
    const nlohmann::json layer = {{"attack", 0.0}, {"hold", seconds - 0.1}, {"release", 0.1}};
    for (int i = 0; i < sounds; ++i)
        doc["sounds"][static_cast<std::size_t>(i)]["layers"] =
            nlohmann::json::array_t(static_cast<std::size_t>(layers), layer);
    return doc.dump();
}

// Reads FILE as the game reads its sound bank: exit code 2 when refused.
Outcome LoadSounds(const fs::path& file) {
    return Captured([&] {
        std::vector<engine::SynthDef> sounds;
        std::string error;
        if (LoadSoundBank(file.string(), DuelSounds::SoundNames(), sounds, error)) return kExitDone;
        std::fprintf(stderr, "paintduel: %s\n", error.c_str());
        return kExitBadInput;
    });
}

// A link to a link to the first: opening either loops.
void LinkLoop(const fs::path& at) {
    fs::create_directories(at.parent_path());
    fs::create_symlink(at.filename().string() + ".loop", at);
    fs::create_symlink(at.filename(), fs::path(at.string() + ".loop"));
}

struct Case {
    const char* fault;
    std::vector<std::string> args;
    std::string bytes;  // written to FILE when not empty
    int code;
    std::string line;          // stderr's one line (code != 0), or the end of stdout (code 0)
    std::string warning = {};  // code 0: the one line stderr holds, if any
    std::string file = "input.json";  // FILE, under the test's folder
    Via via = Via::Program;
    // Makes what bytes cannot (a link, a folder) under the test's folder,
    // and checks afterwards that it is as it was.
    std::function<void(const fs::path&)> make = {};
    std::function<void(const fs::path&)> after = {};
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
        // A record that exists but cannot be read is refused, never replaced
        // by a fresh one.
        {"4",
         {},
         "",
         2,
         "data.json: Too many levels of symbolic links",
         "",
         "input.json",
         json,
         [](const fs::path& d) { LinkLoop(d / "records" / "data.json"); },
         [](const fs::path& d) { EXPECT_TRUE(fs::is_symlink(d / "records" / "data.json")); }},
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
        // Settings that exist but cannot be read are never written over: the
        // run keeps them in memory, says so once and fails at the end (no
        // permission is in the program's own test below). A folder in their
        // place is refused before anything is played.
        {"settings", level, "", 1,
         "settings.json: cannot be read (Too many levels of symbolic links) at the start, so "
         "this run's progress was not saved",
         "kept in memory only", "input.json", Via::Program,
         [](const fs::path& d) { LinkLoop(d / "data" / "settings.json"); },
         [](const fs::path& d) { EXPECT_TRUE(fs::is_symlink(d / "data" / "settings.json")); }},
        {"settings", level, "", 2, "settings.json is a folder, so the settings cannot be kept", "",
         "input.json", Via::Program,
         [](const fs::path& d) { fs::create_directories(d / "data" / "settings.json"); }},
        // Output paths: a free name or a regular file, in a folder that
        // exists, outside the game's own folders, each file once. Refused
        // before anything runs, the path left as it was.
        {"output",
         {"--headless", "--autoplay", "--levels", "1", "--record", "DIR/link"},
         "",
         2,
         "--record: " + (dir / "link").string() + " exists and is a symbolic link",
         "",
         "input.json",
         Via::Program,
         [](const fs::path& d) { fs::create_symlink(d / "target", d / "link"); },
         [](const fs::path& d) {
             EXPECT_TRUE(fs::is_symlink(d / "link"));
             EXPECT_FALSE(fs::exists(d / "target"));
         }},
        {"output",
         {"--headless", "--autoplay", "--audio-out", "DIR/sub"},
         "",
         2,
         "--audio-out: " + (dir / "sub").string() + " exists and is a folder",
         "",
         "input.json",
         Via::Program,
         [](const fs::path& d) { fs::create_directories(d / "sub"); }},
        {"output",
         {"--screenshot", "DIR/link.png", "--at", "1"},
         "",
         2,
         "--screenshot: " + (dir / "link.png").string() + " exists and is a symbolic link",
         "",
         "input.json",
         Via::Program,
         [](const fs::path& d) { fs::create_symlink(d / "shot.png", d / "link.png"); }},
        {"output",
         {"--headless", "--autoplay", "--levels", "1", "--record", "DIR/a/b/c/r.json"},
         "",
         2,
         "--record: folder " + (dir / "a/b/c").string() + " does not exist",
         "",
         "input.json",
         Via::Program,
         {},
         [](const fs::path& d) { EXPECT_FALSE(fs::exists(d / "a")); }},
        {"output",
         [&] {
             auto a = level;
             a.insert(a.end(), {"--record", "DIR/data/settings.json"});
             return a;
         }(),
         stored(R"("Level": 6)"), 2,
         "--record: " + (dir / "data/settings.json").string() + " is in the game's folder", "",
         settings},
        {"output",
         {"--headless", "--autoplay", "--levels", "1", "--record", "DIR/x", "--audio-out",
          "DIR/./x"},
         "",
         2,
         "--record: " + (dir / "x").string() + " is the file of --audio-out too"},
        // The sound bank's cost: layers and synthesised seconds per sound and
        // for the whole bank are bounded, the sound named.
        {"sounds",
         {},
         CostlySounds(1, 17, 1.0f),
         2,
         R"(sounds[0].layers: "shot" has 17 layers, more than the 16 a sound may have)",
         "",
         "sounds.json",
         Via::SoundBank},
        {"sounds",
         {},
         CostlySounds(1, 5, 5.0f),
         2,
         R"(sounds[0].layers: "shot" makes 25.0 s of layers, more than the 20 s a sound may take)",
         "",
         "sounds.json",
         Via::SoundBank},
        {"sounds",
         {},
         CostlySounds(3, 3, 5.0f),
         2,
         R"(sounds[2].layers: "hop" brings the bank to 45.0 s of layers, more than the 40 s)",
         "",
         "sounds.json",
         Via::SoundBank},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = Args(c.args, c.bytes, c.file);
        if (c.make) c.make(dir);
        std::string shown;
        for (const auto& a : c.args) shown += a + " ";
        SCOPED_TRACE(engine::OneLine("fault " + std::string(c.fault) + ": " + shown +
                                     c.bytes.substr(0, 80)));
        Outcome r = c.via == Via::Program ? RunProgram(args)
                    : c.via == Via::SoundBank
                        ? LoadSounds(dir / c.file)
                        : LoadRecord(records, c.via == json ? SaveType::Json : SaveType::Binary);
        EXPECT_EQ(r.code, c.code) << r.err;
        if (c.after) c.after(dir);
        if (c.code != 0) {
            // The one warning the run gave on its way, then the error.
            std::string err = r.err;
            if (!c.warning.empty()) {
                EXPECT_NE(err.substr(0, err.find('\n')).find(c.warning), std::string::npos) << err;
                err.erase(0, err.find('\n') + 1);
            }
            EXPECT_EQ(err.rfind("paintduel: ", 0), 0u) << r.err;
            EXPECT_NE(err.find(c.line), std::string::npos) << r.err;
            EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << r.err;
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
        for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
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

// The program itself, in a process of its own: what only a process shows (a
// signal, a file that is not a file, a user who may not read a file).
class ProgramTest : public HostileInputTest {
protected:
    // Starts the program with `args` (and the shipped assets), its output
    // going to out.txt and err.txt in the test's folder; as the user `uid`
    // when given (the caller runs as root).
    pid_t Start(std::vector<std::string> args, std::optional<uid_t> uid = std::nullopt) {
        args = Args(args, "");
        args.insert(args.begin(), PAINTDUEL_BINARY);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const std::string out = (dir / "out.txt").string(), err = (dir / "err.txt").string();
        const pid_t pid = ::fork();
        if (pid == 0) {
            // Only calls a forked child of a threaded process may make.
            const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (o < 0 || e < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0) ::_exit(126);
            if (uid && (::setgid(*uid) != 0 || ::setuid(*uid) != 0)) ::_exit(126);
            // The signals as a shell started from a terminal leaves them,
            // whatever this process does with its own.
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            for (int signal : {SIGTERM, SIGINT, SIGHUP}) std::signal(signal, SIG_DFL);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        return pid;
    }
    // The exit code (128 + the signal for a process a signal ended), or -1
    // when it had not ended within `seconds` (it is then killed).
    static int Wait(pid_t pid, double seconds = 120.0) {
        const auto until =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        int status = 0;
        while (::waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > until) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    int Run(const std::vector<std::string>& args, std::optional<uid_t> uid = std::nullopt) {
        return Wait(Start(args, uid));
    }
    std::string Out() const { return ReadBytes(dir / "out.txt"); }
    std::string Err() const { return ReadBytes(dir / "err.txt"); }
    std::vector<std::string> Level(int levels = 1) const {
        return {"--headless", "--autoplay", "--levels",   std::to_string(levels),
                "--seed",     "1",          "--data-dir", (dir / "d").string()};
    }
};

// A run stopped by a signal ends as at a normal end: its summary, the
// recording so far (it loads), a whole WAV up to that moment, its progress
// saved, and the exit code that names the signal. One request delivered
// twice at once (`timeout` signals the program, then its process group) is
// still one request.
TEST_F(ProgramTest, StopSignalsFinishEveryOutput) {
    for (const auto& [signal, code, name, times] : {std::tuple{SIGTERM, 143, "SIGTERM", 1},
                                                    {SIGINT, 130, "SIGINT", 1},
                                                    {SIGHUP, 129, "SIGHUP", 1},
                                                    {SIGTERM, 143, "SIGTERM", 2}}) {
        SCOPED_TRACE(std::string(name) + " x" + std::to_string(times));
        fs::remove_all(dir / "d");
        auto args = Level(100000);
        args.insert(args.end(), {"--record", (dir / "r.json").string(), "--audio-out",
                                 (dir / "s.wav").string()});
        const pid_t pid = Start(args);
        // Stopped in the middle of play: after its first level ends (its
        // line goes to the analytics at once; stdout is kept until the end).
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (ReadBytes(dir / "d" / "analytics.jsonl").find("game_finished") ==
                   std::string::npos &&
               std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        for (int i = 0; i < times; ++i) ::kill(pid, signal);
        EXPECT_EQ(Wait(pid), code) << Err();
        EXPECT_NE(Out().find(std::string("game seconds; stopped by ") + name), std::string::npos)
            << Out();
        const std::string err = Err();
        EXPECT_EQ(err.rfind("paintduel: stopped by " + std::string(name) + " after ", 0), 0u)
            << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        std::string error;
        const auto recording = InputRecording::Load((dir / "r.json").string(), error);
        ASSERT_TRUE(recording) << error;
        EXPECT_GT(recording->frames.size(), 600u);
        EXPECT_GE(recording->hashes.size(), 10u);
        engine::WavData wav;
        ASSERT_TRUE(engine::ReadWav(dir / "s.wav", wav, error)) << error;
        EXPECT_EQ(fs::file_size(dir / "s.wav"), 44 + wav.samples.size() * 2);
        // About the recording's length in sound (the WAV runs on the game clock).
        const double recorded = static_cast<double>(recording->frames.size()) / 60.0;
        EXPECT_NEAR(static_cast<double>(wav.frames()) / 48000.0, recorded, 1.0);
        EXPECT_TRUE(fs::is_regular_file(dir / "d" / "settings.json"));
    }
}

// Files in the data folder that are not regular files: a FIFO is never
// opened (it would block the game), and is left as it is.
TEST_F(ProgramTest, FifosInTheDataFolderAreSkippedWithOneWarning) {
    struct Row {
        const char* file;
        int code;
        std::string warning;  // the first line on stderr
    };
    for (const Row& row :
         {Row{"analytics.jsonl", 0,
              "analytics.jsonl: not a regular file; analytics is not written"},
          Row{"settings.json", 1,
              "settings.json: cannot be read (not a regular file); it is left as it is"}}) {
        SCOPED_TRACE(row.file);
        fs::remove_all(dir / "d");
        fs::create_directories(dir / "d");
        ASSERT_EQ(::mkfifo((dir / "d" / row.file).c_str(), 0644), 0);
        EXPECT_EQ(Run(Level(), std::nullopt), row.code) << Err();
        const std::string err = Err();
        EXPECT_EQ(err.rfind("paintduel: warning: ", 0), 0u) << err;
        EXPECT_NE(err.substr(0, err.find('\n')).find(row.warning), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), row.code == 0 ? 1 : 2) << err;
        EXPECT_NE(Out().find("--levels 1 reached"), std::string::npos) << Out();
        EXPECT_TRUE(fs::is_fifo(dir / "d" / row.file));
    }
}

// Output paths that name a FIFO or a device are refused before anything
// runs, and stay what they were (the device only where the test may make
// one: as root).
TEST_F(ProgramTest, OutputsThatAreNotFilesAreRefused) {
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    auto args = Level();
    args.insert(args.end(), {"--record", (dir / "fifo").string()});
    EXPECT_EQ(Run(args), 2);
    EXPECT_NE(Err().find("--record: " + (dir / "fifo").string() + " exists and is a FIFO"),
              std::string::npos)
        << Err();
    EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
    EXPECT_FALSE(fs::exists(dir / "d"));
    if (::geteuid() != 0) GTEST_SKIP() << "a device node can only be made as root";
    // The full device: every write to it fails.
    ASSERT_EQ(::mknod((dir / "full").c_str(), S_IFCHR | 0666, ::makedev(1, 7)), 0);
    args = Level();
    args.insert(args.end(), {"--audio-out", (dir / "full").string()});
    EXPECT_EQ(Run(args), 2);
    EXPECT_NE(Err().find("--audio-out: " + (dir / "full").string() + " exists and is a device"),
              std::string::npos)
        << Err();
    EXPECT_TRUE(fs::is_character_file(dir / "full"));
}

// Settings the user may not read are left as they are, not replaced by
// defaults: the run keeps them in memory, says so once and fails at the end.
// As root the run is made as the user nobody (root reads every file).
TEST_F(ProgramTest, SettingsThatCannotBeReadAreNeverWrittenOver) {
    const fs::path data = dir / "d";
    fs::create_directories(data);
    const std::string stored = R"({"ints": {"Level": 7}})";
    std::ofstream(data / "settings.json") << stored;
    fs::permissions(data / "settings.json", fs::perms::owner_read | fs::perms::owner_write);
    std::optional<uid_t> as;
    if (::geteuid() == 0) {
        const passwd* nobody = ::getpwnam("nobody");
        if (!nobody) GTEST_SKIP() << "no user nobody to run as";
        as = nobody->pw_uid;
        // nobody may enter the test's folder and write the data folder only.
        fs::permissions(dir, fs::perms::others_exec, fs::perm_options::add);
        ASSERT_EQ(::chown(data.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    } else {
        fs::permissions(data / "settings.json", fs::perms::none);
    }
    EXPECT_EQ(Run(Level(), as), 1) << Err();
    const std::string err = Err();
    EXPECT_NE(err.find("settings.json: cannot be read (Permission denied); it is left as it is"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("this run's progress was not saved"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
    fs::permissions(data / "settings.json", fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(ReadBytes(data / "settings.json"), stored);
}

// Outputs the user may not write are refused before anything runs (exit 2,
// as a missing folder is), the old file left as it was. As root the run is
// made as the user nobody.
TEST_F(ProgramTest, OutputsTheUserMayNotWriteAreRefused) {
    // A folder the user may write holding a file it may not, and a folder
    // it may not write.
    const fs::path open = dir / "open", old = open / "old.wav", closed = dir / "closed";
    fs::create_directories(open);
    std::ofstream(old) << "old";
    fs::permissions(old, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::create_directories(closed);
    fs::permissions(closed, fs::perms::owner_all | fs::perms::others_exec | fs::perms::others_read);
    fs::create_directories(dir / "d");
    std::optional<uid_t> as;
    if (::geteuid() == 0) {
        const passwd* nobody = ::getpwnam("nobody");
        if (!nobody) GTEST_SKIP() << "no user nobody to run as";
        as = nobody->pw_uid;
        fs::permissions(dir, fs::perms::others_exec, fs::perm_options::add);
        for (const fs::path& mine : {open, dir / "d"})
            ASSERT_EQ(::chown(mine.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    } else {
        fs::permissions(closed, fs::perms::owner_read | fs::perms::owner_exec);
    }
    for (const auto& [option, path, says] :
         {std::tuple{"--audio-out", old, std::string("cannot be written (it is read-only)")},
          {"--record", closed / "r.json", "folder " + closed.string() + " cannot be written"}}) {
        SCOPED_TRACE(option);
        auto args = Level();
        args.insert(args.end(), {option, path.string()});
        EXPECT_EQ(Run(args, as), 2) << Err();
        EXPECT_NE(Err().find(says), std::string::npos) << Err();
    }
    EXPECT_EQ(ReadBytes(old), "old");
    EXPECT_TRUE(fs::is_empty(closed));
    fs::permissions(closed, fs::perms::owner_all);
}

// $PAINTDUEL_ASSETS names the assets folder when --assets does not: a
// folder without the assets is refused naming its arena.json, a name that
// is no folder is refused naming the variable, and --help says so.
TEST_F(HostileInputTest, AssetsFolderFromTheEnvironment) {
    struct Env {
        explicit Env(const std::string& value) { ::setenv("PAINTDUEL_ASSETS", value.c_str(), 1); }
        ~Env() { ::unsetenv("PAINTDUEL_ASSETS"); }
    };
    const std::vector<std::string> run = {"--headless", "--autoplay", "--levels",
                                          "1",          "--data-dir", (dir / "d").string()};
    fs::create_directories(dir / "empty");
    {
        Env env((dir / "empty").string());
        Outcome r = RunProgram(run);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find((dir / "empty" / "arena.json").string()), std::string::npos) << r.err;
        r = RunProgram({"--help"});
        EXPECT_NE(r.out.find("$PAINTDUEL_ASSETS names is used (now " + (dir / "empty").string()),
                  std::string::npos)
            << r.out;
    }
    Env env((dir / "nothing").string());
    Outcome r = RunProgram(run);
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err,
              "paintduel: PAINTDUEL_ASSETS: " + (dir / "nothing").string() + " is not a folder\n");
}

}  // namespace
