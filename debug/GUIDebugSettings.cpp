/*
 * Turns JSON text into settings in two stages: ParseJson handles syntax and limits, then a
 * JsonReader walks the tree and checks keys, types and ranges. The single reads are not checked on
 * the spot; Parse asks the reader once at the end, so one bad field rejects the whole document.
 */
#include "debug/GUIDebugSettings.h"

#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/runtime/JsonReader.h"
#include "engine/runtime/Paths.h"
#include "engine/runtime/Resources.h"

namespace {

using nlohmann::json;

// A valid document nests at most three objects, the root, guiStyle and an offset such as padding,
// which fits the MaxDepth of 4.
constexpr engine::JsonLimits Limits{GUIDebugSettings::MaxFileBytes, GUIDebugSettings::MaxDepth,
                                    1024};

void ReadOffset(engine::JsonReader r, engine::DebugRectOffset& out) {
    r.OnlyKeys({"left", "right", "top", "bottom"});
    constexpr const char* Expected = "an integer from -10000 to 10000";
    r.Int("left", out.left, -10000, 10000, Expected);
    r.Int("right", out.right, -10000, 10000, Expected);
    r.Int("top", out.top, -10000, 10000, Expected);
    r.Int("bottom", out.bottom, -10000, 10000, Expected);
}

void ReadStyle(engine::JsonReader r, GUIStyleSettings& out) {
    r.OnlyKeys({"fontSize", "border", "padding", "margin", "overflow"});
    r.Int("fontSize", out.fontSize, GUIDebugSettings::MinFontSize, 10000,
          fmt::format("an integer from {} to 10000", GUIDebugSettings::MinFontSize));
    // Each key is paired with its target, so the four offsets share one reader function; a new
    // offset needs an entry here and in OnlyKeys.
    const std::pair<const char*, engine::DebugRectOffset*> offsets[] = {
        {"border", &out.border},
        {"padding", &out.padding},
        {"margin", &out.margin},
        {"overflow", &out.overflow}};
    for (const auto& [key, offset] : offsets)
        ReadOffset(r.Child(key, R"(an object with "left", "right", "top" and "bottom")"), *offset);
}

}  // namespace

bool GUIDebugSettings::Parse(std::string_view text, const std::string& fileName,
                             GUIDebugSettings& out, std::string& error) {
    json root;
    if (!engine::ParseJson(text, fileName, Limits, root, error)) return false;
    // A fresh object supplies the defaults for absent fields and takes the partial results of a
    // failed read.
    GUIDebugSettings parsed;
    engine::JsonReader r(fileName, root);
    r.ExpectObject();
    r.OnlyKeys({"guiItemHeight", "guiItemWidth", "guiStyle"});
    r.FloatAbove("guiItemHeight", parsed.guiItemHeight, 0.0f, 1.0e6f,
                 "a number of pixels above 0 (at most 1000000)");
    r.FloatAbove("guiItemWidth", parsed.guiItemWidth, 0.0f, 1.0e6f,
                 "a number of pixels above 0 (at most 1000000)");
    ReadStyle(r.Child("guiStyle"), parsed.guiStyle);
    if (!r.ok()) {
        error = r.error();
        return false;
    }
    out = parsed;
    return true;
}

std::optional<GUIDebugSettings> GUIDebugSettings::Load(std::string& error) {
    // Used for messages only; the resource itself is loaded by name.
    const std::string fileName =
        (engine::Paths::AssetsDir() / (std::string(ResourceName) + ".json")).string();
    const std::optional<std::string> text =
        engine::Resources::LoadText(ResourceName, MaxFileBytes, error);
    if (!text) {
        // A failure with a message is passed on as it is; no text and no message means the
        // resource is missing.
        if (!error.empty()) return std::nullopt;
        error = fmt::format("{}: resource \"{}\" not found", fileName, ResourceName);
        return std::nullopt;
    }
    GUIDebugSettings settings;
    if (!Parse(*text, fileName, settings, error)) return std::nullopt;
    return settings;
}
