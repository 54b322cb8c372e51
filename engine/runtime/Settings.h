#pragma once
// Stored key-value settings: integers, floats and strings by key, kept as JSON
// in `settings.json` in the data folder. Every change is written at once,
// atomically; a write that would give the file the bytes it last received
// (or held when opened) is skipped. Changing a value that is stored already
// allocates nothing. A file that does not parse (or is larger than MaxFileBytes) is
// moved aside as `settings.json.corrupt-<timestamp>` with a warning and play
// starts from defaults; one that exists but cannot be read (or moved aside)
// is never written over: the run keeps its settings in memory. A single
// value that is wrong (of another kind, not finite, outside the range of its
// type) is left out with a warning naming the file and key, and every other
// value is kept. A change that would give
// a file the next start refuses (a float that is not finite, text that is
// not UTF-8, a file over the size cap) is not made: it is logged and the
// store and file stay as they were. Until Open is called the store lives in
// memory only (tests).

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class Settings {
public:
    // Largest settings file read or written.
    static constexpr std::size_t MaxFileBytes = 1 << 20;
    // Most JSON values in it (keys count as values): about 65000 entries.
    static constexpr std::size_t MaxValues = 1 << 17;

    // Loads `<dir>/settings.json` and writes changes there from now on.
    static void Open(const std::filesystem::path& dir);
    // Why the store opened last is kept in memory only: its file exists but
    // could not be read (no permission, a link loop, not a regular file) or
    // moved aside, and is left untouched. Empty when changes reach the file,
    // and after UseMemory.
    static const std::string& NotSavedReason();
    // Forgets everything and keeps values in memory only.
    static void UseMemory();
    // The file in use, empty in memory mode.
    static std::filesystem::path FilePath();

    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    // Makes room for an integer under `key` ahead of its first SetInt, so that
    // storing it during play allocates nothing; stores nothing itself. The
    // room outlives Open and UseMemory.
    static void ReserveInt(std::string_view key);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Writes the store now unless the file holds it already; false (logged)
    // when the write failed.
    static bool Save();
};

}  // namespace engine
