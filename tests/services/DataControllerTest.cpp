/*
 * Saves, loads and damages record files to check DataController with its JSON and binary savers.
 * Each test points the data folder at a directory of its own, chooses a saver with ForceInitialize
 * or lets the controller fall back to JSON, then compares loaded records, logged errors and the
 * bytes on disk. The tables of hostile input write altered files by hand and expect a precise
 * message with the file left as it was. The last test kills a saving process again and again to
 * check that the file is replaced as a whole.
 */
#include "services/DataController.h"

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <new>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <cereal/types/optional.hpp>
#include <cereal/types/string.hpp>
#include <cereal/types/vector.hpp>

#include "engine/runtime/Log.h"
#include "engine/runtime/Paths.h"

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;

namespace {

// A record with a scalar, a float, a string and a container, so that both
// savers have lengths to store. `Tag` gives every test that needs a
// never-initialised controller a controller of its own.
template <int Tag>
struct Record : IData {
    // These defaults differ from the values Init sets, for example 0 against 1 for the level. That
    // lets a test tell a record that was merely read from one that was freshly initialised.
    int level = 0;
    float volume = 0.0f;
    std::string name;
    std::vector<int> scores;

    void Init() override {
        level = 1;
        volume = 0.75f;
        name = "fresh";
        scores = {3, 2, 1};
    }
    bool operator==(const Record& o) const {
        return level == o.level && volume == o.volume && name == o.name && scores == o.scores;
    }
    // The order of the fields here is the order of their bytes in the binary file. The offsets
    // used by the damage tables further down depend on it.
    template <class Archive>
    void serialize(Archive& ar) {
        ar(level, volume, name, scores);
    }
};

template <int Tag>
void to_json(nlohmann::json& j, const Record<Tag>& r) {
    j = {{"level", r.level}, {"volume", r.volume}, {"name", r.name}, {"scores", r.scores}};
}
// Reads field by field, so a key missing from the file leaves the member at the value it already
// had.
template <int Tag>
void from_json(const nlohmann::json& j, Record<Tag>& r) {
    ReadJsonField(j, "level", r.level);
    ReadJsonField(j, "volume", r.volume);
    ReadJsonField(j, "name", r.name);
    ReadJsonField(j, "scores", r.scores);
}

using Main = Record<0>;

// Builds a record whose contents follow from the level: level 7 gives volume 1.75 and scores 7000
// to 7003. Volumes are multiples of a quarter, which a float holds exactly, so a round trip can be
// checked with plain equality.
template <int Tag>
Record<Tag> Sample(int level, std::string name, std::size_t scoreCount = 4) {
    Record<Tag> r;
    r.level = level;
    r.volume = 0.25f * static_cast<float>(level);
    r.name = std::move(name);
    for (std::size_t i = 0; i < scoreCount; ++i)
        r.scores.push_back(level * 1000 + static_cast<int>(i));
    return r;
}

// Returns an empty string when the file cannot be opened, so a comparison with saved content fails
// instead of throwing.
std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
// Replaces the whole content but does not create folders; a test that writes before any save has
// to create the directory first.
void WriteBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Each test gets an empty data folder of its own.
class DataControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        // Parameterised tests have a slash in their names, which would otherwise split the folder
        // name into nested directories.
        for (char& c : name)
            if (c == '/') c = '_';
        // The process id keeps test processes that run side by side out of each other's folders.
        // Removing the folder beforehand clears what an aborted run may have left under the same
        // name.
        dir_ = fs::path(::testing::TempDir()) /
               ("paintduel-services-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(dir_);
        engine::Paths::SetDataDir(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
};

class SaverKindTest : public DataControllerTest, public ::testing::WithParamInterface<SaveType> {
protected:
    void SetUp() override {
        // The data folder must be set before the saver is made. The controller outlives the single
        // test, so ForceInitialize is used: a plain Initialize would keep the saver and folder of
        // the test before.
        DataControllerTest::SetUp();
        DataController<Main>::Instance().ForceInitialize(GetParam());
    }
    DataController<Main>& controller() { return DataController<Main>::Instance(); }
    // Built from dir_ on each call, so it stays right when a test moves dir_ elsewhere.
    fs::path path() const {
        return dir_ / (GetParam() == SaveType::Json ? "data.json" : "data.bin");
    }
};

TEST_P(SaverKindTest, SavedRecordLoadsBackEqualFromTheDataFolder) {
    const Main saved = Sample<0>(7, "seven");
    controller().Save(saved);

    ASSERT_TRUE(fs::exists(path()));
    EXPECT_EQ(controller().saver()->GetPath(), path());
    EXPECT_EQ(controller().saver()->BuildSavePath(), path().string());
    EXPECT_EQ(controller().saver()->EditorSavePath(),
              GetParam() == SaveType::Json ? "Assets/data.json" : "Assets/data.bin");
    EXPECT_EQ(controller().Load(), saved);

    // A second, shorter record replaces the first completely.
    const Main shorter = Sample<0>(2, "", 0);
    controller().Save(shorter);
    EXPECT_EQ(controller().Load(), shorter);
}

TEST_P(SaverKindTest, LoadWithoutFileInitialisesAndSavesAFreshRecord) {
    ASSERT_FALSE(fs::exists(path()));
    // The expected value comes from Init, since a missing file must give a fresh record and not a
    // default-constructed one.
    Main expected;
    expected.Init();

    EXPECT_EQ(controller().Load(), expected);
    ASSERT_TRUE(fs::exists(path()));
    // The second load reads the file the first one wrote.
    const std::string written = ReadBytes(path());
    EXPECT_EQ(controller().Load(), expected);
    EXPECT_EQ(ReadBytes(path()), written);
}

TEST_P(SaverKindTest, NullRecordIsRefusedAndNothingIsWritten) {
    try {
        controller().Save(nullptr);
        FAIL() << "Save(nullptr) returned";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Data cannot be null");
    }
    EXPECT_FALSE(fs::exists(path()));
    // The concurrent form has to hand the same exception to its caller, not lose it on a worker.
    EXPECT_THROW(controller().SaveConcurrent(nullptr), std::invalid_argument);
    EXPECT_FALSE(fs::exists(path()));
}

TEST_P(SaverKindTest, DeleteRemovesTheFileAndASecondDeleteDoesNothing) {
    controller().Save(Sample<0>(3, "three"));
    ASSERT_TRUE(fs::exists(path()));
    controller().Delete();
    EXPECT_FALSE(fs::exists(path()));
    EXPECT_NO_THROW(controller().Delete());
    EXPECT_FALSE(fs::exists(path()));
}

TEST_P(SaverKindTest, ConcurrentSaveAndLoadMatchTheirPlainForms) {
    const Main saved = Sample<0>(9, "worker");
    controller().SaveConcurrent(saved);
    const Main plain = controller().Load();
    EXPECT_EQ(plain, saved);
    EXPECT_EQ(controller().LoadConcurrent(), plain);

    controller().Delete();
    Main fresh;
    fresh.Init();
    // With the file gone, the concurrent load must also create a fresh record and write it, as the
    // plain load does.
    EXPECT_EQ(controller().LoadConcurrent(), fresh);
    EXPECT_TRUE(fs::exists(path()));
}

TEST_P(SaverKindTest, UnreadableContentIsLoggedRethrownAndLeftOnDisk) {
    // Neither valid JSON nor a binary file with the right magic, so one text serves both savers.
    const std::string garbage = "not a record \x01\x02";
    fs::create_directories(dir_);
    WriteBytes(path(), garbage);

    LogCapture log;
    EXPECT_THROW(controller().Load(), std::exception);
    EXPECT_TRUE(log.Contains("Deserialization failed due to: " + path().string()));
    // The worker's failure reaches the caller too.
    EXPECT_THROW(controller().LoadConcurrent(), std::exception);
    // One error for the plain load and one for the concurrent load. A failed load must not replace
    // the file with a fresh record, which would destroy what the user might still recover.
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_EQ(ReadBytes(path()), garbage);
}

TEST_P(SaverKindTest, FailedWriteIsLoggedAndKeepsTheOldFile) {
    controller().Save(Sample<0>(1, "old"));
    const std::string before = ReadBytes(path());
    // A read-only folder refuses the temporary file (root ignores modes, so
    // the folder is replaced by a file blocking it instead).
    const fs::path blocked = dir_ / "blocked";
    // A folder cannot be created beneath a regular file, whatever the rights of the user, so a
    // save to blocked/sub is bound to fail.
    WriteBytes(blocked, "");
    engine::Paths::SetDataDir(blocked / "sub");
    // Initialising again gives the controller a saver for the new folder; path() still names the
    // file in the old one.
    DataController<Main>::Instance().ForceInitialize(GetParam());

    LogCapture log;
    EXPECT_THROW(controller().Save(Sample<0>(2, "new")), std::system_error);
    EXPECT_TRUE(log.Contains("File save failed due to: "));
    EXPECT_EQ(ReadBytes(path()), before);
}

INSTANTIATE_TEST_SUITE_P(BothKinds, SaverKindTest,
                         ::testing::Values(SaveType::Json, SaveType::Binary), [](const auto& info) {
                             return info.param == SaveType::Json ? "Json" : "Binary";
                         });

TEST_F(DataControllerTest, FirstUseWithoutInitialisationChoosesJson) {
    LogCapture log;
    // Record<1> appears in no other test, so its controller has not been initialised when this
    // save reaches it.
    DataController<Record<1>>::Instance().Save(Sample<1>(4, "implicit"));
    EXPECT_EQ(log.Count(LogLevel::Info,
                        "DataController is not initialized, initializing with Json save type"),
              1);
    EXPECT_TRUE(fs::exists(dir_ / "data.json"));
    EXPECT_FALSE(fs::exists(dir_ / "data.bin"));
    EXPECT_EQ(nlohmann::json::parse(ReadBytes(dir_ / "data.json"))["name"], "implicit");
}

TEST_F(DataControllerTest, InitializeOnlyOnceAndForceInitializeSwitches) {
    auto& controller = DataController<Record<2>>::Instance();
    controller.Load();  // implicit JSON initialisation
    ASSERT_TRUE(fs::exists(dir_ / "data.json"));

    LogCapture log;
    // A second Initialize is only logged: the path checked below still ends in data.json although
    // Binary was asked for.
    controller.Initialize(SaveType::Binary);
    EXPECT_EQ(log.Count(LogLevel::Info, "DataController is already initialized."), 1);
    EXPECT_EQ(controller.saver()->GetPath(), dir_ / "data.json");

    controller.ForceInitialize(SaveType::Binary);
    controller.Save(Sample<2>(5, "binary"));
    EXPECT_TRUE(fs::exists(dir_ / "data.bin"));
    EXPECT_EQ(controller.Load(), Sample<2>(5, "binary"));
    // The one entry is the refusal above; ForceInitialize and the save and load after it add no
    // further info lines.
    EXPECT_EQ(log.Count(LogLevel::Info), 1);
}

TEST_F(DataControllerTest, ForceInitializeOnAFreshControllerIsTheSaverUsed) {
    auto& controller = DataController<Record<3>>::Instance();
    controller.ForceInitialize(SaveType::Binary);
    LogCapture log;
    controller.Save(Sample<3>(6, "forced"));
    EXPECT_TRUE(fs::exists(dir_ / "data.bin"));
    EXPECT_FALSE(fs::exists(dir_ / "data.json"));
    // A forced saver counts as initialisation, so the message about falling back to JSON must not
    // appear.
    EXPECT_EQ(log.Count(LogLevel::Info), 0);
}

TEST_F(DataControllerTest, UnknownSaveTypeIsLoggedAndLeavesTheControllerUninitialised) {
    auto& controller = DataController<Record<4>>::Instance();
    LogCapture log;
    // The cast makes a value for which the controller has no saver. It must report the number and
    // stay uninitialised, so that a later call can still choose one.
    controller.Initialize(static_cast<SaveType>(7));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("save type 7"));
    EXPECT_FALSE(controller.isInitialized());
    // The next use falls back to JSON instead of using a missing saver.
    controller.Save(Sample<4>(1, "fallback"));
    EXPECT_TRUE(fs::exists(dir_ / "data.json"));
}

class JsonSaverTest : public DataControllerTest {
protected:
    void SetUp() override {
        DataControllerTest::SetUp();
        DataController<Main>::Instance().ForceInitialize(SaveType::Json);
        fs::create_directories(dir_);
    }
    fs::path path() const { return dir_ / "data.json"; }
};

TEST_F(JsonSaverTest, WrongFieldTypeNamesFileAndField) {
    // The log has to name both the file and the field, as the exception alone may never be seen by
    // the person who has to repair the file.
    WriteBytes(path(), R"({"level":"high","name":"x"})");
    LogCapture log;
    EXPECT_THROW(DataController<Main>::Instance().Load(), std::runtime_error);
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    const std::string& line = log.entries().back().text;
    EXPECT_NE(line.find(path().string()), std::string::npos) << line;
    EXPECT_NE(line.find("field \"level\""), std::string::npos) << line;
}

TEST_F(JsonSaverTest, MissingFieldsKeepTheirDefaultsAndInitIsNotCalled) {
    WriteBytes(path(), R"({"name":"partial"})");
    const Main loaded = DataController<Main>::Instance().Load();
    EXPECT_EQ(loaded.name, "partial");
    // Level is 0, the member's default, where Init would have set 1.
    EXPECT_EQ(loaded.level, 0);
    EXPECT_TRUE(loaded.scores.empty());
}

TEST_F(JsonSaverTest, DeepNestingIsRefused) {
    // The brackets are balanced and the text is valid JSON, so the message shows that depth is
    // what stops it.
    WriteBytes(path(), std::string(100000, '[') + std::string(100000, ']'));
    LogCapture log;
    EXPECT_THROW(DataController<Main>::Instance().Load(), std::runtime_error);
    EXPECT_TRUE(log.Contains("nested deeper than"));
}

TEST_F(JsonSaverTest, UnserialisableRecordIsLoggedAndTheOldFileKept) {
    DataController<Main>::Instance().Save(Sample<0>(1, "valid"));
    const std::string before = ReadBytes(path());
    LogCapture log;
    // JSON text must be UTF-8; the serialiser refuses this name.
    EXPECT_THROW(DataController<Main>::Instance().Save(Sample<0>(2, "\xFF\xFE")),
                 nlohmann::json::exception);
    EXPECT_TRUE(log.Contains("Serialization failed due to: "));
    EXPECT_EQ(ReadBytes(path()), before);
}

// A record with the field kinds whose conversions nlohmann and cereal leave
// undefined on bad input: a wide unsigned, bools (plain, optional and in a
// vector), strings, doubles, and elements far larger in memory than on disk.
struct Bulky {
    std::uint8_t tag = 0;
    // Not serialised: an element takes 1 byte on disk and 1048577 in memory. A check that only
    // compares a stored count with the remaining bytes would let such a list through.
    std::array<std::uint8_t, (1 << 20)> scratch{};  // in memory only
    template <class Archive>
    void serialize(Archive& ar) {
        ar(tag);
    }
};

struct Wide : IData {
    std::uint64_t id = 0;
    bool flag = false;
    std::optional<bool> maybe;
    std::vector<bool> bits;
    std::vector<std::string> names;
    std::vector<double> weights;
    std::vector<Bulky> bulky;

    void Init() override {}
    template <class Archive>
    void serialize(Archive& ar) {
        // As in Record, this order fixes the byte offsets that the binary cases overwrite.
        ar(id, flag, maybe, bits, names, weights, bulky);
    }
};

// The JSON form carries four of the seven fields; maybe, bits and bulky are exercised through the
// binary saver only.
void to_json(nlohmann::json& j, const Wide& w) {
    j = {{"id", w.id}, {"flag", w.flag}, {"names", w.names}, {"weights", w.weights}};
}
void from_json(const nlohmann::json& j, Wide& w) {
    ReadJsonField(j, "id", w.id);
    ReadJsonField(j, "flag", w.flag);
    ReadJsonField(j, "names", w.names);
    ReadJsonField(j, "weights", w.weights);
}

// "[0,0,...]" with `count` zeros.
std::string ListOfZeros(std::size_t count) {
    std::string text = "[0";
    text.reserve(2 * count + 2);
    // Writes count values as 2 * count + 1 characters: three zeros give the seven characters
    // [0,0,0]. The first zero is there from the start, so a count of 0 would still give one.
    for (std::size_t i = 1; i < count; ++i) text += ",0";
    return text + "]";
}

struct HostileJson {
    const char* label;
    std::string text;
    bool wide;             // read as Wide, else as Main
    const char* expected;  // the message after "<path>: "
};

// Each row fails before the checks: an undefined conversion (1e10 into an
// int), a silent wrap (-1 into a uint64) or a tree far larger than needed.
TEST_F(JsonSaverTest, HostileRecordsAreRefusedWithTheField) {
    // The fixture has set up the controller for Main only; Wide has a controller of its own.
    DataController<Wide>::Instance().ForceInitialize(SaveType::Json);
    // Several rows sit just past a limit: 2147483648 is one more than the largest int, and the
    // last list holds 2097152 zeros, which together with the list itself makes one value too many.
    const HostileJson cases[] = {
        {"float into an int", R"({"level": 1e10})", false,
         R"(field "level": expected a whole number from -2147483648 to 2147483647, got 10000000000.0)"},
        {"integer beyond an int", R"({"level": 2147483648})", false,
         R"(field "level": expected a whole number from -2147483648 to 2147483647, got 2147483648)"},
        {"fraction into an int", R"({"level": 2.5})", false,
         R"(field "level": expected a whole number from -2147483648 to 2147483647, got 2.5)"},
        {"beyond a float", R"({"volume": 1e39})", false,
         R"(field "volume": expected a finite number within the range of its field, got 1e+39)"},
        {"inside a list", R"({"scores": [1, 1e10]})", false,
         R"(field "scores[1]": expected a whole number from -2147483648 to 2147483647, got 10000000000.0)"},
        {"not a list", R"({"scores": 3})", false, R"(field "scores": expected a list, got 3)"},
        {"float into a uint64", R"({"id": 5e38})", true,
         R"(field "id": expected a whole number from 0 to 18446744073709551615, got 5e+38)"},
        {"negative into a uint64", R"({"id": -1})", true,
         R"(field "id": expected a whole number from 0 to 18446744073709551615, got -1)"},
        {"number into a bool", R"({"flag": 1})", true,
         R"(field "flag": expected true or false, got 1)"},
        {"null in a list of doubles", R"({"weights": [1, null]})", true,
         R"(field "weights[1]": expected a number, got null)"},
        {"a key given twice", R"({"level": 1, "level": 2})", false, "level: given twice"},
        {"more values than a record may hold", ListOfZeros(JsonRecordLimits.maxValues), false,
         "more than 2097152 values"},
    };
    for (const HostileJson& c : cases) {
        SCOPED_TRACE(c.label);
        WriteBytes(path(), c.text);
        LogCapture log;
        try {
            if (c.wide)
                DataController<Wide>::Instance().Load();
            else
                DataController<Main>::Instance().Load();
            ADD_FAILURE() << "loaded";
        } catch (const std::runtime_error& e) {
            // Compares the whole message, so the position inside a list, such as scores[1], is
            // checked as well as the reason.
            EXPECT_EQ(RecordFile::Describe(e, path()), path().string() + ": " + c.expected);
        }
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_EQ(ReadBytes(path()), c.text);  // left for the user, never overwritten
    }

    // The edges themselves load.
    WriteBytes(path(), R"({"id": 18446744073709551615, "flag": true, "weights": [1e308]})");
    DataController<Wide>::Instance().ForceInitialize(SaveType::Json);
    const Wide wide = DataController<Wide>::Instance().Load();
    EXPECT_EQ(wide.id, std::numeric_limits<std::uint64_t>::max());
    EXPECT_TRUE(wide.flag);
    EXPECT_EQ(wide.weights, std::vector<double>{1e308});
}

// JSON has no NaN or infinity: written, they become null and the record
// never loads again, so the save is refused and the old file kept.
TEST_F(JsonSaverTest, NonFiniteNumbersAreRefusedOnSave) {
    auto& controller = DataController<Main>::Instance();
    controller.Save(Sample<0>(1, "valid"));
    const std::string before = ReadBytes(path());

    Main nan = Sample<0>(2, "nan");
    nan.volume = std::nanf("");
    Wide inf;
    inf.weights = {1.0, -std::numeric_limits<double>::infinity()};
    // Both controllers write to the same data.json, so the refused save of Wide must leave the
    // file of Main alone too.
    DataController<Wide>::Instance().ForceInitialize(SaveType::Json);
    const struct {
        // Wraps the call, because the two rows save records of different types through different
        // controllers.
        std::function<void()> save;
        const char* expected;
    } cases[] = {
        {[&] { controller.Save(nan); }, R"(record field "volume" is nan)"},
        {[&] { DataController<Wide>::Instance().Save(inf); },
         R"(record field "weights[1]" is -inf)"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        try {
            c.save();
            ADD_FAILURE() << "saved";
        } catch (const std::runtime_error& e) {
            // rfind with position 0 can match only at the start, which makes this a test for a
            // prefix; the message may say more after it.
            EXPECT_EQ(std::string(e.what()).rfind(c.expected, 0), 0u) << e.what();
        }
        EXPECT_TRUE(log.Contains(std::string("Serialization failed due to: ") + c.expected));
        EXPECT_EQ(ReadBytes(path()), before);
    }
    EXPECT_EQ(controller.Load(), Sample<0>(1, "valid"));
}

// Byte layout of a saved Main record: the 16-byte header, then the payload
// (endianness flag, level, volume, name count and bytes, scores count and
// values).
constexpr std::size_t kHeader = 16;
// The name's count follows the flag byte, the 4-byte level and the 4-byte volume, at file offset
// 25.
constexpr std::size_t kNameCountAt = kHeader + 1 + 4 + 4;

// Overwrites eight bytes in place, lowest byte first: 0x0102 becomes 02 01 followed by six zeros.
// The caller must make sure that at + 8 does not pass the end of the string.
void PutU64(std::string& bytes, std::size_t at, std::uint64_t value) {
    for (int i = 0; i < 8; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
}

struct DamagedFile {
    const char* label;
    std::string (*damage)(std::string bytes);
    const char* expected;  // fragment of the error
};

// The undamaged file holds the name hello and three scores. Its payload is 1 + 4 + 4 + (8 + 5) +
// (8 + 12) = 42 bytes, which with the header makes 58. Rows that shorten the payload and expect a
// payload error also correct the length in the header; without that the header check would refuse
// the file first.
const DamagedFile kDamagedFiles[] = {
    {"empty", [](std::string) { return std::string(); }, "header: file is 0 bytes"},
    {"cut inside header", [](std::string b) { return b.substr(0, 10); },
     "header: file is 10 bytes"},
    {"foreign magic",
     [](std::string b) {
         b[0] = 'X';
         return b;
     },
     "header.magic"},
    {"unknown version",
     [](std::string b) {
         b[4] = 2;
         return b;
     },
     "header.version: format version 2"},
    {"forged huge payload length",
     [](std::string b) {
         PutU64(b, 8, std::uint64_t{1} << 62);
         return b;
     },
     "header.payloadLength"},
    {"payload length one too long",
     [](std::string b) {
         PutU64(b, 8, b.size() - kHeader + 1);
         return b;
     },
     "header.payloadLength"},
    {"cut inside payload", [](std::string b) { return b.substr(0, b.size() - 3); },
     "header.payloadLength"},
    {"cut inside payload, length adjusted",
     [](std::string b) {
         // Leaves 39 payload bytes. The scores' count sits at offset 22 and ends at 30, so 9 bytes
         // remain where three scores need 12.
         b.resize(b.size() - 3);
         PutU64(b, 8, b.size() - kHeader);
         return b;
     },
     "payload: stored count 3 at offset 22 needs at least 4 bytes each, only 9 bytes left"},
    {"cut inside a stored count, length adjusted",
     [](std::string b) {
         // Cuts the file three bytes into the eight-byte count of the scores, so the count itself
         // can no longer be read.
         b.resize(kNameCountAt + 8 + 5 + 3);
         PutU64(b, 8, b.size() - kHeader);
         return b;
     },
     "payload: record needs 8 more bytes"},
    {"forged string count",
     [](std::string b) {
         // 2 to the power of 40 is the 1099511627776 in the message. The count must be checked
         // against the bytes left before the string is sized.
         PutU64(b, kNameCountAt, std::uint64_t{1} << 40);
         return b;
     },
     "stored count 1099511627776"},
    {"forged vector count",
     [](std::string b) {
         PutU64(b, kNameCountAt + 8 + 5, 0xFFFFFFFFu);
         return b;
     },
     "stored count 4294967295"},
    {"forged endianness flag",
     [](std::string b) {
         b[kHeader] = 7;
         return b;
     },
     "payload.endianness"},
};

TEST_F(DataControllerTest, DamagedBinaryFilesAreRefusedBeforeAnyLargeAllocation) {
    auto& controller = DataController<Main>::Instance();
    controller.ForceInitialize(SaveType::Binary);
    const fs::path path = dir_ / "data.bin";
    const Main saved = Sample<0>(3, "hello", 3);
    controller.Save(saved);
    const std::string good = ReadBytes(path);
    ASSERT_EQ(good.substr(kNameCountAt + 8, 5), "hello");  // the layout assumed above

    for (const DamagedFile& c : kDamagedFiles) {
        SCOPED_TRACE(c.label);
        const std::string bad = c.damage(good);
        WriteBytes(path, bad);
        LogCapture log;
        // The order of the handlers matters: bad_alloc and length_error both derive from
        // std::exception, and the last handler would swallow them. Either one means that memory
        // was requested on the word of a damaged count.
        try {
            controller.Load();
            ADD_FAILURE() << "loaded";
        } catch (const std::bad_alloc&) {
            ADD_FAILURE() << "allocated by a stored length";
        } catch (const std::length_error&) {
            ADD_FAILURE() << "sized by a stored length";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
            // The message must begin with the file's path, so the user knows which file to look
            // at.
            EXPECT_EQ(std::string(e.what()).rfind(path.string(), 0), 0u) << e.what();
        }
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains("Deserialization failed due to: " + path.string()));
        EXPECT_EQ(ReadBytes(path), bad);
    }

    // Bytes after the record are not part of it.
    WriteBytes(path, good + "trailing");
    EXPECT_EQ(controller.Load(), saved);
}

// Byte layout of a saved Wide record with id 5, flag, maybe = true, bits
// {1, 0}, names {"ab"}, weights {1.5} and no bulky elements: offsets in the
// payload (after the 16-byte header).
constexpr std::size_t kWideFlag = 9, kWideNullopt = 10, kWideMaybe = 11, kWideBit1 = 21,
                      kWideNamesCount = 22, kWideWeightsCount = 40, kWideBulkyCount = 56,
                      kWidePayload = 64;

struct HostileBinary {
    const char* label;
    std::size_t at;       // payload offset to overwrite
    std::uint64_t value;  // written there, one byte or eight
    bool eightBytes;
    std::size_t extra;     // bytes appended to the payload
    const char* expected;  // the message after "<path>: payload: "
};

TEST_F(DataControllerTest, HostileBinaryRecordsAreRefusedBeforeTheyAllocate) {
    auto& controller = DataController<Wide>::Instance();
    controller.ForceInitialize(SaveType::Binary);
    const fs::path path = dir_ / "data.bin";
    Wide good;
    good.id = 5;
    good.flag = true;
    good.maybe = true;
    good.bits = {true, false};
    good.names = {"ab"};
    good.weights = {1.5};
    controller.Save(good);
    const std::string bytes = ReadBytes(path);
    ASSERT_EQ(bytes.size(), kHeader + kWidePayload);  // the layout assumed above

    // Five strings need at least 40 bytes where 64 - 30 = 34 are left, and three doubles need 24
    // where 64 - 48 = 16 are left. The last row appends 20 bytes, enough for 20 bulky elements on
    // disk, so only their 20971540 bytes in memory can be the reason for the refusal.
    const HostileBinary cases[] = {
        {"bool byte of 2", kWideFlag, 2, false, 0,
         "stored bool byte 2 at offset 9 is neither 0 nor 1"},
        {"optional's flag byte of 2", kWideNullopt, 2, false, 0,
         "stored bool byte 2 at offset 10 is neither 0 nor 1"},
        {"optional's bool byte of 255", kWideMaybe, 255, false, 0,
         "stored bool byte 255 at offset 11 is neither 0 nor 1"},
        {"vector's bool byte of 7", kWideBit1, 7, false, 0,
         "stored bool byte 7 at offset 21 is neither 0 nor 1"},
        {"string count beyond the bytes its strings need", kWideNamesCount, 5, true, 0,
         "stored count 5 at offset 22 needs at least 8 bytes each, only 34 bytes left"},
        {"double count beyond the bytes the doubles need", kWideWeightsCount, 3, true, 0,
         "stored count 3 at offset 40 needs at least 8 bytes each, only 16 bytes left"},
        {"few stored bytes, much memory", kWideBulkyCount, 20, true, 20,
         "stored count 20 at offset 56 of 1048577-byte elements exceeds the record's memory "
         "budget"},
    };
    for (const HostileBinary& c : cases) {
        SCOPED_TRACE(c.label);
        std::string bad = bytes + std::string(c.extra, '\0');
        // Makes the header agree with the new size, so that the record reader gets to see the
        // altered value.
        PutU64(bad, 8, bad.size() - kHeader);
        if (c.eightBytes)
            PutU64(bad, kHeader + c.at, c.value);
        else
            bad[kHeader + c.at] = static_cast<char>(c.value);
        WriteBytes(path, bad);
        LogCapture log;
        try {
            controller.Load();
            ADD_FAILURE() << "loaded";
        } catch (const std::bad_alloc&) {
            ADD_FAILURE() << "allocated by a stored length";
        } catch (const std::exception& e) {
            const std::string expected = path.string() + ": payload: " + c.expected;
            // Compares only as much of the message as the table gives, from its first character
            // on.
            EXPECT_EQ(std::string(e.what()).substr(0, expected.size()), expected);
        }
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_EQ(ReadBytes(path), bad);
    }

    // What the reader would refuse is never written either.
    WriteBytes(path, bytes);
    Wide bulky;
    // The same 20 elements as in the last row, this time on the way out: the save must fail before
    // it touches the good file.
    bulky.bulky.resize(20);
    LogCapture log;
    EXPECT_THROW(controller.Save(bulky), std::runtime_error);
    EXPECT_TRUE(log.Contains("Serialization failed due to: the record would not load again"));
    EXPECT_EQ(ReadBytes(path), bytes);
    // Wide has no comparison operator, so its names stand for the record that was kept.
    EXPECT_EQ(controller.Load().names, good.names);
}

// A child saves two records by turns as fast as it can and is killed at a
// random moment; whatever the moment, the file must load as one of them.
TEST_P(SaverKindTest, KilledSaveLeavesTheOldOrTheNewRecord) {
    // A killed process loses nothing that reached the page cache, so memory
    // backed storage tests the same guarantee without waiting on a disk.
    if (fs::is_directory("/dev/shm")) {
        // TearDown removes only the folder that dir_ names at the end, so the first one has to go
        // before dir_ changes.
        fs::remove_all(dir_);
        dir_ = fs::path("/dev/shm") / dir_.filename();
        fs::remove_all(dir_);
        engine::Paths::SetDataDir(dir_);
        // The saver made in SetUp belongs to the old folder; a new one is needed for the new path.
        DataController<Main>::Instance().ForceInitialize(GetParam());
    }
    // A thousand scores make the record larger, so that a kill has a better chance of falling
    // inside a write.
    const Main first = Sample<0>(1, "first", 1000);
    const Main second = Sample<0>(2, "second", 1000);
    // Kill moments spread over a few saves of this build, however fast it is.
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 4; ++i) controller().Save(first);
    const auto saveMicros = std::chrono::duration_cast<std::chrono::microseconds>(
                                std::chrono::steady_clock::now() - start)
                                .count() /
                            4;

    // The seed is fixed for each saver kind, so the delays repeat from run to run. Where a kill
    // falls within a save still depends on scheduling.
    std::mt19937 rng(20240611u + static_cast<unsigned>(GetParam()));
    // With a save of 200 microseconds the delay runs from 0 to 1300, about six saves; the constant
    // part keeps some spread when saves are very fast.
    std::uniform_int_distribution<long> delayMicros(0, 500 + 4 * saveMicros);
    // The timing loop leaves the first record on disk, so a child killed before its first save
    // counts as sawFirst. Only sawSecond proves that a child's save was completed.
    int sawFirst = 0;
    int sawSecond = 0;
    // A hundred kills, and more (up to four hundred) until both records have
    // been seen: on a loaded machine a child can go unscheduled through a
    // whole delay.
    for (int kill = 0; kill < 100 || ((sawFirst == 0 || sawSecond == 0) && kill < 400); ++kill) {
        // The pipe carries one byte from the child to say that it is running; the parent waits for
        // it before starting the delay.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0) << std::strerror(errno);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0) << std::strerror(errno);
        if (child == 0) {
            engine::Log::SetTerminalEnabled(false);
            ::close(ready[0]);
            // The delay starts once the child runs, not while it is forked.
            const char byte = 1;
            // The child leaves through _exit wherever it stops by itself, which skips exit
            // handlers and keeps it from going on with the parent's test run.
            if (::write(ready[1], &byte, 1) != 1) ::_exit(4);
            ::close(ready[1]);
            try {
                // Runs until the kill. An exception ends the loop and the child exits with code 3,
                // which the parent reports as a failure because the child was not ended by a
                // signal.
                for (;;) {
                    controller().Save(second);
                    controller().Save(first);
                }
            } catch (...) {
            }
            ::_exit(3);
        }
        ::close(ready[1]);
        char byte = 0;
        // The parent has closed its own writing end, so if the child dies before sending, this
        // read returns 0 and does not block for ever.
        const ssize_t got = ::read(ready[0], &byte, 1);
        ::close(ready[0]);
        ASSERT_EQ(got, 1) << "the saving child did not start";
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(rng)));
        // SIGKILL cannot be caught, so the child gets no chance to finish or tidy up a save.
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        // Waiting collects the dead child and makes sure that it no longer writes when the file is
        // loaded.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child stopped by itself";

        // A half-written file would make this load throw, and a missing one would give a fresh
        // record, which equals neither of the two. Both outcomes fail the test.
        const Main loaded = controller().Load();
        ASSERT_TRUE(loaded == first || loaded == second) << "after kill " << kill;
        (loaded == first ? sawFirst : sawSecond)++;
    }
    // The kills must have landed while the child was saving, not only before.
    EXPECT_GT(sawSecond, 0);
    EXPECT_GT(sawFirst, 0);
}

}  // namespace
