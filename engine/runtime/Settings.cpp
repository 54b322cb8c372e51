#include "engine/runtime/Settings.h"

#include <chrono>
#include <cmath>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/runtime/JsonReader.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Paths.h"

namespace engine {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

struct Store {
    std::map<std::string, int, std::less<>> ints;
    std::map<std::string, float, std::less<>> floats;
    std::map<std::string, std::string, std::less<>> strings;
    fs::path file;  // empty: memory only
};

Store& S() {
    static Store store;
    return store;
}

void EraseEverywhere(Store& s, std::string_view key) {
    if (auto it = s.ints.find(key); it != s.ints.end()) s.ints.erase(it);
    if (auto it = s.floats.find(key); it != s.floats.end()) s.floats.erase(it);
    if (auto it = s.strings.find(key); it != s.strings.end()) s.strings.erase(it);
}

std::string Name(const fs::path& file) {
    return file.empty() ? std::string("settings") : file.string();
}

constexpr JsonLimits Limits{Settings::MaxFileBytes, 8, Settings::MaxValues};

// The file's text for `s`; false (with the reason) when the reader would
// refuse it, so nothing is ever written that the next start cannot load.
bool Encode(const Store& s, std::string& text, std::string& why) {
    json doc = {{"ints", json::object()}, {"floats", json::object()}, {"strings", json::object()}};
    for (auto& [k, v] : s.ints) doc["ints"][k] = v;
    for (auto& [k, v] : s.floats) {
        if (!std::isfinite(v)) {
            why = fmt::format("floats.{}: {} is not a finite number", k, v);
            return false;
        }
        doc["floats"][k] = v;
    }
    for (auto& [k, v] : s.strings) doc["strings"][k] = v;
    // The top object, three tables with their keys, and a key and value
    // per entry: what the reader counts.
    const std::size_t values = 7 + 2 * (s.ints.size() + s.floats.size() + s.strings.size());
    if (values > Limits.maxValues) {
        why = fmt::format("more than {} values", Limits.maxValues);
        return false;
    }
    try {
        text = doc.dump(2) + "\n";
        // A file near the cap that loaded may grow when indented: then it is
        // written compact rather than refused.
        if (text.size() > Settings::MaxFileBytes) text = doc.dump() + "\n";
    } catch (const json::exception&) {
        why = "a key or text is not valid UTF-8";
        return false;
    }
    if (text.size() > Settings::MaxFileBytes) {
        why = fmt::format("{} bytes, more than the {} a settings file may hold", text.size(),
                          Settings::MaxFileBytes);
        return false;
    }
    return true;
}

bool Write(const Store& s, const std::string& text) {
    if (s.file.empty()) return true;
    if (!WriteFileAtomic(s.file, text)) {
        Log::Error(fmt::format("{}: settings could not be written", s.file.string()));
        return false;
    }
    return true;
}

// Makes `next` the store and writes it, unless the file it gives would be
// refused: then the change is dropped (logged) and the store and file stay
// as they were.
void Commit(Store next, std::string_view key) {
    std::string text, why;
    if (!Encode(next, text, why)) {
        Log::Error(fmt::format("{}: \"{}\" not stored: {}", Name(S().file), key, why));
        return;
    }
    S() = std::move(next);
    Write(S(), text);
}

// Reads the three tables. False (with a reason) when the document is not a
// settings document; a single value that is wrong is left out with a
// warning and the rest is kept.
bool Parse(const std::string& text, const std::string& name, Store& out, std::string& why) {
    json doc;
    if (!ParseJson(text, name, Limits, doc, why)) return false;
    JsonReader top(name, doc);
    top.ExpectObject();
    for (const char* table : {"ints", "floats", "strings"}) top.Child(table);
    if (!top.ok()) {
        why = top.error();
        return false;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "ints" && it.key() != "floats" && it.key() != "strings")
            Log::Warning(OneLine(fmt::format("{}: {}: unknown table; ignored", name, it.key())));
    auto table = [&](const char* tableName, auto&& take) {
        if (!doc.contains(tableName)) return;
        const json& t = doc[tableName];
        for (auto it = t.begin(); it != t.end(); ++it) {
            // A reader of its own per key, so one bad value costs only itself.
            JsonReader entry(name, t, tableName);
            take(entry, it.key());
            if (!entry.ok()) Log::Warning(entry.error() + "; key ignored, the rest is kept");
        }
    };
    table("ints", [&](JsonReader& r, const std::string& k) {
        int v = 0;
        if (r.Int(k, v)) out.ints[k] = v;
    });
    table("floats", [&](JsonReader& r, const std::string& k) {
        float v = 0.0f;
        if (r.Float(k, v)) out.floats[k] = v;
    });
    table("strings", [&](JsonReader& r, const std::string& k) {
        std::string v;
        if (r.String(k, v)) out.strings[k] = std::move(v);
    });
    return true;
}

}  // namespace

void Settings::Open(const fs::path& dir) {
    Store fresh;
    fresh.file = dir / "settings.json";
    const std::string name = fresh.file.string();
    std::error_code ec;
    if (fs::exists(fresh.file, ec)) {
        std::string text, why;
        Store loaded;
        bool corrupt = false;
        const std::uintmax_t size = fs::file_size(fresh.file, ec);
        if (!ec && size > MaxFileBytes) {
            why = fmt::format("{}: {} bytes, more than the {} a settings file may hold", name, size,
                              MaxFileBytes);
            corrupt = true;
        } else if (!ReadBoundedFile(fresh.file, name, MaxFileBytes, text, why)) {
            Log::Warning(why + "; using default settings");
        } else if (!Parse(text, name, loaded, why)) {
            corrupt = true;
        } else {
            loaded.file = fresh.file;
            fresh = std::move(loaded);
        }
        if (corrupt) {
            auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
            fs::path aside = fresh.file;
            aside += ".corrupt-" + std::to_string(stamp);
            fs::rename(fresh.file, aside, ec);
            if (ec) {
                // Writing now would destroy the old file: keep this run's
                // settings in memory instead.
                Log::Error(
                    fmt::format("{}; it cannot be moved aside ({}), so settings are kept "
                                "in memory only for this run",
                                why, ec.message()));
                fresh.file.clear();
            } else {
                // `why` begins with the file's name already.
                Log::Warning(fmt::format("{}; moved aside to {} and starting from defaults", why,
                                         aside.filename().string()));
            }
        }
    }
    S() = std::move(fresh);
}

void Settings::UseMemory() {
    S() = Store{};
}
fs::path Settings::FilePath() {
    return S().file;
}

int Settings::GetInt(std::string_view key, int defaultValue) {
    auto& s = S();
    auto it = s.ints.find(key);
    return it == s.ints.end() ? defaultValue : it->second;
}

float Settings::GetFloat(std::string_view key, float defaultValue) {
    auto& s = S();
    auto it = s.floats.find(key);
    return it == s.floats.end() ? defaultValue : it->second;
}

std::string Settings::GetString(std::string_view key, std::string_view defaultValue) {
    auto& s = S();
    auto it = s.strings.find(key);
    return it == s.strings.end() ? std::string(defaultValue) : it->second;
}

void Settings::SetInt(std::string_view key, int value) {
    Store next = S();
    EraseEverywhere(next, key);
    next.ints[std::string(key)] = value;
    Commit(std::move(next), key);
}

void Settings::SetFloat(std::string_view key, float value) {
    Store next = S();
    EraseEverywhere(next, key);
    next.floats[std::string(key)] = value;
    Commit(std::move(next), key);
}

void Settings::SetString(std::string_view key, std::string_view value) {
    Store next = S();
    EraseEverywhere(next, key);
    next.strings[std::string(key)] = std::string(value);
    Commit(std::move(next), key);
}

bool Settings::HasKey(std::string_view key) {
    auto& s = S();
    return s.ints.count(key) || s.floats.count(key) || s.strings.count(key);
}

void Settings::DeleteKey(std::string_view key) {
    if (!HasKey(key)) return;
    EraseEverywhere(S(), key);
    Save();
}

void Settings::DeleteAll() {
    auto& s = S();
    s.ints.clear();
    s.floats.clear();
    s.strings.clear();
    Save();
}

bool Settings::Save() {
    auto& s = S();
    if (s.file.empty()) return true;
    std::string text, why;
    if (!Encode(s, text, why)) {
        Log::Error(fmt::format("{}: settings not written: {}", s.file.string(), why));
        return false;
    }
    return Write(s, text);
}

}  // namespace engine
