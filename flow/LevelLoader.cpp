#include "flow/LevelLoader.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <system_error>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/runtime/JsonReader.h"
#include "engine/runtime/Paths.h"
#include "utility/EaseType.h"

namespace {

using nlohmann::json;

constexpr const char* ChanceField = "aiMultiplierChance";
constexpr const char* AnimationsField = "aimAnimations";
constexpr const char* WaitsField = "aiWaitsForPlayer";
constexpr const char* DurationField = "duration";
constexpr const char* EaseField = "easeType";

constexpr engine::JsonLimits Limits{LevelLoader::MaxFileBytes, LevelLoader::MaxDepth, 1 << 14};

void ReadEaser(engine::JsonReader e, Easer& out) {
    e.ExpectObject(R"(an object with "duration" and "easeType")");
    e.OnlyKeys({DurationField, EaseField});
    // A zero duration would give the easer an infinite speed.
    e.FloatAbove(DurationField, out.duration, 0.0f, std::nullopt, "a number of seconds above 0");
    std::string name;
    if (e.String(EaseField, name, R"(an ease name such as "SineEaseInOut")")) {
        ::EaseType type{};
        if (ParseEaseType(name, type))
            out.easeType = type;
        else
            e.Fail(EaseField, "unknown ease " + engine::JsonShown(*e.Field(EaseField)));
    }
}

bool ReadRecord(const std::string& file, const json& root, LevelObject& out, std::string& error) {
    engine::JsonReader r(file, root);
    r.ExpectObject();
    r.OnlyKeys({ChanceField, AnimationsField, WaitsField});
    LevelObject level;
    r.Float(ChanceField, level.aiMultiplierChance, 0.0f, 100.0f, "a percentage from 0 to 100");
    r.Bool(WaitsField, level.aiWaitsForPlayer);
    for (engine::JsonReader e : r.Elements(AnimationsField, "an array of easers")) {
        Easer easer;
        ReadEaser(e, easer);
        level.aimAnimations.push_back(easer);
    }
    // Without a glide the computer could never aim: a level needs one.
    if (r.ok() && level.aimAnimations.empty())
        r.Fail(AnimationsField, "expected at least one easer (the computer aims with them)");
    if (!r.ok()) {
        error = r.error();
        return false;
    }
    out = std::move(level);
    return true;
}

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
    json root;
    if (!engine::ParseJson(text, fileName, Limits, root, error)) return false;
    return ReadRecord(fileName, root, out, error);
}

bool LevelLoader::LoadFile(const std::filesystem::path& path, LevelObject& out,
                           std::string& error) {
    const std::string name = path.lexically_normal().generic_string();
    json root;
    if (!engine::LoadJsonFile(path, name, Limits, root, error)) return false;
    return ReadRecord(name, root, out, error);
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
