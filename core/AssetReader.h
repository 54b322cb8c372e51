#pragma once
// Reads authored values out of a JSON asset with checks: every error names
// the file, the field path and what was expected, e.g.
//   assets/arena.json: player.cooldown: expected a number >= 0.05
// A missing field keeps the value it had (the component's default) unless
// it is read with Require; a field of the wrong kind, or one the reader
// does not know, is an error. The generic fields come from
// engine::JsonReader; this adds the game's own kinds (colours, ranges,
// boxes) and the limits of an asset file.
//
//   nlohmann::json doc;
//   if (!AssetReader::Load(path, doc, error)) return false;
//   AssetReader r(path, doc);
//   r.OnlyKeys({"ball"});
//   r.Child("ball").Float("radius", radius, 0.0f, 10.0f);
//   if (!r.ok()) error = r.error();

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/FloatRange.h"
#include "core/Vector3Range.h"
#include "engine/render/Color.h"
#include "engine/runtime/JsonReader.h"
#include "engine/runtime/Math.h"

class AssetReader : public engine::JsonReader {
public:
    // Bounds of one asset file: far above what the authored files hold.
    static constexpr engine::JsonLimits Limits{256 * 1024, 16, 1 << 16};

    AssetReader(std::string file, const nlohmann::json& node, std::string path = "")
        : engine::JsonReader(std::move(file), node, std::move(path)) {}

    // Reads and parses the asset at `path` within Limits and checks that it
    // is an object; `name` (default: the path) names it in errors.
    static bool Load(const std::filesystem::path& path, nlohmann::json& doc, std::string& error);
    static bool Load(const std::filesystem::path& path, const std::string& name,
                     nlohmann::json& doc, std::string& error);

    // A nested object; reading from a missing one reads nothing.
    AssetReader Child(const char* key);
    // Each element of a list of objects.
    std::vector<AssetReader> List(const char* key);

    // "#RRGGBB" or "#RRGGBBAA".
    void Color(const char* key, engine::Color& out);
    // [min, max] with min <= max.
    void Range(const char* key, FloatRange& out, std::optional<float> lowest = std::nullopt);
    // {"min": [x, y, z], "max": [x, y, z]} with min <= max per axis.
    void Box(const char* key, Vector3Range& out);

private:
    explicit AssetReader(const engine::JsonReader& view) : engine::JsonReader(view) {}
};
