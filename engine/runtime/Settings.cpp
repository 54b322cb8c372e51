#include "engine/runtime/Settings.h"

#include <chrono>
#include <cmath>
#include <map>

#include <nlohmann/json.hpp>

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

void EraseEverywhere(std::string_view key) {
    auto& s = S();
    if (auto it = s.ints.find(key); it != s.ints.end()) s.ints.erase(it);
    if (auto it = s.floats.find(key); it != s.floats.end()) s.floats.erase(it);
    if (auto it = s.strings.find(key); it != s.strings.end()) s.strings.erase(it);
}

// Reads the three tables; false (with a reason) when the document is not a
// settings document.
bool Parse(const std::string& text, Store& out, std::string& why) {
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        why = "not valid JSON";
        return false;
    }
    if (!doc.is_object()) {
        why = "top level is not an object";
        return false;
    }
    auto table = [&](const char* name, auto&& take) {
        if (!doc.contains(name)) return true;
        const json& t = doc[name];
        if (!t.is_object()) {
            why = std::string(name) + ": expected an object";
            return false;
        }
        for (auto it = t.begin(); it != t.end(); ++it) {
            if (!take(it.key(), it.value())) {
                why = std::string(name) + "." + it.key() + ": wrong type";
                return false;
            }
        }
        return true;
    };
    return table("ints",
                 [&](const std::string& k, const json& v) {
                     if (!v.is_number_integer()) return false;
                     out.ints[k] = v.get<int>();
                     return true;
                 }) &&
           table("floats",
                 [&](const std::string& k, const json& v) {
                     if (!v.is_number()) return false;
                     out.floats[k] = v.get<float>();
                     return true;
                 }) &&
           table("strings", [&](const std::string& k, const json& v) {
               if (!v.is_string()) return false;
               out.strings[k] = v.get<std::string>();
               return true;
           });
}

}  // namespace

void Settings::Open(const fs::path& dir) {
    Store fresh;
    fresh.file = dir / "settings.json";
    std::error_code ec;
    if (fs::exists(fresh.file, ec)) {
        std::string text, why;
        Store loaded;
        if (!ReadFile(fresh.file, text)) {
            Log::Warning(
                fmt::format("{}: cannot be read; using default settings", fresh.file.string()));
        } else if (!Parse(text, loaded, why)) {
            auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
            fs::path aside = fresh.file;
            aside += ".corrupt-" + std::to_string(stamp);
            fs::rename(fresh.file, aside, ec);
            Log::Warning(fmt::format("{}: {}; moved aside to {} and starting from defaults",
                                     fresh.file.string(), why, aside.filename().string()));
        } else {
            loaded.file = fresh.file;
            fresh = std::move(loaded);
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
    EraseEverywhere(key);
    S().ints[std::string(key)] = value;
    Save();
}

void Settings::SetFloat(std::string_view key, float value) {
    EraseEverywhere(key);
    S().floats[std::string(key)] = std::isfinite(value) ? value : 0.0f;
    Save();
}

void Settings::SetString(std::string_view key, std::string_view value) {
    EraseEverywhere(key);
    S().strings[std::string(key)] = std::string(value);
    Save();
}

bool Settings::HasKey(std::string_view key) {
    auto& s = S();
    return s.ints.count(key) || s.floats.count(key) || s.strings.count(key);
}

void Settings::DeleteKey(std::string_view key) {
    if (!HasKey(key)) return;
    EraseEverywhere(key);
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
    json doc = {{"ints", json::object()}, {"floats", json::object()}, {"strings", json::object()}};
    for (auto& [k, v] : s.ints) doc["ints"][k] = v;
    for (auto& [k, v] : s.floats) doc["floats"][k] = v;
    for (auto& [k, v] : s.strings) doc["strings"][k] = v;
    if (!WriteFileAtomic(s.file, doc.dump(2) + "\n")) {
        Log::Error(fmt::format("{}: settings could not be written", s.file.string()));
        return false;
    }
    return true;
}

}  // namespace engine
