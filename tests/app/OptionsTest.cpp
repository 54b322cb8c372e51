/*
 * Checks the command-line reader from both sides: argument lists that must fill an Options with
 * exact values, and lists that must be refused with a one-line error. Both tests go through one
 * helper that turns a list of strings into the argc and argv form ParseOptions takes. Each parse
 * starts from a new Options, so a value set by an earlier list cannot satisfy a later check.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Options.h"

namespace {

// Takes the list by value because it adds an element and hands out writable pointers into the
// strings; those pointers last only until the return. The help text is dropped.
bool Parse(std::vector<std::string> args, Options& out, std::string& error) {
    // Fills the program-name slot, argv[0]. It has to come before the pointers are gathered, since
    // inserting moves the strings.
    args.insert(args.begin(), "paintduel");
    std::vector<char*> argv;
    // The reference matters: a copy would leave argv pointing at strings that are already
    // destroyed.
    for (auto& a : args) argv.push_back(a.data());
    std::string help;
    return ParseOptions(static_cast<int>(argv.size()), argv.data(), out, error, help);
}

TEST(OptionsTest, GoodLinesParse) {
    Options o;
    std::string error;
    // 4294967295 is 2^32 - 1, the largest unsigned 32-bit value; the table of bad values has
    // 99999999999 refused.
    ASSERT_TRUE(
        Parse({"--headless", "--autoplay", "--levels", "3", "--seed", "4294967295"}, o, error))
        << error;
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.autoplay);
    EXPECT_EQ(o.autoplayKind, AutoplayKind::Bot);
    EXPECT_EQ(o.levels, 3);
    ASSERT_TRUE(o.seed.has_value());
    EXPECT_EQ(*o.seed, 4294967295u);
    Options s;
    // The picture's folder has to exist, as a path in a missing folder is refused in the test
    // below.
    ASSERT_TRUE(Parse({"--screenshot", "/tmp/x.png", "--at", "2.5"}, s, error)) << error;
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
    // The underscore form is accepted and stored with a hyphen.
    EXPECT_EQ(l.language, "pt-BR");
    EXPECT_TRUE(l.reducedMotion);
}

TEST(OptionsTest, BadValuesGiveOneLineNamingTheOption) {
    struct Case {
        std::vector<std::string> args;
        // Text the error must contain. It can name the absent partner instead of the option given:
        // "--at 3" alone must mention --screenshot.
        const char* mentions;
    };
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
        // Even a trailing newline fails this.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

}  // namespace
