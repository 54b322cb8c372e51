/*
 * Checks how PersonFactory loads two lists of names and draws random names and persons from them.
 * The factory's state is static and shared by the whole program, so its uninitialised behaviour
 * has to be checked before the other tests load lists. Those tests write small name files into a
 * private directory that also serves as the assets directory, which lets the same bytes be loaded
 * once as files and once as resources. Draws are then compared with the loaded lists, and failures
 * with the logged messages.
 */
#include "services/PersonFactory.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/runtime/Log.h"
#include "engine/runtime/Paths.h"
#include "engine/runtime/Random.h"

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;
using Names = std::vector<std::string>;

namespace {

class PersonFactoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep tests that run side by side in separate processes out
        // of each other's files.
        dir_ = fs::path(::testing::TempDir()) /
               ("paintduel-names-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears whatever an interrupted run with the same name may have left behind.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // The assets directory is a program-wide setting, so the old value is kept for TearDown to
        // restore.
        previousAssets_ = engine::Paths::AssetsDir();
        engine::Paths::SetAssetsDir(dir_);
        engine::Random::Seed(1234);
    }
    void TearDown() override {
        engine::Paths::SetAssetsDir(previousAssets_);
        fs::remove_all(dir_);
    }

    fs::path Write(const std::string& name, const std::string& text) {
        const fs::path p = dir_ / name;
        // Binary mode writes the line ends exactly as given; text mode could turn a line feed into
        // two characters on some platforms and spoil the splitting cases.
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }

    fs::path dir_;
    fs::path previousAssets_;
};

// Defined before every other use of the factory in this program, so it runs
// while the factory is still uninitialised (a repeated run skips it).
TEST(PersonFactoryFreshTest, DrawsBeforeInitialisationGiveNothing) {
    if (PersonFactory::IsInitialized()) GTEST_SKIP() << "initialised by an earlier test";
    LogCapture log;
    EXPECT_EQ(PersonFactory::GetRandomName(), std::nullopt);
    EXPECT_EQ(PersonFactory::GetRandomPerson(), std::nullopt);
    EXPECT_EQ(PersonFactory::GetNameByGender(Gender::Female), std::nullopt);
    EXPECT_EQ(PersonFactory::GetPersonByGender(Gender::Male), std::nullopt);
    // Each of the four draws gives an empty optional and logs one information line.
    EXPECT_EQ(log.Count(LogLevel::Info, "Not initialized. Initialization required."), 4);
}

// One text with two expected results, because the two loaders split the same bytes by different
// rules.
struct SplitCase {
    const char* label;
    const char* text;
    Names fileLines;       // Initialize
    Names resourcePieces;  // InitializeWithResources
};

// Files end a line at a line feed, a carriage return or the pair, and a final line end adds
// nothing. Resources split at line feeds alone, so carriage returns stay and a final line feed
// leaves an empty piece. In "mixed ends" the file gives Ada, an empty line, Bo, an empty line and
// Cy, while the resource gives three pieces, the second being a lone carriage return.
const SplitCase kSplitCases[] = {
    {"line feeds, final one", "Ada\nBo\nCy\n", {"Ada", "Bo", "Cy"}, {"Ada", "Bo", "Cy", ""}},
    {"no final line end", "Ada\nBo", {"Ada", "Bo"}, {"Ada", "Bo"}},
    {"carriage return and line feed", "Ada\r\nBo\r\n", {"Ada", "Bo"}, {"Ada\r", "Bo\r", ""}},
    {"lone carriage returns", "Ada\rBo\r", {"Ada", "Bo"}, {"Ada\rBo\r"}},
    {"empty lines kept", "Ada\n\nBo\n", {"Ada", "", "Bo"}, {"Ada", "", "Bo", ""}},
    {"mixed ends", "Ada\r\rBo\n\r\nCy", {"Ada", "", "Bo", "", "Cy"}, {"Ada\r\rBo", "\r", "Cy"}},
    {"byte order mark dropped",
     "\xEF\xBB\xBF"
     "Ada\n",
     {"Ada"},
     {"Ada", ""}},
    {"empty text", "", {}, {""}},
};

TEST_F(PersonFactoryTest, FilesAndResourcesSplitTheirLinesDifferently) {
    for (const SplitCase& c : kSplitCases) {
        SCOPED_TRACE(c.label);
        const fs::path male = Write("male.txt", c.text);
        const fs::path female = Write("female.txt", "Eve\n");

        // The female source comes first. Both parameters accept the same type here, so swapped
        // arguments would compile and load the lists the wrong way round.
        PersonFactory::Initialize(female, male);
        EXPECT_EQ(PersonFactory::MaleNames(), c.fileLines);
        EXPECT_EQ(PersonFactory::FemaleNames(), Names{"Eve"});

        // Resource names are given without their extension and found in the assets directory.
        // Loading replaces the lists from the call above instead of adding to them.
        PersonFactory::InitializeWithResources("female", "male");
        EXPECT_EQ(PersonFactory::MaleNames(), c.resourcePieces);
        EXPECT_EQ(PersonFactory::FemaleNames(), (Names{"Eve", ""}));
    }
}

TEST_F(PersonFactoryTest, MissingSourceIsLoggedAndTheOtherListStillLoads) {
    const fs::path male = Write("male.txt", "Ada\nBo\nCy\n");
    // This path is never written, so the load has a missing file rather than an empty one; the
    // message is the same for both.
    const fs::path female = dir_ / "absent.txt";
    LogCapture log;
    PersonFactory::Initialize(female, male);
    EXPECT_EQ(log.Count(LogLevel::Error,
                        female.string() + " is Empty. Female name Initialization Failed."),
              1);
    // One failed list does not undo the initialisation, so a caller must still expect an empty
    // result for that gender.
    EXPECT_TRUE(PersonFactory::IsInitialized());
    for (int i = 0; i < 20; ++i) {
        const auto name = PersonFactory::GetNameByGender(Gender::Male);
        ASSERT_TRUE(name);
        EXPECT_TRUE(*name == "Ada" || *name == "Bo" || *name == "Cy") << *name;
    }
    // The empty list has no name to give.
    log.Clear();
    EXPECT_EQ(PersonFactory::GetNameByGender(Gender::Female), std::nullopt);
    EXPECT_EQ(PersonFactory::GetPersonByGender(Gender::Female), std::nullopt);
    // The name draw and the person draw log one error each.
    EXPECT_EQ(log.Count(LogLevel::Error), 2);

    log.Clear();
    PersonFactory::InitializeWithResources("absentFemale", "absentMale");
    EXPECT_EQ(log.Count(LogLevel::Error, "absentMale is Empty. Male name Initialization Failed."),
              1);
    EXPECT_EQ(
        log.Count(LogLevel::Error, "absentFemale is Empty. Female name Initialization Failed."), 1);
    EXPECT_TRUE(PersonFactory::IsInitialized());
}

// A name list beyond the cap is refused unread, from a file and from a
// resource alike: the error names the file and the list stays empty.
TEST_F(PersonFactoryTest, OversizedListIsRefusedUnread) {
    // One byte over the cap, the smallest size that must be refused.
    const std::string huge(PersonFactory::MaxNameListBytes + 1, 'a');
    const fs::path male = Write("male.txt", huge);
    const fs::path female = Write("female.txt", "Eve\n");
    LogCapture log;
    PersonFactory::Initialize(female, male);
    EXPECT_TRUE(PersonFactory::MaleNames().empty());
    EXPECT_EQ(PersonFactory::FemaleNames(), (Names{"Eve"}));
    EXPECT_EQ(
        log.Count(LogLevel::Error,
                  male.string() + ": " + std::to_string(huge.size()) + " bytes, more than the " +
                      std::to_string(PersonFactory::MaxNameListBytes) + " allowed"),
        1);
    // The refused list is then treated like an empty one, so a second error follows the one about
    // its size.
    EXPECT_EQ(
        log.Count(LogLevel::Error, male.string() + " is Empty. Male name Initialization Failed."),
        1);

    log.Clear();
    PersonFactory::InitializeWithResources("female.txt", "male.txt");
    EXPECT_TRUE(PersonFactory::MaleNames().empty());
    EXPECT_EQ(PersonFactory::FemaleNames(), (Names{"Eve", ""}));
    // Only part of the message is matched here, which leaves open how the resource's path is
    // written.
    EXPECT_TRUE(log.Contains("more than the " + std::to_string(PersonFactory::MaxNameListBytes)));
    EXPECT_EQ(log.Count(LogLevel::Error, "male.txt is Empty. Male name Initialization Failed."), 1);
}

TEST_F(PersonFactoryTest, GenderDrawsFollowTheClampedRange) {
    PersonFactory::Initialize(Write("f.txt", "Eve\nIda\n"), Write("m.txt", "Ada\nBo\n"));
    struct Case {
        int min, max;
        Gender only;
    };
    // The upper bound is exclusive: [0, 1) can give only 0, Male, and [1, 2) only 1, Female.
    // Ranges wholly outside fall to the nearer gender, so [-3, -1) gives Male and [3, 4) gives
    // Female.
    for (const Case& c :
         {Case{0, 1, Gender::Male}, Case{1, 2, Gender::Female}, Case{-5, 1, Gender::Male},
          Case{-3, -1, Gender::Male}, Case{3, 4, Gender::Female}}) {
        SCOPED_TRACE(::testing::Message() << "[" << c.min << ", " << c.max << ")");
        // If a range wrongly gave both genders evenly, twenty draws would all match by chance
        // about once in a million.
        for (int i = 0; i < 20; ++i) {
            const auto p = PersonFactory::GetRandomPerson(c.min, c.max);
            ASSERT_TRUE(p);
            EXPECT_EQ(p->Gender, c.only);
            const Names& names =
                c.only == Gender::Male ? PersonFactory::MaleNames() : PersonFactory::FemaleNames();
            EXPECT_NE(std::find(names.begin(), names.end(), p->Name), names.end()) << p->Name;
        }
    }

    // The defaults give both genders; each call draws twice (gender, name).
    int female = 0;
    const auto drawsBefore = engine::Random::DrawCount();
    for (int i = 0; i < 400; ++i)
        female += PersonFactory::GetRandomPerson()->Gender == Gender::Female;
    EXPECT_EQ(engine::Random::DrawCount() - drawsBefore, 800u);
    // An even split of 400 draws gives about 200 with a standard deviation of 10, so these limits
    // lie five deviations out on either side.
    EXPECT_GT(female, 150);
    EXPECT_LT(female, 250);
}

TEST_F(PersonFactoryTest, SampleListsLoadAndPersonPrintsItself) {
    // Switches from the temporary directory to the lists in the source tree; TearDown restores the
    // earlier setting.
    engine::Paths::SetAssetsDir(fs::path(PAINTDUEL_SOURCE_DIR) / "assets");
    LogCapture log;
    PersonFactory::InitializeWithResources("names/FemaleNames", "names/MaleNames");
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    // A lower limit instead of an exact count lets the lists grow without a change here.
    EXPECT_GE(PersonFactory::MaleNames().size(), 10u);
    EXPECT_GE(PersonFactory::FemaleNames().size(), 10u);

    const auto drawn = PersonFactory::GetPersonByGender(Gender::Female);
    ASSERT_TRUE(drawn);
    const Names& female = PersonFactory::FemaleNames();
    EXPECT_NE(std::find(female.begin(), female.end(), drawn->Name), female.end());

    EXPECT_EQ((Person{"Anna", Gender::Female}).ToString(), "Name: Anna, Gender: Female");
    EXPECT_EQ((Person{"Bo", Gender::Male}).ToString(), "Name: Bo, Gender: Male");
}

}  // namespace
