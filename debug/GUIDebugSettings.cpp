#include "debug/GUIDebugSettings.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/runtime/Paths.h"
#include "engine/runtime/Resources.h"

namespace {

using nlohmann::json;

class Reader {
public:
    explicit Reader(const std::string& file) : file_(file) {}

    bool Read(const json& root, GUIDebugSettings& out) {
        if (!root.is_object()) return Fail("", "expected a JSON object at the top level");
        for (const auto& [key, value] : root.items()) {
            if (key == "guiItemHeight") {
                if (!Size(key, value, out.guiItemHeight)) return false;
            } else if (key == "guiItemWidth") {
                if (!Size(key, value, out.guiItemWidth)) return false;
            } else if (key == "guiStyle") {
                if (!Style(key, value, out.guiStyle)) return false;
            } else {
                return Fail(
                    key,
                    "unknown field (expected \"guiItemHeight\", \"guiItemWidth\" or \"guiStyle\")");
            }
        }
        return true;
    }

    std::string error;

private:
    bool Fail(const std::string& path, const std::string& what) {
        error = path.empty() ? fmt::format("{}: {}", file_, what)
                             : fmt::format("{}: {}: {}", file_, path, what);
        return false;
    }

    bool Size(const std::string& path, const json& value, float& out) {
        if (!value.is_number()) return Fail(path, "expected a number of pixels above 0");
        const double d = value.get<double>();
        if (!std::isfinite(d) || d <= 0.0 || d > 1.0e6)
            return Fail(path, "expected a number of pixels above 0");
        out = static_cast<float>(d);
        return true;
    }

    bool Int(const std::string& path, const json& value, int min, int& out) {
        if (!value.is_number_integer()) return Fail(path, "expected an integer");
        const long long v = value.is_number_unsigned()
                                ? static_cast<long long>(std::min<json::number_unsigned_t>(
                                      value.get<json::number_unsigned_t>(), LLONG_MAX))
                                : value.get<long long>();
        if (v < min || v > 10000)
            return Fail(path, fmt::format("expected an integer from {} to 10000", min));
        out = static_cast<int>(v);
        return true;
    }

    bool Offset(const std::string& path, const json& value, engine::DebugRectOffset& out) {
        if (!value.is_object())
            return Fail(path,
                        "expected an object with \"left\", \"right\", \"top\" and \"bottom\"");
        engine::DebugRectOffset o = out;
        for (const auto& [key, v] : value.items()) {
            int* field = key == "left"     ? &o.left
                         : key == "right"  ? &o.right
                         : key == "top"    ? &o.top
                         : key == "bottom" ? &o.bottom
                                           : nullptr;
            if (!field)
                return Fail(path + "." + key,
                            "unknown field (expected \"left\", \"right\", \"top\" or \"bottom\")");
            if (!Int(path + "." + key, v, -10000, *field)) return false;
        }
        out = o;
        return true;
    }

    bool Style(const std::string& path, const json& value, GUIStyleSettings& out) {
        if (!value.is_object()) return Fail(path, "expected an object");
        for (const auto& [key, v] : value.items()) {
            const std::string at = path + "." + key;
            if (key == "fontSize") {
                if (!Int(at, v, GUIDebugSettings::MinFontSize, out.fontSize)) return false;
            } else if (key == "border") {
                if (!Offset(at, v, out.border)) return false;
            } else if (key == "padding") {
                if (!Offset(at, v, out.padding)) return false;
            } else if (key == "margin") {
                if (!Offset(at, v, out.margin)) return false;
            } else if (key == "overflow") {
                if (!Offset(at, v, out.overflow)) return false;
            } else {
                return Fail(at,
                            "unknown field (expected \"fontSize\", \"border\", \"padding\", "
                            "\"margin\" or \"overflow\")");
            }
        }
        return true;
    }

    const std::string& file_;
};

}  // namespace

bool GUIDebugSettings::Parse(std::string_view text, const std::string& fileName,
                             GUIDebugSettings& out, std::string& error) {
    if (text.size() > MaxFileBytes) {
        error = fmt::format("{}: file larger than {} bytes", fileName, MaxFileBytes);
        return false;
    }
    // Anything nested deeper than the settings' own structure is dropped as
    // it is parsed, so a hostile file never builds a deep tree.
    bool tooDeep = false;
    const json::parser_callback_t limitDepth = [&](int depth, json::parse_event_t, json&) {
        if (depth > MaxDepth) tooDeep = true;
        return !tooDeep;
    };
    json root;
    try {
        root = json::parse(text, limitDepth);
    } catch (const json::exception& e) {
        error = fmt::format("{}: not valid JSON ({})", fileName, e.what());
        return false;
    }
    if (tooDeep) {
        error = fmt::format("{}: nested deeper than {} levels", fileName, MaxDepth);
        return false;
    }
    GUIDebugSettings parsed;
    Reader reader(fileName);
    if (!reader.Read(root, parsed)) {
        error = reader.error;
        return false;
    }
    out = parsed;
    return true;
}

std::optional<GUIDebugSettings> GUIDebugSettings::Load(std::string& error) {
    const std::string fileName =
        (engine::Paths::AssetsDir() / (std::string(ResourceName) + ".json")).string();
    const std::optional<std::string> text = engine::Resources::LoadText(ResourceName);
    if (!text) {
        error = fmt::format("{}: resource \"{}\" not found", fileName, ResourceName);
        return std::nullopt;
    }
    GUIDebugSettings settings;
    if (!Parse(*text, fileName, settings, error)) return std::nullopt;
    return settings;
}
