#include "engine/runtime/Settings.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/runtime/AtomicFile.h"
#include "engine/runtime/JsonReader.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Paths.h"

namespace engine {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

using IntTable = std::map<std::string, int, std::less<>>;

struct Store {
    IntTable ints;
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

// The library's own serialiser, kept for the life of the program: `dump`
// makes one (its indentation text and output adapter) and a string for
// every call.
using Serializer = nlohmann::detail::serializer<json>;

// What writing the store reuses, so that changing a value that is stored
// already allocates nothing: the document as the file holds it, the text
// made from it, the bytes the file last received whole, and the file.
struct Output {
    json doc;          // mirrors S()
    std::string text;  // written by `serializer`
    std::string onDisk;
    bool onDiskKnown = false;  // `onDisk` is what the file holds
    Serializer serializer{nlohmann::detail::output_adapter<char>(text), ' '};
    std::optional<AtomicFile> file;  // empty: memory only
    // Entries made ahead for integer keys not stored yet (ReserveInt), one
    // for the store and one for the document each.
    struct Spare {
        IntTable::node_type store;
        json::object_t::node_type doc;
    };
    std::vector<Spare> spareInts;
    std::size_t spareRoom = 0;  // bytes their lines add to the text
};

Output& O() {
    static Output output;
    return output;
}

json Document(const Store& s) {
    json doc = {{"ints", json::object()}, {"floats", json::object()}, {"strings", json::object()}};
    for (auto& [k, v] : s.ints) doc["ints"][k] = v;
    for (auto& [k, v] : s.floats) doc["floats"][k] = v;
    for (auto& [k, v] : s.strings) doc["strings"][k] = v;
    return doc;
}

// Fills O().text with the file's text for `s`, whose document is `doc`;
// false (with the reason) when the reader would refuse it, so nothing is
// ever written that the next start cannot load.
bool Encode(const Store& s, const json& doc, std::string& why) {
    for (auto& [k, v] : s.floats)
        if (!std::isfinite(v)) {
            why = fmt::format("floats.{}: {} is not a finite number", k, v);
            return false;
        }
    // The top object, three tables with their keys, and a key and value
    // per entry: what the reader counts.
    const std::size_t values = 7 + 2 * (s.ints.size() + s.floats.size() + s.strings.size());
    if (values > Limits.maxValues) {
        why = fmt::format("more than {} values", Limits.maxValues);
        return false;
    }
    Output& o = O();
    try {
        o.text.clear();
        o.serializer.dump(doc, true, false, 2);
        o.text += '\n';
        // A file near the cap that loaded may grow when indented: then it is
        // written compact rather than refused.
        if (o.text.size() > Settings::MaxFileBytes) {
            o.text.clear();
            o.serializer.dump(doc, false, false, 0);
            o.text += '\n';
        }
    } catch (const json::exception&) {
        why = "a key or text is not valid UTF-8";
        return false;
    }
    if (o.text.size() > Settings::MaxFileBytes) {
        why = fmt::format("{} bytes, more than the {} a settings file may hold", o.text.size(),
                          Settings::MaxFileBytes);
        return false;
    }
    return true;
}

void Refused(std::string_view key, const std::string& why) {
    Log::Error(fmt::format("{}: \"{}\" not stored: {}", Name(S().file), key, why));
}

// Writes O().text unless the file holds those bytes already.
bool Write() {
    Output& o = O();
    if (!o.file) return true;
    if (o.onDiskKnown && o.text == o.onDisk) return true;
    if (!o.file->Write(o.text)) {
        // The old file is in place, or the new one is but may not survive a
        // crash: either way the next write goes to the disk again.
        o.onDiskKnown = false;
        Log::Error(fmt::format("{}: settings could not be written", o.file->path().string()));
        return false;
    }
    o.onDisk.swap(o.text);
    o.onDiskKnown = true;
    return true;
}

// Makes `next` the store and writes it, unless the file it gives would be
// refused: then the change is dropped (logged) and the store and file stay
// as they were.
void Commit(Store next, std::string_view key) {
    json doc = Document(next);
    std::string why;
    if (!Encode(next, doc, why)) {
        Refused(key, why);
        return;
    }
    S() = std::move(next);
    O().doc = std::move(doc);
    Write();
}

// A new value for a key that `table` holds already, changed in place in the
// store and the document; false when the key is not there (or holds
// another kind of value). A change the reader would refuse is undone.
template <class Table, class T>
bool ChangeInPlace(Table& table, std::string_view tableName, std::string_view key, T value) {
    const auto it = table.find(key);
    if (it == table.end()) return false;
    json& entry = *O().doc.find(tableName)->find(key);
    T old = std::exchange(it->second, std::move(value));
    entry = it->second;
    std::string why;
    if (!Encode(S(), O().doc, why)) {
        Refused(key, why);
        it->second = std::move(old);
        entry = it->second;
        return true;
    }
    Write();
    return true;
}

// A first value for an integer key that ReserveInt made room for, stored
// without copying the store; false when there is no room for `key` or
// another table holds it.
bool InsertReserved(std::string_view key, int value) {
    Output& o = O();
    const auto spare = std::find_if(o.spareInts.begin(), o.spareInts.end(),
                                    [&](const Output::Spare& x) { return x.store.key() == key; });
    if (spare == o.spareInts.end() || Settings::HasKey(key)) return false;
    json::object_t& docInts = o.doc.find("ints")->get_ref<json::object_t&>();
    spare->store.mapped() = value;
    spare->doc.mapped() = value;
    S().ints.insert(std::move(spare->store));
    docInts.insert(std::move(spare->doc));
    std::string why;
    if (!Encode(S(), o.doc, why)) {
        Refused(key, why);
        spare->store = S().ints.extract(S().ints.find(key));
        spare->doc = docInts.extract(docInts.find(key));
        return true;
    }
    o.spareInts.erase(spare);
    o.spareRoom -= key.size() + 32;
    Write();
    return true;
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

// Makes both text buffers hold a text of `bytes` grown by the reserved keys'
// lines and a few more values without growing.
void Room(std::size_t bytes) {
    Output& o = O();
    bytes += o.spareRoom + 1024;
    o.text.reserve(bytes);
    o.onDisk.reserve(bytes);
}

// Points the output at the store just opened (or at memory), whose file
// holds `fileText`: a file that holds what the store would write is not
// written again until a value changes.
void StartOutput(const std::string& fileText) {
    Output& o = O();
    o.doc = Document(S());
    o.file.reset();
    o.onDiskKnown = false;
    Room(fileText.size());
    if (S().file.empty()) return;
    o.file.emplace(S().file);
    o.file->Prepare();
    std::string why;
    if (!fileText.empty() && Encode(S(), o.doc, why) && o.text == fileText) {
        o.onDisk = fileText;
        o.onDiskKnown = true;
    }
}

}  // namespace

namespace {

// Why this run's settings are not written to the file; empty when they are.
std::string& NotSaved() {
    static std::string why;
    return why;
}

// Leaves an existing file that cannot be read as it is: writing would lose
// what it holds, so this run keeps its settings in memory (said once).
void KeepInMemory(Store& fresh, const std::string& why) {
    Log::Warning(why + "; it is left as it is and this run's settings are kept in memory only");
    NotSaved() = why;
    fresh.file.clear();
}

// Moves a file that does not parse aside, so the next write starts afresh;
// one that cannot be moved is kept as it is.
void MoveAside(Store& fresh, const std::string& why) {
    auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                     std::chrono::system_clock::now().time_since_epoch())
                     .count();
    fs::path aside = fresh.file;
    aside += ".corrupt-" + std::to_string(stamp);
    std::error_code ec;
    fs::rename(fresh.file, aside, ec);
    if (ec) {
        KeepInMemory(fresh, fmt::format("{}; it cannot be moved aside ({})", why, ec.message()));
        return;
    }
    // `why` begins with the file's name already.
    Log::Warning(fmt::format("{}; moved aside to {} and starting from defaults", why,
                             aside.filename().string()));
}

}  // namespace

void Settings::Open(const fs::path& dir) {
    Store fresh;
    fresh.file = dir / "settings.json";
    NotSaved().clear();
    const std::string name = fresh.file.string();
    std::string loadedText;  // the file's text, when it loaded
    std::error_code ec;
    // The entry itself, links not followed: a link that leads nowhere
    // readable (a loop, a folder that cannot be searched) is a file that
    // exists and cannot be read, not a missing one.
    const fs::file_status entry = fs::symlink_status(fresh.file, ec);
    if (entry.type() != fs::file_type::not_found) {
        std::string text, why;
        Store loaded;
        const fs::file_status target = fs::status(fresh.file, ec);
        const bool regular = !ec && target.type() == fs::file_type::regular;
        const std::uintmax_t size = regular ? fs::file_size(fresh.file, ec) : 0;
        if (ec) {
            KeepInMemory(fresh, fmt::format("{}: cannot be read ({})", name, ec.message()));
        } else if (!regular) {
            KeepInMemory(fresh, name + ": cannot be read (not a regular file)");
        } else if (size > MaxFileBytes) {
            MoveAside(fresh, fmt::format("{}: {} bytes, more than the {} a settings file may hold",
                                         name, size, MaxFileBytes));
        } else if (!ReadBoundedFile(fresh.file, name, MaxFileBytes, text, why)) {
            KeepInMemory(fresh, why);
        } else if (!Parse(text, name, loaded, why)) {
            MoveAside(fresh, why);
        } else {
            loaded.file = fresh.file;
            fresh = std::move(loaded);
            loadedText = std::move(text);
        }
    }
    S() = std::move(fresh);
    StartOutput(loadedText);
}

const std::string& Settings::NotSavedReason() {
    return NotSaved();
}

void Settings::UseMemory() {
    S() = Store{};
    NotSaved().clear();
    StartOutput({});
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
    if (ChangeInPlace(S().ints, "ints", key, value) || InsertReserved(key, value)) return;
    Store next = S();
    EraseEverywhere(next, key);
    next.ints[std::string(key)] = value;
    Commit(std::move(next), key);
}

void Settings::SetFloat(std::string_view key, float value) {
    if (ChangeInPlace(S().floats, "floats", key, value)) return;
    Store next = S();
    EraseEverywhere(next, key);
    next.floats[std::string(key)] = value;
    Commit(std::move(next), key);
}

void Settings::SetString(std::string_view key, std::string_view value) {
    if (ChangeInPlace(S().strings, "strings", key, std::string(value))) return;
    Store next = S();
    EraseEverywhere(next, key);
    next.strings[std::string(key)] = std::string(value);
    Commit(std::move(next), key);
}

void Settings::ReserveInt(std::string_view key) {
    Output& o = O();
    if (HasKey(key)) return;
    for (const Output::Spare& x : o.spareInts)
        if (x.store.key() == key) return;
    IntTable store;
    json::object_t doc;
    store.emplace(key, 0);
    doc.emplace(key, 0);
    o.spareInts.push_back({store.extract(store.begin()), doc.extract(doc.begin())});
    // The entry's line in the text: indentation, the key quoted, a number.
    o.spareRoom += key.size() + 32;
    Room(std::max(o.text.size(), o.onDisk.size()));
}

bool Settings::HasKey(std::string_view key) {
    auto& s = S();
    return s.ints.count(key) || s.floats.count(key) || s.strings.count(key);
}

void Settings::DeleteKey(std::string_view key) {
    if (!HasKey(key)) return;
    EraseEverywhere(S(), key);
    O().doc = Document(S());
    Save();
}

void Settings::DeleteAll() {
    auto& s = S();
    s.ints.clear();
    s.floats.clear();
    s.strings.clear();
    O().doc = Document(s);
    Save();
}

bool Settings::Save() {
    auto& s = S();
    if (s.file.empty()) return true;
    std::string why;
    if (!Encode(s, O().doc, why)) {
        Log::Error(fmt::format("{}: settings not written: {}", s.file.string(), why));
        return false;
    }
    return Write();
}

}  // namespace engine
