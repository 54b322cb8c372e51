/*
 * Checks how command line words become an Options value, and what error text comes back when they
 * do not. The tests go through Parse, which builds an argc/argv pair the way a process would
 * receive it and hands it to ParseOptions. One test reads fields back after good lines, one looks
 * for a telling fragment in each refusal, and one compares whole messages. Nearly every parse gets
 * a fresh Options, so a value set by one line cannot satisfy or spoil the check on another.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/session/Options.h"

namespace {

// Takes the words by value because it inserts the program name and passes writable pointers, while
// callers hand in const case tables. The help text is dropped; only the result, the options and
// the error reach the test.
bool Parse(std::vector<std::string> args, Options& out, std::string& error) {
    args.insert(args.begin(), "paintduel");
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so the loop must go by reference, and the insert
    // above has to come first: growing the vector afterwards could move the strings and leave argv
    // dangling.
    for (auto& a : args) argv.push_back(a.data());
    std::string help;
    return ParseOptions(static_cast<int>(argv.size()), argv.data(), out, error, help);
}

TEST(OptionsTest, GoodLinesParse) {
    Options o;
    std::string error;
    ASSERT_TRUE(
        Parse({"--headless", "--autoplay", "--levels", "3", "--seed", "4294967295"}, o, error))
        << error;
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.autoplay);
    EXPECT_EQ(o.autoplayKind, AutoplayKind::Bot);
    EXPECT_EQ(o.levels, 3);
    ASSERT_TRUE(o.seed.has_value());
    // 4294967295 is 2^32 - 1, the largest 32-bit seed, so a parse through a signed int would show
    // up here. The refused 99999999999 below lies beyond that range.
    EXPECT_EQ(*o.seed, 4294967295u);
    Options s;
    ASSERT_TRUE(Parse({"--screenshot", "/tmp/x.png", "--at", "2.5"}, s, error)) << error;
    // The two spellings cover the short and long JPEG endings and show that upper case is
    // accepted.
    for (const char* name : {"/tmp/x.jpg", "/tmp/x.JPEG"}) {
        Options j;
        EXPECT_TRUE(Parse({"--screenshot", name, "--at", "1"}, j, error)) << name << ": " << error;
    }
    EXPECT_FLOAT_EQ(s.at, 2.5f);
    // --autoplay takes an optional player; the next option is not taken for one.
    for (const auto& [args, kind] :
         {std::pair<std::vector<std::string>, AutoplayKind>{{"--autoplay", "person", "--headless"},
                                                            AutoplayKind::Person},
          {{"--autoplay", "bot"}, AutoplayKind::Bot},
          {{"--autoplay", "--headless"}, AutoplayKind::Bot}}) {
        Options a;
        // args[1] labels a failure, so each row needs at least two words.
        ASSERT_TRUE(Parse(args, a, error)) << args[1] << ": " << error;
        EXPECT_TRUE(a.autoplay) << args[1];
        EXPECT_EQ(a.autoplayKind, kind) << args[1];
    }
    Options z;
    ASSERT_TRUE(Parse({"--size", "1080x600"}, z, error)) << error;
    EXPECT_EQ(z.width, 1080);
    EXPECT_EQ(z.height, 600);
    Options l;
    ASSERT_TRUE(Parse({"--language", "pt_BR", "--reduced-motion"}, l, error)) << error;
    // The underscore form is stored with a hyphen: pt_BR becomes pt-BR.
    EXPECT_EQ(l.language, "pt-BR");
    EXPECT_TRUE(l.reducedMotion);
}

TEST(OptionsTest, BadValuesGiveOneLineNamingTheOption) {
    struct Case {
        std::vector<std::string> args;
        const char* mentions;
    };
    // The fragment is not always the option given. A lone --screenshot must mention the missing
    // --at, and a .bmp name must mention .jpg as an accepted ending. The --replay row with --size
    // expects the clash to be reported, though nothing here creates /tmp/r.json.
    const Case cases[] = {
        {{"--levels", "0"}, "--levels"},
        {{"--levels", "three"}, "--levels"},
        {{"--seed", "-1"}, "--seed"},
        {{"--seed", "99999999999"}, "--seed"},
        {{"--seed", "7x"}, "--seed"},
        {{"--seed", "+7"}, "--seed"},
        {{"--screenshot", "/tmp/x.png"}, "--at"},
        {{"--at", "3"}, "--screenshot"},
        {{"--screenshot", "/no/such/folder/x.png", "--at", "1"}, "--screenshot"},
        {{"--screenshot", "/tmp/x.png", "--at", "1", "--headless"}, "--headless"},
        {{"--screenshot", "/tmp/x.bmp", "--at", "1"}, ".jpg"},
        {{"--screenshot", "/tmp/shot", "--at", "1"}, ".png"},
        {{"--record", "/tmp/a.json", "--replay", "/tmp/b.json"}, "--record"},
        {{"--replay", "/no/such/recording.json"}, "--replay"},
        {{"--max-seconds", "0"}, "--max-seconds"},
        {{"--debug-view", "console"}, "--debug-view"},
        {{"--audio-out", "/no/such/folder/duel.wav"}, "--audio-out"},
        {{"--size", "1080"}, "--size"},
        {{"--language", "fr"}, "--language"},
        {{"--size", "1080x"}, "--size"},
        {{"--size", "1080x600x2"}, "--size"},
        {{"--size", "0x600"}, "--size"},
        {{"--size", "1080x99999"}, "--size"},
        {{"--replay", "/tmp/r.json", "--size", "1080x600"}, "cannot be combined with --size"},
        {{"--frobnicate"}, "frobnicate"},
        {{"--autoplay", "human"}, "--autoplay"},
    };
    for (const Case& c : cases) {
        Options o;
        std::string error;
        EXPECT_FALSE(Parse(c.args, o, error)) << c.args[0];
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

// A value error reads `OPTION: expected WHAT, got "VALUE"` whichever check
// found it (CLI11's or ours), so the browser page can put its URL option's
// name in front of the same text.
TEST(OptionsTest, ValueErrorsShareOneWording) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    // "nan" is refused as not being a number, while "inf" passes as one and then fails the upper
    // limit of 3600. A repeated option quotes both values in order, even when one is written as
    // --levels=2.
    const Case cases[] = {
        {{"--max-seconds", "abc"}, "--max-seconds: expected a number, got \"abc\""},
        {{"--max-seconds", "nan"}, "--max-seconds: expected a number, got \"nan\""},
        {{"--max-seconds", "inf"},
         "--max-seconds: expected more than 0 and at most 3600 game seconds, got \"inf\""},
        {{"--max-seconds", "0"},
         "--max-seconds: expected more than 0 and at most 3600 game seconds, got \"0\""},
        {{"--seed", "1", "--seed", "2"}, "--seed: expected one value, got \"1\" and \"2\""},
        {{"--levels=2", "--levels", "3"}, "--levels: expected one value, got \"2\" and \"3\""},
        {{"--levels", "0"}, "--levels: expected a whole number, at least 1, got \"0\""},
        {{"--levels", "2.5"}, "--levels: expected a whole number, at least 1, got \"2.5\""},
        {{"--screenshot", "/tmp/x.png", "--at", " 1"}, "--at: expected a number, got \" 1\""},
        {{"--screenshot", "/tmp/x.png", "--at", "5000"},
         "--at: expected 0 to 3600 game seconds, got \"5000\""},
        {{"--autoplay", "human"}, "--autoplay: expected nothing, bot or person, got \"human\""},
    };
    for (const Case& c : cases) {
        Options o;
        std::string error;
        EXPECT_FALSE(Parse(c.args, o, error)) << c.args[0];
        // Compares the whole text, unlike the fragment search above, so a change of wording has to
        // be made here too.
        EXPECT_EQ(error, c.error);
    }
    Options o;
    std::string error;
    // Exponent notation counts as a number, so 1e2 gives 100 seconds, and the = form sets a value
    // just as a separate word does.
    ASSERT_TRUE(Parse({"--headless", "--autoplay", "--max-seconds", "1e2", "--levels=2"}, o, error))
        << error;
    EXPECT_FLOAT_EQ(o.maxSeconds, 100.0f);
    EXPECT_EQ(o.levels, 2);
}

}  // namespace
