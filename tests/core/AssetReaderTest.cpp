/*
 * Checks the reading of JSON assets into game values and the exact text of the errors. Loading
 * turns a file into a JSON object or refuses it; a reader then walks that object by field name,
 * through child objects and lists, and writes valid values to the caller's variables. Errors start
 * with the asset's name, and field errors add the full path to the field, such as "h[1].c".
 */
#include "core/AssetReader.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The game's own field kinds: each wrong form gives one line with the path.
TEST(AssetReaderTest, ColoursRangesAndBoxesNameTheFieldAndTheForm) {
    engine::Color color{0, 0, 0, 1};
    FloatRange range{{1.0f, 2.0f}};
    Vector3Range box;
    const struct {
        const char* doc;
        std::function<void(AssetReader&)> read;
        const char* error;
    } cases[] = {
        {R"({"c": "orange"})", [&](AssetReader& r) { r.Color("c", color); },
         R"(a.json: c: expected a colour "#RRGGBB" or "#RRGGBBAA")"},
        {R"({"c": "#12345G"})", [&](AssetReader& r) { r.Color("c", color); },
         R"(a.json: c: expected a colour "#RRGGBB" or "#RRGGBBAA")"},
        {R"({"r": [3, 1]})", [&](AssetReader& r) { r.Range("r", range); },
         "a.json: r: expected min <= max"},
        {R"({"r": [-1e39, 1]})", [&](AssetReader& r) { r.Range("r", range); },
         "a.json: r: expected finite numbers"},
        {R"({"r": [0.001, 1]})", [&](AssetReader& r) { r.Range("r", range, 0.01f); },
         "a.json: r: expected min >= 0.01"},
        {R"({"r": 1})", [&](AssetReader& r) { r.Range("r", range); },
         "a.json: r: expected [min, max]"},
        {R"({"g": {"b": {"min": [0, 0, 0], "max": [1, -1, 1]}}})",
         [&](AssetReader& r) { r.Child("g").Box("b", box); },
         "a.json: g.b: expected min <= max on every axis"},
        {R"({"g": {"b": {"min": [0, 0, 0], "mid": [1, 1, 1]}}})",
         [&](AssetReader& r) { r.Child("g").Box("b", box); },
         R"(a.json: g.b.mid: unknown field (expected "min" or "max"))"},
        {R"({"h": [{"c": "#FFFFFF"}, {"c": "#FFF"}]})",
         [&](AssetReader& r) {
             for (AssetReader h : r.List("h")) h.Color("c", color);
         },
         R"(a.json: h[1].c: expected a colour "#RRGGBB" or "#RRGGBBAA")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.doc);
        const json doc = json::parse(c.doc);
        AssetReader r("a.json", doc);
        // The variables are set back for each case, so a value left by an earlier read cannot hide
        // a wrong write.
        color = {0, 0, 0, 1};
        range = FloatRange{{1.0f, 2.0f}};
        c.read(r);
        EXPECT_EQ(r.error(), c.error);
        EXPECT_EQ(range.min, 1.0f);  // a refused field is not read
    }

    const json doc = json::parse(R"({"c": "#FF000080", "r": [0.5, 4],
        "b": {"min": [0, 1, 2], "max": [3, 4, 5]}})");
    AssetReader r("a.json", doc);
    r.Color("c", color);
    r.Range("r", range, 0.0f);
    r.Box("b", box);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(color.r, 1.0f);
    // The last two digits are the alpha: hexadecimal 80 is 128, and 128 / 255 is about 0.502.
    EXPECT_NEAR(color.a, 128.0f / 255.0f, 1e-6f);
    EXPECT_EQ(range.max, 4.0f);
    EXPECT_EQ(box.max.z, 5.0f);
}

// The file itself: parse errors give line and column, and only an object
// within the asset limits is accepted.
TEST(AssetReaderTest, LoadRefusesBrokenFilesWithLineAndColumn) {
    // The process id keeps test runs at the same time out of each other's directory, and the
    // removal below clears leftovers of an earlier run.
    const fs::path dir =
        fs::path(::testing::TempDir()) / ("paintduel-assetreader-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {"{\n  \"ball\": {\n    \"radius\": 0.3,\n  }\n}",
         "a.json: not valid JSON: line 4, column 3: syntax error while parsing object key - "
         "unexpected '}'; expected string literal"},
        {"[1]", "a.json: expected a JSON object at the top level"},
        {std::string(AssetReader::Limits.maxBytes, ' ') + "{}",
         "a.json: " + std::to_string(AssetReader::Limits.maxBytes + 2) + " bytes, more than the " +
             std::to_string(AssetReader::Limits.maxBytes) + " allowed"},
    };
    for (const auto& c : cases) {
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before Load opens the file.
        std::ofstream(dir / "a.json", std::ios::trunc) << c.text;
        // A marker value that shows a failed Load leaves the caller's document alone.
        json doc = "untouched";
        std::string error;
        EXPECT_FALSE(AssetReader::Load(dir / "a.json", "a.json", doc, error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(doc, "untouched");
    }
    std::ofstream(dir / "a.json", std::ios::trunc) << R"({"ball": {"radius": 0.3}})";
    json doc;
    std::string error;
    ASSERT_TRUE(AssetReader::Load(dir / "a.json", doc, error)) << error;
    float radius = 0.0f;
    AssetReader r((dir / "a.json").string(), doc);
    r.Child("ball").Float("radius", radius, 0.0f, 10.0f);
    EXPECT_EQ(radius, 0.3f);
    fs::remove_all(dir);
}

}  // namespace
