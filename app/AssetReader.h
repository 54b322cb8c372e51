#pragma once
// Reads authored values out of a JSON asset with checks: every error names
// the file, the field path and what was expected, e.g.
//   assets/arena.json: player.cooldown: expected a number of seconds >= 0
// A missing field keeps the value it had (the component's default); a
// field of the wrong kind, or one the reader does not know, is an error.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/FloatRange.h"
#include "core/Vector3Range.h"
#include "engine/render/Color.h"
#include "engine/runtime/Math.h"

class AssetReader {
public:
    AssetReader(std::string file, const nlohmann::json& node, std::string path = "")
        : file_(std::move(file)), node_(node), path_(std::move(path)) {}

    // The first error met, empty while everything was fine.
    const std::string& error() const { return *error_; }
    bool ok() const { return error_->empty(); }

    // A nested object; reading from a missing one reads nothing.
    AssetReader Child(const char* key);
    // Each element of a list of objects.
    std::vector<AssetReader> List(const char* key);
    bool Has(const char* key) const { return node_.is_object() && node_.contains(key); }

    void Float(const char* key, float& out, std::optional<float> min = std::nullopt,
               std::optional<float> max = std::nullopt);
    void Int(const char* key, int& out, std::optional<int> min = std::nullopt,
             std::optional<int> max = std::nullopt);
    void Bool(const char* key, bool& out);
    void String(const char* key, std::string& out);
    void Vec2(const char* key, engine::Vec2& out);
    void Vec3(const char* key, engine::Vec3& out);
    // "#RRGGBB" or "#RRGGBBAA".
    void Color(const char* key, engine::Color& out);
    // [min, max] with min <= max.
    void Range(const char* key, FloatRange& out, std::optional<float> lowest = std::nullopt);
    // {"min": [x, y, z], "max": [x, y, z]} with min <= max per axis.
    void Box(const char* key, Vector3Range& out);
    // Fails (once) with a message for the field `key` of this object.
    void Fail(const std::string& key, const std::string& what);
    // Reports every key of this object that is not in `known`.
    void OnlyKeys(std::initializer_list<const char*> known);

private:
    AssetReader(std::string file, const nlohmann::json& node, std::string path,
                std::shared_ptr<std::string> error)
        : file_(std::move(file)), node_(node), path_(std::move(path)), error_(std::move(error)) {}
    const nlohmann::json* Field(const char* key) const;
    std::string Where(const std::string& key) const;

    std::string file_;
    const nlohmann::json& node_;
    std::string path_;
    std::shared_ptr<std::string> error_ = std::make_shared<std::string>();
};
