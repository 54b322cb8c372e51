/*
 * Checks the reading of level records at two depths: JSON text handed straight to Parse, and whole
 * folders handed to LoadDirectory. The text tests pin down defaults, exact error wording and the
 * rule that a failed parse leaves its target as it was. The folder tests write small files into a
 * temporary directory and check numbering, file names and size limits. The last two tests turn to
 * the project's own data: the authored levels must grow harder from one to the next, and the
 * documentation must agree with what Parse accepts.
 */
#include "flow/LevelLoader.h"

#include <filesystem>
#include <fstream>

#include <optional>
#include <tuple>
#include <utility>

#include <gtest/gtest.h>

#include "support/FieldDocs.h"

namespace {

namespace fs = std::filesystem;

// Only a label here: the tests supply the text themselves, and this path comes back at the head of
// the expected messages.
const char* const File = "assets/levels/03.json";

// Covers three easers: both fields given, only the ease given, and an empty object.
TEST(LevelLoaderTest, ReadsBothFieldsAndDefaultsTheMissingOnes) {
    LevelObject level;
    std::string error;
    ASSERT_TRUE(LevelLoader::Parse(R"({"aiMultiplierChance": 35.5,
        "aimAnimations": [{"duration": 1.25, "easeType": "BackEaseOut"}, {"easeType": "SineEaseIn"}, {}]})",
                                   File, level, error))
        << error;
    EXPECT_FLOAT_EQ(level.aiMultiplierChance, 35.5f);
    ASSERT_EQ(level.aimAnimations.size(), 3u);
    EXPECT_FLOAT_EQ(level.aimAnimations[0].duration, 1.25f);
    EXPECT_EQ(level.aimAnimations[0].easeType, EaseType::BackEaseOut);
    // Compared with a fresh Easer, not a literal, so changing the type's default doesn't break
    // this check.
    EXPECT_FLOAT_EQ(level.aimAnimations[1].duration, Easer{}.duration);
    EXPECT_EQ(level.aimAnimations[1].easeType, EaseType::SineEaseIn);
    EXPECT_EQ(level.aimAnimations[2].easeType, Easer{}.easeType);
    EXPECT_FALSE(level.aiWaitsForPlayer);

    LevelObject tutorial;
    ASSERT_TRUE(LevelLoader::Parse(R"({"aiWaitsForPlayer": true, "aimAnimations": [{}]})", File,
                                   tutorial, error))
        << error;
    EXPECT_TRUE(tutorial.aiWaitsForPlayer);

    LevelObject sparse;
    ASSERT_TRUE(LevelLoader::Parse(R"({"aimAnimations": [{}]})", File, sparse, error)) << error;
    // This default is spelled out as a number, so changing it means changing this line too.
    EXPECT_FLOAT_EQ(sparse.aiMultiplierChance, 50.0f);
    ASSERT_EQ(sparse.aimAnimations.size(), 1u);
    EXPECT_FLOAT_EQ(sparse.aimAnimations[0].duration, Easer{}.duration);
}

// Messages are compared whole, so any rewording in the loader must be repeated here. Easer indices
// count from 0: a bad second easer is reported as aimAnimations[1]. Some rows also fix the order
// of checks: {"aiChance": 20} lacks aimAnimations as well, yet the unknown field is what gets
// reported, and the deeply nested array is refused for its depth before its top-level type.
TEST(LevelLoaderTest, BrokenRecordsNameTheFileFieldAndExpectation) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {R"({"aimAnimations": [{"duration": 1}, {"easeType": "Cubic"}]})",
         R"(assets/levels/03.json: aimAnimations[1].easeType: unknown ease "Cubic")"},
        {R"({"aimAnimations": [{"duration": -0.5}]})",
         "assets/levels/03.json: aimAnimations[0].duration: expected a number of seconds above 0, "
         "got -0.5"},
        {R"({"aimAnimations": [{"duration": 0}]})",
         "assets/levels/03.json: aimAnimations[0].duration: expected a number of seconds above 0, "
         "got 0"},
        {R"({"aimAnimations": [{"duration": "1"}]})",
         R"(assets/levels/03.json: aimAnimations[0].duration: expected a number of seconds above 0, got "1")"},
        {R"({"aimAnimations": [{"easeType": 4}]})",
         R"(assets/levels/03.json: aimAnimations[0].easeType: expected an ease name such as "SineEaseInOut", got 4)"},
        {R"({"aimAnimations": [{"easeType": "cubicEaseIn"}]})",
         R"(assets/levels/03.json: aimAnimations[0].easeType: unknown ease "cubicEaseIn")"},
        {R"({"aimAnimations": [{"durration": 1}]})",
         R"(assets/levels/03.json: aimAnimations[0].durration: unknown field (expected "duration" or "easeType"))"},
        {R"({"aimAnimations": [3]})",
         R"(assets/levels/03.json: aimAnimations[0]: expected an object with "duration" and "easeType", got 3)"},
        {R"({"aimAnimations": {"duration": 1}})",
         R"(assets/levels/03.json: aimAnimations: expected an array of easers, got {"duration":1})"},
        {R"({"aiMultiplierChance": "high", "aimAnimations": [{}]})",
         R"(assets/levels/03.json: aiMultiplierChance: expected a percentage from 0 to 100, got "high")"},
        {R"({"aiMultiplierChance": 120, "aimAnimations": [{}]})",
         "assets/levels/03.json: aiMultiplierChance: expected a percentage from 0 to 100, got 120"},
        {R"({"aiMultiplierChance": null, "aimAnimations": [{}]})",
         "assets/levels/03.json: aiMultiplierChance: expected a percentage from 0 to 100, got "
         "null"},
        {R"({"aiChance": 20})",
         R"(assets/levels/03.json: aiChance: unknown field (expected "aiMultiplierChance", "aimAnimations" or "aiWaitsForPlayer"))"},
        {R"({"aiWaitsForPlayer": 1, "aimAnimations": [{}]})",
         "assets/levels/03.json: aiWaitsForPlayer: expected true or false"},
        {R"({"aiWaitsForPlayer": "yes", "aimAnimations": [{}]})",
         "assets/levels/03.json: aiWaitsForPlayer: expected true or false"},
        {"{}", "assets/levels/03.json: aimAnimations: missing field"},
        {R"({"aiMultiplierChance": 20, "aimAnimations": []})",
         "assets/levels/03.json: aimAnimations: expected at least one easer (the computer aims "
         "with them)"},
        {"[1, 2]", "assets/levels/03.json: expected a JSON object at the top level"},
        {"[[[[[[[[[[1]]]]]]]]]]", "assets/levels/03.json: nested deeper than 8 levels"},
    };
    for (const auto& c : cases) {
        LevelObject level;
        // 7 is neither the default nor a value in the table, so any write to the field shows. The
        // row with chance 20 and an empty easer list matters most: a parser that filled the target
        // as it went would leave 20 here.
        level.aiMultiplierChance = 7.0f;
        std::string error;
        EXPECT_FALSE(LevelLoader::Parse(c.text, File, level, error)) << c.text;
        EXPECT_EQ(error, c.error);
        EXPECT_FLOAT_EQ(level.aiMultiplierChance, 7.0f)
            << "a broken record must leave the target alone";
    }
}

TEST(LevelLoaderTest, SyntaxErrorsGiveTheLineAndColumn) {
    LevelObject level;
    std::string error;
    EXPECT_FALSE(LevelLoader::Parse("{\n  \"aiMultiplierChance\": 20,\n}", File, level, error));
    // rfind with position 0 can match only at the start, so a result of 0 means the message begins
    // with this prefix; the rest is left open.
    EXPECT_EQ(error.rfind("assets/levels/03.json: not valid JSON: ", 0), 0u) << error;
    EXPECT_NE(error.find("line 3"), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
    // A number beyond the range of a double is bad content, not a crash.
    EXPECT_FALSE(LevelLoader::Parse("{\"aiMultiplierChance\": 1e999}", File, level, error));
    EXPECT_EQ(error.rfind("assets/levels/03.json: not valid JSON: ", 0), 0u) << error;
}

class LevelFolderTest : public ::testing::Test {
protected:
    // The folder carries the running test's name, so different tests don't see each other's files.
    // It is emptied first because a run that died before the destructor may have left files
    // behind; remove_all accepts a path that doesn't exist.
    LevelFolderTest() {
        dir = fs::temp_directory_path() /
              ("paintduel-levels-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~LevelFolderTest() override { fs::remove_all(dir); }

    // The temporary stream closes at the end of the statement, so the file is complete before a
    // loader opens it. Opening truncates, so writing a name again replaces its content.
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
    }
    // Builds the path in normalised form with forward slashes, the form expected in the loader's
    // messages.
    std::string Name(const std::string& file) const {
        return (dir / file).lexically_normal().generic_string();
    }

    fs::path dir;
};

// Sorted as text the names would run 02, 1, 10; by number they must give 1, 2, 10. Each record's
// chance repeats its file number, which shows which file landed where.
TEST_F(LevelFolderTest, LoadsLevelsInNumberOrderIgnoringOtherFiles) {
    Write("10.json", R"({"aiMultiplierChance": 10, "aimAnimations": [{}]})");
    Write("02.json", R"({"aiMultiplierChance": 2, "aimAnimations": [{}]})");
    Write("1.json", R"({"aiMultiplierChance": 1, "aimAnimations": [{}]})");
    Write("README.md", "not a level");
    const auto result = LevelLoader::LoadDirectory(dir);
    ASSERT_TRUE(result.ok()) << result.error;
    ASSERT_EQ(result.levels.size(), 3u);
    EXPECT_FLOAT_EQ(result.levels[0]->aiMultiplierChance, 1.0f);
    EXPECT_FLOAT_EQ(result.levels[1]->aiMultiplierChance, 2.0f);
    EXPECT_FLOAT_EQ(result.levels[2]->aiMultiplierChance, 10.0f);
}

// The steps share one folder and build on each other, so their order matters: each changes the
// files the previous step left.
TEST_F(LevelFolderTest, FolderProblemsAreErrorsAndLoadNothing) {
    Write("01.json", R"({"aimAnimations": [{}]})");
    auto one = LevelLoader::LoadDirectory(dir);
    EXPECT_TRUE(one.levels.empty());
    EXPECT_EQ(one.error, dir.lexically_normal().generic_string() +
                             ": 1 level file(s) found; at least 2 are needed (the first is played "
                             "once, the others make the rotation)");

    Write("02.json", R"({"aimAnimations": [{"easeType": "Cubic"}]})");
    auto broken = LevelLoader::LoadDirectory(dir);
    EXPECT_TRUE(broken.levels.empty());
    EXPECT_EQ(broken.error,
              Name("02.json") + R"(: aimAnimations[0].easeType: unknown ease "Cubic")");

    // Neither "{}" is a valid record, yet the clash of numbers is the expected error, so it has to
    // be found before these contents are judged.
    Write("02.json", "{}");
    Write("2.json", "{}");
    auto twice = LevelLoader::LoadDirectory(dir);
    EXPECT_TRUE(twice.levels.empty());
    EXPECT_NE(twice.error.find("level 2 is also given by"), std::string::npos) << twice.error;

    // Without this removal the duplicate number would still be there to compete with the misnamed
    // file for the error.
    fs::remove(dir / "2.json");
    Write("hard.json", "{}");
    auto misnamed = LevelLoader::LoadDirectory(dir);
    EXPECT_EQ(misnamed.error, Name("hard.json") + ": not a level file name (expected NN.json)");

    auto missing = LevelLoader::LoadDirectory(dir / "nowhere");
    EXPECT_FALSE(missing.ok());
    EXPECT_EQ(missing.error.rfind(Name("nowhere") + ": level folder cannot be read", 0), 0u)
        << missing.error;
}

TEST_F(LevelFolderTest, OversizedFileIsRefusedUnread) {
    Write("01.json", R"({"aimAnimations": [{}]})");
    // Leading spaces are legal JSON, so if the file were parsed the complaint would be a missing
    // field; "more than" in the message shows that size was the reason.
    Write("02.json", std::string(LevelLoader::MaxFileBytes + 1, ' ') + "{}");
    const auto result = LevelLoader::LoadDirectory(dir);
    EXPECT_EQ(result.error.rfind(Name("02.json") + ": ", 0), 0u) << result.error;
    EXPECT_NE(result.error.find("more than"), std::string::npos) << result.error;
}

TEST(LevelAssetsTest, AuthoredLevelsLoadAndGrowHarder) {
    const auto result =
        LevelLoader::LoadDirectory(fs::path(PAINTDUEL_SOURCE_DIR) / "assets/levels");
    ASSERT_TRUE(result.ok()) << result.error;
    ASSERT_GE(result.levels.size(), 8u);
    // Starting values beyond any real level, so the first one passes both comparisons.
    float lastChance = -1.0f, lastMeanDuration = 1e9f;
    for (std::size_t i = 0; i < result.levels.size(); ++i) {
        const LevelObject& level = *result.levels[i];
        // Stops the test before an empty list would make the mean below divide by zero.
        ASSERT_FALSE(level.aimAnimations.empty()) << i;
        float sum = 0.0f;
        for (const Easer& e : level.aimAnimations) sum += e.duration;
        // The mean keeps the number of easers out of the comparison: durations 1.0 and 0.5 give
        // 0.75, and the next level must come in below that, since equal values fail too.
        const float mean = sum / static_cast<float>(level.aimAnimations.size());
        EXPECT_GT(level.aiMultiplierChance, lastChance) << "level " << i + 1;
        EXPECT_LT(mean, lastMeanDuration) << "level " << i + 1;
        lastChance = level.aiMultiplierChance;
        lastMeanDuration = mean;
    }
}

// docs/assets.md's level part names every field of a record and of an
// easer, and the default it shows for an optional one reads into the same
// record as leaving the field out.
TEST(LevelLoaderTest, FieldsAndDefaultsAreDocumented) {
    const std::string docs = ReadSourceFile("docs/assets.md");
    ASSERT_FALSE(docs.empty()) << "docs/assets.md is missing";
    for (const std::string& m : Undocumented(LevelLoader::Fields(), docs))
        ADD_FAILURE() << "not in docs/assets.md: " << m;

    using Read = std::tuple<float, bool, std::vector<std::pair<float, EaseType>>>;
    // Reduces a document to comparable values, or to nullopt if Parse refuses it. The document is
    // dumped back to text because Parse takes text.
    auto read = [](const nlohmann::json& doc) -> std::optional<Read> {
        LevelObject level;
        std::string error;
        if (!LevelLoader::Parse(doc.dump(), File, level, error)) return std::nullopt;
        Read out{level.aiMultiplierChance, level.aiWaitsForPlayer, {}};
        for (const Easer& e : level.aimAnimations)
            std::get<2>(out).emplace_back(e.duration, e.easeType);
        return out;
    };
    // The base document is the smallest one Parse accepts: a single empty easer, with every
    // optional field left out.
    for (const std::string& w :
         MisstatedDefaults(LevelLoader::Fields(), docs,
                           nlohmann::json::parse(R"({"aimAnimations": [{}]})"), read))
        ADD_FAILURE() << "docs/assets.md shows a default the reader does not take: " << w;
}

}  // namespace
