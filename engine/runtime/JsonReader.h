#pragma once
// The one way JSON enters the program: a bounded parse and a checked reader.
//
// Parsing (ParseJson, LoadJsonFile) refuses, each with one line naming the
// file:
//   - a file larger than the limit, before any of it is read;
//   - text that is not JSON, with line and column
//       assets/levels/03.json: not valid JSON: line 3, column 1: syntax error ...
//   - nesting deeper than the limit, or more values than the limit, as soon as
//     the parser meets them, so that a hostile file never builds a large or
//     deep tree;
//   - a key given twice in one object (JSON leaves its meaning open).
//
// Reading (JsonReader) walks the tree with the field path kept, so every
// message names the file, the path and what was expected:
//   assets/levels/03.json: aimAnimations[1].easeType: unknown ease "Cubic"
// A reader keeps the first error met and reads nothing after it, so a caller
// reads every field and checks ok() once at the end. A missing field leaves
// its target as it was (the default); Require makes one mandatory.
//
//   engine::JsonReader r(file, doc);
//   r.ExpectObject();
//   r.OnlyKeys({"width", "speed"});
//   r.Float("width", width, 1.0f, 100.0f);
//   r.Int("speed", speed, 0);
//   if (!r.ok()) return Refuse(r.error());

#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/runtime/Math.h"

namespace engine {

// Bounds of what one file may hold.
struct JsonLimits {
    // Bytes of the whole file.
    std::size_t maxBytes = 1 << 20;
    // Deepest nesting of arrays and objects; the top-level value is depth 1.
    int maxDepth = 16;
    // Values of any kind (objects, arrays, keys and scalars) in the file.
    std::size_t maxValues = 1 << 16;
};

// Reads the whole file at `path` when it holds at most `maxBytes`, checking
// the size before reading. False with `error` ("<name>: ...") otherwise.
bool ReadBoundedFile(const std::filesystem::path& path, const std::string& name,
                     std::size_t maxBytes, std::string& out, std::string& error);

// Parses `text` within `limits` (its byte limit included); `name` is the file
// name used in errors. False with a one-line `error` and `out` untouched on
// failure.
bool ParseJson(std::string_view text, const std::string& name, const JsonLimits& limits,
               nlohmann::json& out, std::string& error);

// ReadBoundedFile followed by ParseJson; `name` defaults to the path.
bool LoadJsonFile(const std::filesystem::path& path, const std::string& name,
                  const JsonLimits& limits, nlohmann::json& out, std::string& error);
bool LoadJsonFile(const std::filesystem::path& path, const JsonLimits& limits, nlohmann::json& out,
                  std::string& error);

// A value as it appears in messages: its JSON text, cut to about 40 chars.
std::string JsonShown(const nlohmann::json& value);

// A view of one object (or array) of a parsed document with its field path.
// Copies share the first error, so children report into their parent. The
// document must outlive every reader made from it.
class JsonReader {
public:
    JsonReader(std::string file, const nlohmann::json& node, std::string path = "");

    // The first error met, empty while everything was fine.
    const std::string& error() const { return *error_; }
    bool ok() const { return error_->empty(); }
    const std::string& file() const { return file_; }
    // The field path of this node ("" for the top, "a.b[2]").
    const std::string& path() const { return path_; }
    const nlohmann::json& node() const { return node_; }

    // Fails unless this node is an object: "expected <expected>, got <value>"
    // with `expected` given, else a generic message.
    void ExpectObject(std::string_view expected = {});
    // A nested object; reading from a missing one reads nothing. A field
    // that is not an object fails ("expected <expected>, got <value>" with
    // `expected` given).
    JsonReader Child(std::string_view key, std::string_view expected = {});
    // Each element of a list of objects; nothing when the list is missing.
    std::vector<JsonReader> List(std::string_view key);
    // A reader for each element of the list `key`, whatever its kind;
    // nothing when the list is missing. Not a list fails ("expected
    // <expected>, got <value>" with `expected` given).
    std::vector<JsonReader> Elements(std::string_view key, std::string_view expected = {});
    bool Has(std::string_view key) const;
    // The field, or nullptr when it is missing or an error was already met.
    const nlohmann::json* Field(std::string_view key) const;
    // Fails with "missing field" when `key` is absent; true when present.
    bool Require(std::string_view key);

    // Typed fields. Each reads `out` only when the field is present and
    // valid and returns whether it did; a present field of the wrong kind or
    // outside [min, max] fails. With `expected` set, a failure reads
    // "expected <expected>, got <value>" in place of the generic text.
    bool Float(std::string_view key, float& out, std::optional<float> min = std::nullopt,
               std::optional<float> max = std::nullopt, std::string_view expected = {});
    bool Double(std::string_view key, double& out, std::optional<double> min = std::nullopt,
                std::optional<double> max = std::nullopt, std::string_view expected = {});
    // A number above `lowExclusive` (durations, sizes: 0 is refused).
    bool FloatAbove(std::string_view key, float& out, float lowExclusive,
                    std::optional<float> max = std::nullopt, std::string_view expected = {});
    // Whole numbers only (1.5 and 1e3 are refused).
    bool Int(std::string_view key, int& out, std::optional<int> min = std::nullopt,
             std::optional<int> max = std::nullopt, std::string_view expected = {});
    bool Int64(std::string_view key, long long& out, std::optional<long long> min = std::nullopt,
               std::optional<long long> max = std::nullopt, std::string_view expected = {});
    bool Bool(std::string_view key, bool& out);
    bool String(std::string_view key, std::string& out, std::string_view expected = {});
    bool Vec2(std::string_view key, engine::Vec2& out);
    bool Vec3(std::string_view key, engine::Vec3& out);

    // Fails (once) with a message for the field `key` of this node; an empty
    // key names this node itself.
    void Fail(std::string_view key, std::string_view what);
    // Fails for the first key of this object that is not in `known`, listing
    // the known ones.
    void OnlyKeys(std::initializer_list<const char*> known);
    void OnlyKeys(std::span<const char* const> known);
    // The path of `key` below this node.
    std::string Where(std::string_view key) const;

protected:
    JsonReader(std::string file, const nlohmann::json& node, std::string path,
               std::shared_ptr<std::string> error);
    // Number checks shared by Float, Double and FloatAbove.
    bool Number(std::string_view key, double& out, std::optional<double> min, bool minExclusive,
                std::optional<double> max, std::string_view expected);
    // Fails with "expected <expected>, got <value>" or the generic `what`.
    void Refuse(std::string_view key, const nlohmann::json& value, std::string_view expected,
                std::string_view what);

    std::string file_;
    const nlohmann::json& node_;
    std::string path_;
    std::shared_ptr<std::string> error_ = std::make_shared<std::string>();
};

}  // namespace engine
