/*
 * Turns the settings file's JSON into a GUIDebugSettings or an error text. Load fetches the
 * resource and hands its text to Parse, which checks it as JSON and then lets kSettings read the
 * fields through an AssetReader. The field tables nest: kSettings uses kStyle, which uses kOffset,
 * so each has to be defined after the one it uses.
 */
#include "debug/GUIDebugSettings.h"

#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/AssetReader.h"
#include "core/FieldTable.h"
#include "engine/runtime/JsonReader.h"
#include "engine/runtime/Paths.h"
#include "engine/runtime/Resources.h"

using namespace field;

namespace {

using nlohmann::json;

// The format nests three objects at most (root, guiStyle, padding), which fits a MaxDepth of 4.
constexpr engine::JsonLimits Limits{GUIDebugSettings::MaxFileBytes, GUIDebugSettings::MaxDepth,
                                    1024};

// Words the same upper limit as the 1.0e6f passed in both size rows; change them together.
constexpr const char* PixelsAbove0 = "a number of pixels above 0 (at most 1000000)";

// An offset in pixels, each side within +-10000.
FieldRow<engine::DebugRectOffset> Side(const char* key, int engine::DebugRectOffset::*m) {
    // The lambda runs when a file is read, long after Side has returned, so it captures key and m
    // by value. For "left" it stores the number in o.left.
    return Worded<engine::DebugRectOffset, int>(
               key, m, "pixels",
               [key, m](AssetReader& r, engine::DebugRectOffset& o) {
                   r.Int(key, o.*m, -10000, 10000, "an integer from -10000 to 10000");
               })
        .Optional();
}

const FieldTable<engine::DebugRectOffset> kOffset{
    "## GUIDebugSettings.json",
    {
        Side("left", &engine::DebugRectOffset::left),
        Side("right", &engine::DebugRectOffset::right),
        Side("top", &engine::DebugRectOffset::top),
        Side("bottom", &engine::DebugRectOffset::bottom),
    }};

const FieldTable<GUIStyleSettings> kStyle{
    "## GUIDebugSettings.json",
    {
        Worded<GUIStyleSettings, int>(
            "fontSize", &GUIStyleSettings::fontSize, "points of a cell's text",
            [](AssetReader& r, GUIStyleSettings& s) {
                // The message is built from MinFontSize, so it stays in step with the check: 7 is
                // refused, 8 accepted.
                r.Int("fontSize", s.fontSize, GUIDebugSettings::MinFontSize, 10000,
                      fmt::format("an integer from {} to 10000", GUIDebugSettings::MinFontSize));
            })
            .Optional(),
        Object("border", &GUIStyleSettings::border, kOffset, "a cell's frame lines").Optional(),
        Object("padding", &GUIStyleSettings::padding, kOffset, "edges to text").Optional(),
        Object("margin", &GUIStyleSettings::margin, kOffset, "space around a cell").Optional(),
        Object("overflow", &GUIStyleSettings::overflow, kOffset, "text past the cell").Optional(),
    }};

const FieldTable<GUIDebugSettings> kSettings{
    "## GUIDebugSettings.json",
    {
        Worded<GUIDebugSettings, float>(
            "guiItemHeight", &GUIDebugSettings::guiItemHeight, "a cell's height",
            [](AssetReader& r, GUIDebugSettings& s) {
                r.FloatAbove("guiItemHeight", s.guiItemHeight, 0.0f, 1.0e6f, PixelsAbove0);
            })
            .Optional(),
        Worded<GUIDebugSettings, float>(
            "guiItemWidth", &GUIDebugSettings::guiItemWidth, "a cell's width",
            [](AssetReader& r, GUIDebugSettings& s) {
                r.FloatAbove("guiItemWidth", s.guiItemWidth, 0.0f, 1.0e6f, PixelsAbove0);
            })
            .Optional(),
        Object("guiStyle", &GUIDebugSettings::guiStyle, kStyle, "the cells' text").Optional(),
    }};

}  // namespace

const FieldTableBase& GUIDebugSettings::Fields() {
    return kSettings;
}

bool GUIDebugSettings::Parse(std::string_view text, const std::string& fileName,
                             GUIDebugSettings& out, std::string& error) {
    json root;
    if (!engine::ParseJson(text, fileName, Limits, root, error)) return false;
    // Starts from the defaults and is copied to `out` only at the end: {"guiItemWidth": 200} gives
    // a width of 200 and leaves the height at 72, while a bad field leaves `out` as it was.
    GUIDebugSettings parsed;
    AssetReader r(fileName, root);
    // The reader keeps a failure instead of returning it, so ok() is asked after each stage; a
    // root such as [] fails here and no field is read.
    r.ExpectObject();
    if (r.ok()) kSettings.Read(r, parsed);
    if (!r.ok()) {
        error = r.error();
        return false;
    }
    out = parsed;
    return true;
}

std::optional<GUIDebugSettings> GUIDebugSettings::Load(std::string& error) {
    // Serves only the error texts; the resource itself is looked up by ResourceName.
    const std::string fileName =
        (engine::Paths::AssetsDir() / (std::string(ResourceName) + ".json")).string();
    const std::optional<std::string> text =
        engine::Resources::LoadText(ResourceName, MaxFileBytes, error);
    if (!text) {
        // Missing text has two causes: with `error` set the read itself failed and that message is
        // passed on, with `error` empty the resource was not found and gets its message here.
        if (!error.empty()) return std::nullopt;
        error = fmt::format("{}: resource \"{}\" not found", fileName, ResourceName);
        return std::nullopt;
    }
    GUIDebugSettings settings;
    if (!Parse(*text, fileName, settings, error)) return std::nullopt;
    return settings;
}
