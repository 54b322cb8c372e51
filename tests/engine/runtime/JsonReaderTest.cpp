/*
 * Exercises JSON input in two stages: ParseJson and LoadJsonFile turn text or a file into a json
 * value within given limits, then JsonReader takes typed fields out of it. Failures at both stages
 * are a single line that starts with the document's name and, where there is one, the path of the
 * field. Tables of cases cover the refusals, with outputs preset to known values to show that a
 * refusal leaves them alone. The remaining tests cover accepted input, missing fields and files.
 */
#include "engine/runtime/JsonReader.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>

using engine::JsonLimits;
using engine::JsonReader;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

struct ParseCase {
    const char* label;
    std::string text;
    JsonLimits limits;
    std::string error;  // the whole message, or its start when it ends in "*"
};

// A pattern ending in "*" is compared only as far as the star, for messages whose tail is worded
// by the JSON library. Everything else must match in full.
void ExpectError(const std::string& got, const std::string& expected) {
    EXPECT_EQ(got.find('\n'), std::string::npos) << "one line: " << got;
    if (!expected.empty() && expected.back() == '*')
        EXPECT_EQ(got.rfind(expected.substr(0, expected.size() - 1), 0), 0u) << got;
    else
        EXPECT_EQ(got, expected);
}

TEST(JsonReaderTest, HostileTextIsRefusedWithOneLineNamingTheFile) {
    // The limits are bytes, nesting levels and values, in that order. The list itself counts as a
    // value, so ten numbers in a list make 11 and go past 10.
    const JsonLimits small{64, 3, 10};
    const JsonLimits wide{1 << 20, 64, 1 << 20};
    const ParseCase cases[] = {
        {"syntax error gives line and column", "{\n  \"a\": 1,\n}", wide,
         "f.json: not valid JSON: line 3, column 1: syntax error while parsing object key*"},
        {"number beyond a double", "{\"a\": 1e999}", wide,
         "f.json: not valid JSON: line 1, column 11: number overflow parsing '1e999'"},
        {"empty text", "", wide, "f.json: not valid JSON: line 1, column 1: *"},
        {"text after the value", "{} x", wide, "f.json: not valid JSON: line 1, column 4: *"},
        {"broken UTF-8 in a string", "[\"\xFF\"]", wide, "f.json: not valid JSON: line 1, *"},
        {"deeper than the limit", "[[[[1]]]]", small, "f.json: nested deeper than 3 levels"},
        {"deep nesting stops early", std::string(100000, '[') + std::string(100000, ']'), wide,
         "f.json: nested deeper than 64 levels"},
        {"more values than the limit", "[1,2,3,4,5,6,7,8,9,10]", small,
         "f.json: more than 10 values"},
        {"more bytes than the limit", std::string(65, ' ') + "{}", small,
         "f.json: 67 bytes, more than the 64 allowed"},
        {"a key given twice", R"({"a": {"b": 1, "b": 2}})", wide, "f.json: a.b: given twice"},
        {"a key given twice inside a list", R"({"l": [{}, {"k": 1, "k": 1}]})", wide,
         "f.json: l[1].k: given twice"},
        {"a key holding control characters", "{\"a\\nb\\u001b\": 1, \"a\\nb\\u001b\": 2}", wide,
         "f.json: a\\nb\\x1b: given twice"},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.label);
        // A marker that no case's text would produce, so the check after the call shows that a
        // failed parse did not assign the result.
        json out = "untouched";
        std::string error;
        EXPECT_FALSE(engine::ParseJson(c.text, "f.json", c.limits, out, error));
        ExpectError(error, c.error);
        EXPECT_EQ(out, "untouched");
    }

    // At the limits exactly, everything is accepted and built as parsed.
    json out;
    std::string error;
    // The list under "k" is the fourth level of nesting, just what the limit of 4 allows.
    ASSERT_TRUE(engine::ParseJson(R"([[{"k": [1, "two", null]}], true])", "f.json",
                                  JsonLimits{64, 4, 9}, out, error))
        << error;
    EXPECT_EQ(out, json::parse(R"([[{"k": [1, "two", null]}], true])"));
}

struct FieldCase {
    const char* label;
    const char* doc;
    std::function<void(JsonReader&)> read;
    std::string error;
};

TEST(JsonReaderTest, TypedFieldsCheckKindAndRangeAndNameThePath) {
    // The cases' lambdas write to these through references, so they must be declared before the
    // table, and the loop below can preset and inspect them.
    int i = 0;
    float f = 0.0f;
    long long ll = 0;
    std::string s;
    engine::Vec3 v3;
    // Some values are refused for how they are written or stored: 1e10 is whole but parses as a
    // float, and 1e39 is finite as a double but too large for a float. A long value is quoted as
    // its first 37 characters and three dots, 40 in all.
    const FieldCase cases[] = {
        {"int given as a float", R"({"n": 1e10})", [&](JsonReader& r) { r.Int("n", i); },
         "f.json: n: expected a whole number"},
        {"int beyond int", R"({"n": 10000000000})", [&](JsonReader& r) { r.Int("n", i); },
         "f.json: n: expected a whole number <= 2147483647"},
        {"int beyond int64", R"({"n": 18446744073709551615})",
         [&](JsonReader& r) { r.Int64("n", ll); },
         "f.json: n: expected a whole number <= 9223372036854775807"},
        {"int below its minimum", R"({"n": -5})", [&](JsonReader& r) { r.Int("n", i, 0); },
         "f.json: n: expected a whole number >= 0"},
        {"float beyond float", R"({"x": 1e39})", [&](JsonReader& r) { r.Float("x", f); },
         "f.json: x: expected a finite number"},
        {"float of the wrong kind", R"({"x": "1"})", [&](JsonReader& r) { r.Float("x", f); },
         "f.json: x: expected a number"},
        {"float bound printed as written", R"({"x": 0.01})",
         [&](JsonReader& r) { r.Float("x", f, 0.05f, 30.0f); },
         "f.json: x: expected a number >= 0.05"},
        {"zero where above zero is needed", R"({"x": 0})",
         [&](JsonReader& r) { r.FloatAbove("x", f, 0.0f); },
         "f.json: x: expected a number above 0"},
        {"own expectation with the value", R"({"x": [1, 2]})",
         [&](JsonReader& r) { r.Float("x", f, 0.0f, 100.0f, "a percentage"); },
         "f.json: x: expected a percentage, got [1,2]"},
        {"long value cut in messages", R"({"s": [1111111111, 2222222222, 3333333333, 4444444444]})",
         [&](JsonReader& r) { r.String("s", s, "a name"); },
         "f.json: s: expected a name, got [1111111111,2222222222,3333333333,444..."},
        {"vector of the wrong size", R"({"p": [1, 2]})", [&](JsonReader& r) { r.Vec3("p", v3); },
         "f.json: p: expected [x, y, z]"},
        {"vector beyond float", R"({"p": [0, -1e39, 0]})", [&](JsonReader& r) { r.Vec3("p", v3); },
         "f.json: p: expected finite numbers"},
        {"bool of the wrong kind", R"({"b": 1})",
         [&](JsonReader& r) {
             bool b = false;
             r.Bool("b", b);
         },
         "f.json: b: expected true or false"},
        {"missing required field", R"({"a": {}})",
         [&](JsonReader& r) { r.Child("a").Require("b"); }, "f.json: a.b: missing field"},
        {"unknown field lists the known ones", R"({"a": {"zoom": 1}})",
         [&](JsonReader& r) {
             // The known names are listed in the order given here, with "or" before the last.
             r.Child("a").OnlyKeys({"x", "y", "z"});
         },
         R"(f.json: a.zoom: unknown field (expected "x", "y" or "z"))"},
        {"unknown field with a line break in its name", R"({"a": {"zo\nom": 1}})",
         [&](JsonReader& r) { r.Child("a").OnlyKeys({"x"}); },
         R"(f.json: a.zo\nom: unknown field (expected "x"))"},
        {"list element of the wrong kind", R"({"l": [{}, 3]})", [&](JsonReader& r) { r.List("l"); },
         "f.json: l[1]: expected an object"},
        {"nested object of the wrong kind", R"({"a": {"b": []}})",
         [&](JsonReader& r) { r.Child("a").Child("b"); }, "f.json: a.b: expected an object"},
        {"top level of the wrong kind", "[]", [&](JsonReader& r) { r.ExpectObject(); },
         "f.json: expected a JSON object at the top level"},
        {"the first error is the one kept", R"({"a": "x", "b": "y"})",
         [&](JsonReader& r) {
             // Both fields are of the wrong kind, and the message must stay that of the first one
             // read.
             r.Int("a", i);
             r.Int("b", i);
         },
         R"(f.json: a: expected a whole number)"},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Parsed without limits by the library itself: these documents are all valid JSON, so any
        // error comes from the reader.
        const json doc = json::parse(c.doc);
        JsonReader r("f.json", doc);
        // Preset before every case, since the table shares these variables and a value read by one
        // case would otherwise carry over to the next.
        i = 7;
        f = 7.0f;
        ll = 7;
        s = "seven";
        c.read(r);
        EXPECT_FALSE(r.ok());
        ExpectError(r.error(), c.error);
        EXPECT_EQ(i, 7);  // nothing is read from a refused field
        EXPECT_EQ(f, 7.0f);
        EXPECT_EQ(ll, 7);
        EXPECT_EQ(s, "seven");
    }
}

TEST(JsonReaderTest, GoodAndMissingFieldsAndReadingStopsAfterAnError) {
    // The number under "big" is the largest a long long holds, so it has to be read without
    // passing through a floating-point type.
    const json doc = json::parse(R"({"n": -3, "x": 2.5, "s": "hi", "p": [1, 2, 3],
        "l": [{"k": 1}, {"k": 2}], "big": 9223372036854775807})");
    JsonReader r("f.json", doc);
    int n = 0, missing = 42;
    float x = 0.0f;
    std::string s;
    engine::Vec3 p;
    long long big = 0;
    EXPECT_TRUE(r.Int("n", n, -10, 10));
    EXPECT_TRUE(r.Float("x", x, 0.0f, 10.0f));
    EXPECT_TRUE(r.String("s", s));
    EXPECT_TRUE(r.Vec3("p", p));
    EXPECT_TRUE(r.Int64("big", big));
    // False means only that nothing was read. An absent optional field is no error, so callers
    // tell the two apart with ok().
    EXPECT_FALSE(r.Int("absent", missing));
    EXPECT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(n, -3);
    EXPECT_EQ(x, 2.5f);
    EXPECT_EQ(s, "hi");
    EXPECT_EQ(p.z, 3.0f);
    EXPECT_EQ(big, 9223372036854775807LL);
    EXPECT_EQ(missing, 42);  // a missing field keeps its default

    std::vector<int> ks;
    // Each element comes as a reader of its own, and the order of the list is kept.
    for (JsonReader e : r.List("l")) {
        int k = 0;
        e.Int("k", k);
        ks.push_back(k);
    }
    EXPECT_EQ(ks, (std::vector<int>{1, 2}));

    // A child's error is its parent's; after it nothing more is read.
    r.List("l")[1].Int("k", n, 5);
    // The second element's "k" is 2, below the minimum of 5, and the path counts elements from 0.
    EXPECT_EQ(r.error(), "f.json: l[1].k: expected a whole number >= 5");
    // "x" is a good field that was read above, and it is refused now only because the reader
    // already holds an error.
    EXPECT_FALSE(r.Float("x", x));
    EXPECT_EQ(r.error(), "f.json: l[1].k: expected a whole number >= 5");
}

TEST(JsonReaderTest, FilesAreSizedBeforeTheyAreRead) {
    const fs::path dir =
        fs::path(::testing::TempDir()) / ("paintduel-jsonreader-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The unnamed stream closes at the end of the statement, so the file is complete before it is
    // loaded. It holds 1 + 100 + 1 = 102 bytes.
    std::ofstream(dir / "big.json") << "[" << std::string(100, ' ') << "]";
    std::ofstream(dir / "ok.json") << R"({"a": 1})";

    json out;
    std::string error;
    // The file is valid JSON, an empty list, so only its size can be the reason for the refusal.
    EXPECT_FALSE(
        engine::LoadJsonFile(dir / "big.json", "big.json", JsonLimits{64, 4, 8}, out, error));
    EXPECT_EQ(error, "big.json: 102 bytes, more than the 64 allowed");
    EXPECT_FALSE(engine::LoadJsonFile(dir / "none.json", "none.json", JsonLimits{}, out, error));
    // Only the start is compared, because the reason in the brackets comes from the system.
    EXPECT_EQ(error.rfind("none.json: cannot be read (", 0), 0u) << error;
    EXPECT_FALSE(engine::LoadJsonFile(dir, "dir", JsonLimits{}, out, error));
    EXPECT_EQ(error, "dir: cannot be read (it is a folder)");
    // Called without a display name, which the calls above pass as their second argument.
    ASSERT_TRUE(engine::LoadJsonFile(dir / "ok.json", JsonLimits{}, out, error)) << error;
    EXPECT_EQ(out["a"], 1);
    fs::remove_all(dir);
}

}  // namespace
