/*
 * Turns fields of a parsed JSON asset into colours, ranges and boxes. Each reader looks its field
 * up, leaves the output alone when it is absent, and reports a bad one through Fail. Values are
 * gathered in locals and written out only after the last check, so a rejected field never leaves a
 * half-changed output.
 */
#include "core/AssetReader.h"

#include <cfloat>
#include <cmath>

#include <fmt/format.h>

using nlohmann::json;

namespace {
// Needs at + 1 to be inside `s`; the caller's length check ensures it. "80" gives 8 * 16 + 0 =
// 128, so about 0.502.
bool HexByte(const std::string& s, std::size_t at, float& out) {
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    int hi = digit(s[at]), lo = digit(s[at + 1]);
    if (hi < 0 || lo < 0) return false;
    out = static_cast<float>(hi * 16 + lo) / 255.0f;
    return true;
}
// `v` must already be known to be a number, since get<double> throws on other kinds. The magnitude
// test comes before the cast because a double such as 1e39 has no float value.
bool FiniteFloat(const json& v, float& out) {
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) return false;
    out = static_cast<float>(d);
    return true;
}
}  // namespace

bool AssetReader::Load(const std::filesystem::path& path, json& doc, std::string& error) {
    return Load(path, path.string(), doc, error);
}

bool AssetReader::Load(const std::filesystem::path& path, const std::string& name, json& doc,
                       std::string& error) {
    // Parsed apart from `doc`, which keeps its old content if loading or the object check fails.
    json parsed;
    if (!engine::LoadJsonFile(path, name, Limits, parsed, error)) return false;
    AssetReader top(name, parsed);
    top.ExpectObject();
    if (!top.ok()) {
        error = top.error();
        return false;
    }
    doc = std::move(parsed);
    return true;
}

AssetReader AssetReader::Child(const char* key) {
    return AssetReader(engine::JsonReader::Child(key));
}

std::vector<AssetReader> AssetReader::List(const char* key) {
    std::vector<AssetReader> out;
    for (const engine::JsonReader& element : engine::JsonReader::List(key))
        out.push_back(AssetReader(element));
    return out;
}

void AssetReader::Color(const char* key, engine::Color& out) {
    const json* f = Field(key);
    if (!f) return;
    std::string s = f->is_string() ? f->get<std::string>() : "";
    engine::Color c{0, 0, 0, 1};
    // The length test runs first, so the HexByte calls stay within the string; with 7 characters
    // alpha remains 1.
    bool good = (s.size() == 7 || s.size() == 9) && s[0] == '#' && HexByte(s, 1, c.r) &&
                HexByte(s, 3, c.g) && HexByte(s, 5, c.b) && (s.size() == 7 || HexByte(s, 7, c.a));
    if (!good) return Fail(key, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
    out = c;
}

void AssetReader::Range(const char* key, FloatRange& out, std::optional<float> lowest) {
    const json* f = Field(key);
    if (!f) return;
    if (!f->is_array() || f->size() != 2 || !(*f)[0].is_number() || !(*f)[1].is_number())
        return Fail(key, "expected [min, max]");
    float lo = 0.0f, hi = 0.0f;
    if (!FiniteFloat((*f)[0], lo) || !FiniteFloat((*f)[1], hi))
        return Fail(key, "expected finite numbers");
    if (!(lo <= hi)) return Fail(key, "expected min <= max");
    // Testing `lo` is enough, as `hi` is not below it.
    if (lowest && lo < *lowest) return Fail(key, fmt::format("expected min >= {}", *lowest));
    out.min = lo;
    out.max = hi;
}

void AssetReader::Box(const char* key, Vector3Range& out) {
    AssetReader box = Child(key);
    if (!Has(key) || !ok()) return;
    // Starting from the current bounds lets an asset give just one corner; the order check below
    // then covers the mix of old and new.
    engine::Vec3 lo = out.min, hi = out.max;
    box.OnlyKeys({"min", "max"});
    box.Vec3("min", lo);
    box.Vec3("max", hi);
    if (!ok()) return;
    if (lo.x > hi.x || lo.y > hi.y || lo.z > hi.z)
        return Fail(key, "expected min <= max on every axis");
    out.min = lo;
    out.max = hi;
}
