#pragma once
// Reads the level records of assets/levels/: one JSON object per file,
// named by its two-digit number (01.json, 02.json, ...), played in number
// order.
//
//   {
//     "aiMultiplierChance": 35,
//     "aimAnimations": [ { "duration": 1.2, "easeType": "SineEaseInOut" } ]
//   }
//
// A missing field takes the LevelObject / Easer default, but every record
// must give `aimAnimations`. Anything else that
// is wrong (bad JSON, wrong type, unknown field, unknown ease name, a
// duration not above 0, a chance outside 0..100) is an error naming the
// file, the field path and what was expected, e.g.
//   assets/levels/03.json: aimAnimations[1].easeType: unknown ease "Cubic"
// and nothing is loaded.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "flow/LevelObject.h"

class FieldTableBase;

class LevelLoader {
public:
    // Files larger than this are refused unread.
    static constexpr std::size_t MaxFileBytes = 64 * 1024;
    // Deepest nesting of arrays and objects accepted.
    static constexpr int MaxDepth = 8;

    struct Result {
        // Loaded levels in play order; empty on error.
        std::vector<std::shared_ptr<const LevelObject>> levels;
        // One line naming the file and field; empty on success.
        std::string error;
        bool ok() const { return error.empty(); }
    };

    // The field table of a record (tests walk it against docs/assets.md).
    static const FieldTableBase& Fields();

    // Parses one record from `text`; `fileName` is the name used in error
    // messages. False with `error` set (and `out` untouched) on failure.
    static bool Parse(std::string_view text, const std::string& fileName, LevelObject& out,
                      std::string& error);
    // Reads and parses one file.
    static bool LoadFile(const std::filesystem::path& path, LevelObject& out, std::string& error);
    // Loads every level file of `dir` in number order. An error when the
    // folder cannot be read, a .json file is not named by a number, two files
    // share a number, any file is broken, or fewer than two levels are found
    // (the first level is played once and the later passes rotate the rest).
    static Result LoadDirectory(const std::filesystem::path& dir);
    // LoadDirectory of Paths::AssetsDir() / "levels".
    static Result LoadDefault();
};
