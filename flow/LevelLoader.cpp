#include "flow/LevelLoader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <system_error>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/runtime/Paths.h"
#include "utility/EaseType.h"

namespace {

using nlohmann::json;

constexpr const char* ChanceField = "aiMultiplierChance";
constexpr const char* AnimationsField = "aimAnimations";
constexpr const char* DurationField = "duration";
constexpr const char* EaseField = "easeType";

// A short rendering of an offending value for messages.
std::string Shown(const json& value) {
    std::string text = value.dump();
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return text;
}

// Nesting depth of the JSON text, ignoring brackets inside strings; checked
// before parsing so that a hostile file cannot exhaust the stack.
int NestingDepth(std::string_view text) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '[' || c == '{')
            deepest = std::max(deepest, ++depth);
        else if (c == ']' || c == '}')
            --depth;
    }
    return deepest;
}

bool FiniteNumber(const json& value, float& out) {
    if (!value.is_number()) return false;
    const double d = value.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > 3.0e38) return false;
    out = static_cast<float>(d);
    return true;
}

class RecordReader {
public:
    explicit RecordReader(const std::string& file) : file_(file) {}

    bool Read(const json& root, LevelObject& out) {
        if (!root.is_object()) return Fail("", "expected a JSON object at the top level");
        LevelObject level;
        for (const auto& [key, value] : root.items()) {
            if (key == ChanceField) {
                if (!ReadChance(value, level.aiMultiplierChance)) return false;
            } else if (key == AnimationsField) {
                if (!ReadAnimations(value, level.aimAnimations)) return false;
            } else {
                return Fail(key, fmt::format("unknown field (expected \"{}\" or \"{}\")",
                                             ChanceField, AnimationsField));
            }
        }
        out = std::move(level);
        return true;
    }

    std::string error;

private:
    bool Fail(const std::string& path, const std::string& what) {
        error = path.empty() ? fmt::format("{}: {}", file_, what)
                             : fmt::format("{}: {}: {}", file_, path, what);
        return false;
    }

    bool ReadChance(const json& value, float& out) {
        float chance = 0.0f;
        if (!FiniteNumber(value, chance) || chance < 0.0f || chance > 100.0f)
            return Fail(ChanceField,
                        fmt::format("expected a percentage from 0 to 100, got {}", Shown(value)));
        out = chance;
        return true;
    }

    bool ReadAnimations(const json& value, std::vector<Easer>& out) {
        if (!value.is_array())
            return Fail(AnimationsField,
                        fmt::format("expected an array of easers, got {}", Shown(value)));
        std::vector<Easer> easers;
        for (std::size_t i = 0; i < value.size(); ++i) {
            Easer easer;
            if (!ReadEaser(value[i], fmt::format("{}[{}]", AnimationsField, i), easer))
                return false;
            easers.push_back(easer);
        }
        out = std::move(easers);
        return true;
    }

    bool ReadEaser(const json& value, const std::string& path, Easer& out) {
        if (!value.is_object())
            return Fail(path, fmt::format("expected an object with \"{}\" and \"{}\", got {}",
                                          DurationField, EaseField, Shown(value)));
        for (const auto& [key, field] : value.items()) {
            const std::string fieldPath = path + "." + key;
            if (key == DurationField) {
                float seconds = 0.0f;
                // A zero duration would give the easer an infinite speed.
                if (!FiniteNumber(field, seconds) || seconds <= 0.0f)
                    return Fail(
                        fieldPath,
                        fmt::format("expected a number of seconds above 0, got {}", Shown(field)));
                out.duration = seconds;
            } else if (key == EaseField) {
                if (!field.is_string())
                    return Fail(
                        fieldPath,
                        fmt::format("expected an ease name such as \"SineEaseInOut\", got {}",
                                    Shown(field)));
                const std::string name = field.get<std::string>();
                ::EaseType type{};
                if (!ParseEaseType(name, type))
                    return Fail(fieldPath, fmt::format("unknown ease {}", Shown(field)));
                out.easeType = type;
            } else {
                return Fail(fieldPath, fmt::format("unknown field (expected \"{}\" or \"{}\")",
                                                   DurationField, EaseField));
            }
        }
        return true;
    }

    const std::string& file_;
};

// The level number of a file name made of digits and ".json"; -1 otherwise.
int LevelNumber(const std::filesystem::path& name) {
    const std::string stem = name.stem().string();
    if (stem.empty() || stem.size() > 4) return -1;
    if (!std::all_of(stem.begin(), stem.end(), [](unsigned char c) { return std::isdigit(c); }))
        return -1;
    return std::stoi(stem);
}

}  // namespace

bool LevelLoader::Parse(std::string_view text, const std::string& fileName, LevelObject& out,
                        std::string& error) {
    if (NestingDepth(text) > MaxDepth) {
        error = fmt::format("{}: nested deeper than {} levels", fileName, MaxDepth);
        return false;
    }
    json root;
    try {
        root = json::parse(text);
    } catch (const json::exception& e) {
        // parse_error for broken text, out_of_range for a number too large
        // for a double (1e999), and so on: every one is bad content.
        std::string what = e.what();
        // nlohmann prefixes its messages with "[json.exception.parse_error.N] ".
        if (const auto close = what.find("] ");
            what.rfind("[json.", 0) == 0 && close != std::string::npos)
            what = what.substr(close + 2);
        error = fmt::format("{}: not valid JSON: {}", fileName, what);
        return false;
    }
    RecordReader reader(fileName);
    if (!reader.Read(root, out)) {
        error = reader.error;
        return false;
    }
    return true;
}

bool LevelLoader::LoadFile(const std::filesystem::path& path, LevelObject& out,
                           std::string& error) {
    const std::string name = path.lexically_normal().generic_string();
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        error = fmt::format("{}: cannot be read ({})", name, ec.message());
        return false;
    }
    if (size > MaxFileBytes) {
        error = fmt::format("{}: {} bytes, more than the {} a level file may have", name, size,
                            MaxFileBytes);
        return false;
    }
    std::string text;
    if (!engine::ReadFile(path, text)) {
        error = fmt::format("{}: cannot be read", name);
        return false;
    }
    return Parse(text, name, out, error);
}

LevelLoader::Result LevelLoader::LoadDirectory(const std::filesystem::path& dir) {
    Result result;
    const std::string dirName = dir.lexically_normal().generic_string();
    std::map<int, std::filesystem::path> files;
    std::error_code ec;
    std::filesystem::directory_iterator it(dir, ec);
    if (ec) {
        result.error = fmt::format("{}: level folder cannot be read ({})", dirName, ec.message());
        return result;
    }
    for (const auto& entry : it) {
        const auto& path = entry.path();
        if (path.extension() != ".json") continue;
        const std::string name = path.lexically_normal().generic_string();
        const int number = LevelNumber(path.filename());
        if (number < 0) {
            result.error = fmt::format("{}: not a level file name (expected NN.json)", name);
            return result;
        }
        if (auto [at, added] = files.emplace(number, path); !added) {
            result.error = fmt::format("{}: level {} is also given by {}", name, number,
                                       at->second.lexically_normal().generic_string());
            return result;
        }
    }
    if (files.size() < 2) {
        result.error = fmt::format(
            "{}: {} level file(s) found; at least 2 are needed (the first is played once, "
            "the others make the rotation)",
            dirName, files.size());
        return result;
    }
    std::vector<std::shared_ptr<const LevelObject>> levels;
    for (const auto& [number, path] : files) {
        auto level = std::make_shared<LevelObject>();
        if (!LoadFile(path, *level, result.error)) return result;
        levels.push_back(std::move(level));
    }
    result.levels = std::move(levels);
    return result;
}

LevelLoader::Result LevelLoader::LoadDefault() {
    return LoadDirectory(engine::Paths::AssetsDir() / "levels");
}
