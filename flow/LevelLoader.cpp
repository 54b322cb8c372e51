/*
 * Turns JSON text into level records, and a folder of such files into a list. Text and single
 * files are parsed under the same limits and then meet in ReadRecord, which walks the kLevel
 * table; its animations entry hands over to ReadEasers, which walks kEaser for each element. A
 * folder load settles all names and numbers before it opens a file, and stops at the first error.
 * No state is kept between calls.
 */
#include "flow/LevelLoader.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <system_error>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/AssetReader.h"
#include "core/FieldTable.h"
#include "engine/runtime/JsonReader.h"
#include "engine/runtime/Paths.h"
#include "utility/EaseType.h"

using namespace field;

namespace {

using nlohmann::json;

// Used by the table entries and by the code reading the values, which must agree on the key.
constexpr const char* ChanceField = "aiMultiplierChance";
constexpr const char* AnimationsField = "aimAnimations";
constexpr const char* WaitsField = "aiWaitsForPlayer";
constexpr const char* DurationField = "duration";
constexpr const char* EaseField = "easeType";

constexpr engine::JsonLimits Limits{LevelLoader::MaxFileBytes, LevelLoader::MaxDepth, 1 << 14};

const FieldTable<Easer> kEaser{
    "## Level files",
    {
        // A zero duration would give the easer an infinite speed.
        Worded<Easer, float>(DurationField, &Easer::duration, "seconds a glide takes",
                             [](AssetReader& e, Easer& out) {
                                 e.FloatAbove(DurationField, out.duration, 0.0f, std::nullopt,
                                              "a number of seconds above 0");
                             })
            .Optional(),
        Worded<Easer, ::EaseType>(
            EaseField, &Easer::easeType, "its easing",
            [](AssetReader& e, Easer& out) {
                std::string name;
                // Past this return the field is known to exist, which the dereference of Field in
                // the error below relies on.
                if (!e.String(EaseField, name, R"(an ease name such as "SineEaseInOut")")) return;
                if (!ParseEaseType(name, out.easeType))
                    e.Fail(EaseField, "unknown ease " + engine::JsonShown(*e.Field(EaseField)));
            })
            .Optional(),
    }};

// Goes over the array twice: the first pass only checks that each element is an object, so a wrong
// element is reported before any easer field is read.
void ReadEasers(AssetReader& r, LevelObject& level) {
    for (engine::JsonReader e : r.Elements(AnimationsField, "an array of easers"))
        e.ExpectObject(R"(an object with "duration" and "easeType")");
    if (!r.ok()) return;
    std::vector<Easer> easers;
    for (AssetReader e : r.List(AnimationsField)) kEaser.Read(e, easers.emplace_back());
    // Without a glide the computer could never aim: a level needs one.
    if (r.ok() && easers.empty())
        r.Fail(AnimationsField, "expected at least one easer (the computer aims with them)");
    // The easers are collected in a local list and moved in only here, so after an error the level
    // keeps what it had.
    if (r.ok()) level.aimAnimations = std::move(easers);
}

// Refers to kEaser, which therefore has to be defined above it. The animations entry is the one
// without Optional(), which is what makes it required.
const FieldTable<LevelObject> kLevel{
    "## Level files",
    {
        Worded<LevelObject, float>(ChanceField, &LevelObject::aiMultiplierChance,
                                   "percent of shots aimed at a gate",
                                   [](AssetReader& r, LevelObject& l) {
                                       r.Float(ChanceField, l.aiMultiplierChance, 0.0f, 100.0f,
                                               "a percentage from 0 to 100");
                                   })
            .Optional(),
        Custom<LevelObject>(AnimationsField, &ReadEasers, "the aiming glides", &kEaser),
        Bool(WaitsField, &LevelObject::aiWaitsForPlayer, "the first aim waits for the player")
            .Optional(),
    }};

// Fills a fresh LevelObject rather than `out`, so absent fields take the defaults and not values
// left over from an earlier load, and a failed read changes nothing for the caller.
bool ReadRecord(const std::string& file, const json& root, LevelObject& out, std::string& error) {
    AssetReader r(file, root);
    r.ExpectObject();
    LevelObject level;
    if (r.ok()) kLevel.Read(r, level);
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
    // At most four digits, so the number is at most 9999 and std::stoi below cannot overflow;
    // "12345" gives -1.
    if (stem.empty() || stem.size() > 4) return -1;
    if (!std::all_of(stem.begin(), stem.end(), [](unsigned char c) { return std::isdigit(c); }))
        return -1;
    // Leading zeros vanish: "1" and "01" both give 1, which LoadDirectory reports as a clash.
    return std::stoi(stem);
}

}  // namespace

const FieldTableBase& LevelLoader::Fields() {
    return kLevel;
}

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
    // The folder is listed in no particular order; the map sorts by value, so 2 comes before 10
    // even without leading zeros.
    std::map<int, std::filesystem::path> files;
    std::error_code ec;
    std::filesystem::directory_iterator it(dir, ec);
    if (ec) {
        result.error = fmt::format("{}: level folder cannot be read ({})", dirName, ec.message());
        return result;
    }
    for (const auto& entry : it) {
        const auto& path = entry.path();
        // The comparison is case-sensitive: "01.JSON" is passed over without an error, like a text
        // file.
        if (path.extension() != ".json") continue;
        const std::string name = path.lexically_normal().generic_string();
        const int number = LevelNumber(path.filename());
        if (number < 0) {
            result.error = fmt::format("{}: not a level file name (expected NN.json)", name);
            return result;
        }
        // emplace keeps the entry already there, so on a clash `at` still points to the file found
        // first and both can be named.
        if (auto [at, added] = files.emplace(number, path); !added) {
            result.error = fmt::format("{}: level {} is also given by {}", name, number,
                                       at->second.lexically_normal().generic_string());
            return result;
        }
    }
    // Only the count matters, not gaps: files 1, 2 and 5 load as three levels.
    if (files.size() < 2) {
        result.error = fmt::format(
            "{}: {} level file(s) found; at least 2 are needed (the first is played once, "
            "the others make the rotation)",
            dirName, files.size());
        return result;
    }
    // Gathered apart from the result, so that a broken third file does not leave the first two in
    // result.levels.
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
