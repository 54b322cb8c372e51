/*
 * Exercises the string tables: matching a locale to a language, plural forms, the fallback to
 * English, the choice of language and the rejection of broken files. Strings is used through
 * static calls, so the loaded language outlives a test; the fixture therefore reloads the shipped
 * English after each one. Tests that need known texts write small JSON files into a folder of
 * their own and load from there, while others read the shipped folder, whose path is fixed at
 * build time.
 */
#include "utility/Strings.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/runtime/Log.h"
#include "engine/runtime/Settings.h"

namespace fs = std::filesystem;

namespace {

const std::string kShipped = std::string(PAINTDUEL_SOURCE_DIR) + "/assets/strings";

// A strings folder of its own, written by the test.
class StringsTest : public ::testing::Test {
protected:
    // The process id and test name keep runs side by side out of each other's folder. Settings are
    // held in memory, so a language stored by a test does not reach the user's own settings.
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("paintduel-strings-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        Write("en.json", R"({"name": "English", "strings": {"hello": "Hello",
            "left": {"one": "{0} point left", "other": "{0} points left"}}})");
        engine::Settings::UseMemory();
    }
    // Without this reload the next test in the process would start with strings from a folder that
    // has just been removed.
    void TearDown() override {
        fs::remove_all(dir);
        std::string error;
        Strings::Load(kShipped, "en", error);
    }
    void Write(const std::string& name, const std::string& text) {
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before a Load reads it.
        std::ofstream(dir / name) << text;
    }
    fs::path dir;
};

TEST_F(StringsTest, LocalesAndTagsMatchTheShippedLanguages) {
    const std::pair<const char*, const char*> cases[] = {
        {"de_DE.UTF-8", "de"},
        {"de_AT@euro", "de"},
        {"pt_BR.UTF-8", "pt-BR"},
        {"pt-PT", "pt-BR"},
        {"es-MX", "es"},
        {"ru", "ru"},
        {"en_GB", "en"},
        {"fr_FR.UTF-8", ""},
        {"C", ""},
        {"POSIX", ""},
        {"", ""},
    };
    for (const auto& [locale, code] : cases) EXPECT_EQ(Strings::Match(locale), code) << locale;
    const std::vector<std::string> browser{"fr-CA", "pt-BR", "en-US"};
    // The list is in order of preference: fr-CA matches nothing and is passed over, then pt-BR
    // wins although en-US would match too.
    EXPECT_EQ(Strings::FirstShipped(browser), "pt-BR");
}

TEST_F(StringsTest, PluralFormsFollowEachLanguage) {
    struct Case {
        const char* language;
        long long n;
        const char* form;
    };
    // Russian goes by the last digits: 21 and 102 follow 1 and 2, but 11, 12 and 111 end in a teen
    // and take "many". Brazilian Portuguese counts 0 as "one", where English has "other".
    const Case cases[] = {
        {"en", 1, "one"},    {"en", 0, "other"},  {"en", 2, "other"},  {"de", 1, "one"},
        {"es", 11, "other"}, {"pt-BR", 0, "one"}, {"pt-BR", 1, "one"}, {"pt-BR", 2, "other"},
        {"ru", 1, "one"},    {"ru", 21, "one"},   {"ru", 11, "many"},  {"ru", 2, "few"},
        {"ru", 24, "few"},   {"ru", 12, "many"},  {"ru", 5, "many"},   {"ru", 0, "many"},
        {"ru", 111, "many"}, {"ru", 102, "few"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(Strings::PluralForm(c.language, c.n), c.form) << c.language << " " << c.n;

    std::string error;
    ASSERT_TRUE(Strings::Load(dir, "en", error)) << error;
    EXPECT_EQ(Strings::Plural("left", 1), "1 point left");
    EXPECT_EQ(Strings::Plural("left", 7), "7 points left");
    ASSERT_TRUE(Strings::Load(kShipped, "ru", error)) << error;
    EXPECT_EQ(Strings::Plural("announce.health.player", 3), "Ваша база: осталось 3 пункта");
    EXPECT_EQ(Strings::Plural("announce.health.player", 5), "Ваша база: осталось 5 пунктов");
}

TEST_F(StringsTest, AMissingKeyShowsEnglishWithOneWarning) {
    Write("de.json", R"({"name": "Deutsch", "strings": {"hello": "Hallo"}})");
    std::string error;
    ASSERT_TRUE(Strings::Load(dir, "de", error)) << error;
    // Capturing starts after Load, so the counts below cover only what the lookups log.
    engine::LogCapture log;
    EXPECT_EQ(Strings::Get("hello"), "Hallo");
    EXPECT_EQ(Strings::Plural("left", 2), "2 points left");
    // A second lookup of the same missing key, with another number, must not add a warning: the
    // count stays at 1.
    EXPECT_EQ(Strings::Plural("left", 3), "3 points left");
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("\"left\"") && log.Contains("de.json")) << log.entries()[0].text;
    // Known nowhere: the key itself, warned once too.
    EXPECT_EQ(Strings::Get("nowhere"), "nowhere");
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2);
}

TEST_F(StringsTest, TheSettingThenTheSystemPickTheLanguage) {
    // This relies on the empty settings from SetUp; with a language stored, the locale would not
    // decide. An unmatched locale such as fr_FR ends at English.
    EXPECT_EQ(Strings::Chosen("de_DE.UTF-8"), "de");
    EXPECT_EQ(Strings::Chosen("fr_FR"), "en");
    engine::Settings::SetString(Strings::kSettingKey, "ru");
    EXPECT_EQ(Strings::Chosen("de_DE.UTF-8"), "ru");
    // A stored value that names no shipped language is passed over.
    engine::Settings::SetString(Strings::kSettingKey, "xx");
    EXPECT_EQ(Strings::Chosen("es_ES"), "es");
}

TEST_F(StringsTest, ABrokenFileIsNamedWithItsFieldAndChangesNothing) {
    std::string error;
    // English is loaded first so that there is a known state to compare with after each failed
    // load.
    ASSERT_TRUE(Strings::Load(dir, "en", error)) << error;
    // Each text is paired with what the error must mention: a value of the wrong type, a plural
    // without "other", an unknown plural form, a missing name, and JSON that lacks its last brace.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"name": "Deutsch", "strings": {"hello": 3}})", "strings.hello"},
        {R"({"name": "Deutsch", "strings": {"left": {"one": "x"}}})", "other"},
        {R"({"name": "Deutsch", "strings": {"left": {"single": "x", "other": "y"}}})", "single"},
        {R"({"strings": {}})", "name"},
        {R"({"name": "Deutsch", "strings": {"hello": "Hallo"})", "not valid JSON"},
    };
    for (const auto& [text, field] : cases) {
        Write("de.json", text);
        EXPECT_FALSE(Strings::Load(dir, "de", error)) << text;
        EXPECT_NE(error.find("de.json"), std::string::npos) << error;
        EXPECT_NE(error.find(field), std::string::npos) << error;
        EXPECT_EQ(Strings::language(), "en");
        EXPECT_EQ(Strings::Get("hello"), "Hello");
    }
}

// Every shipped language loads and has exactly English's keys, each text
// with a plural form where English has one.
TEST_F(StringsTest, EveryShippedLanguageHasEveryKey) {
    // Reads the JSON directly instead of through Strings, whose fallback to English would hide a
    // missing key.
    auto keys = [](const char* language) {
        nlohmann::json doc;
        std::ifstream(kShipped + "/" + language + ".json") >> doc;
        std::map<std::string, bool> out;  // key -> has plural forms
        for (const auto& [key, value] : doc["strings"].items()) out[key] = value.is_object();
        return out;
    };
    const auto english = keys("en");
    // Guards the comparison below: if the English file gave no keys, languages without keys would
    // match it.
    ASSERT_GT(english.size(), 20u);
    std::string error;
    for (const char* language : Strings::Languages()) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(Strings::Load(kShipped, language, error)) << error;
        EXPECT_EQ(Strings::language(), language);
        EXPECT_FALSE(Strings::name().empty());
        // Map equality compares the flags as well as the keys, so a plain text where English has
        // plural forms fails, as does an extra key.
        EXPECT_EQ(keys(language), english);
    }
}

}  // namespace
