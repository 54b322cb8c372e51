// Stored settings (engine/runtime/Settings): any settings.json is loaded,
// or moved aside whole; what was loaded survives a save and a reload
// unchanged, and the saved file is never one the next start refuses.

#include <nlohmann/json.hpp>

#include "engine/runtime/Paths.h"
#include "engine/runtime/Settings.h"
#include "fuzz/FuzzSupport.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Every file of `dir` other than settings.json: the corrupt files moved aside.
std::vector<fs::path> Aside(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename() != "settings.json") out.push_back(e.path());
    return out;
}

struct Seen {
    std::vector<std::pair<std::string, int>> ints;
    std::vector<std::pair<std::string, float>> floats;
    std::vector<std::pair<std::string, std::string>> strings;
};

// The values the store holds now for the keys named in the document.
Seen Snapshot(const json& doc) {
    Seen seen;
    const auto keys = [&](const char* table, auto&& take) {
        if (!doc.contains(table) || !doc[table].is_object()) return;
        for (auto it = doc[table].begin(); it != doc[table].end(); ++it) take(it.key());
    };
    keys("ints", [&](const std::string& k) {
        if (engine::Settings::HasKey(k)) seen.ints.emplace_back(k, engine::Settings::GetInt(k, 0));
    });
    keys("floats", [&](const std::string& k) {
        if (engine::Settings::HasKey(k))
            seen.floats.emplace_back(k, engine::Settings::GetFloat(k, 0.0f));
    });
    keys("strings", [&](const std::string& k) {
        if (engine::Settings::HasKey(k))
            seen.strings.emplace_back(k, engine::Settings::GetString(k, ""));
    });
    return seen;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path dir = fuzz::FreshDir("settings");
    const std::string_view input = fuzz::AsText(data, size);
    fuzz::WriteBytes(dir / "settings.json", input);

    engine::Settings::Open(dir);
    const auto aside = Aside(dir);
    if (!aside.empty()) {
        // Refused whole: the old bytes are kept, not overwritten.
        fuzz::Check(aside.size() == 1 && !fs::exists(dir / "settings.json"),
                    "a refused file is not moved aside exactly once");
        std::string kept;
        fuzz::Check(engine::ReadFile(aside.front(), kept) && kept == input,
                    "the file moved aside does not hold the original bytes");
        engine::Settings::UseMemory();
        return 0;
    }

    const json doc = json::parse(input, nullptr, false);
    const Seen before = doc.is_object() ? Snapshot(doc) : Seen{};
    fuzz::Check(engine::Settings::Save(), "saving loaded settings failed");
    engine::Settings::Open(dir);
    fuzz::Check(Aside(dir).empty(), "the file the store wrote is refused on the next start");
    const Seen after = doc.is_object() ? Snapshot(doc) : Seen{};
    fuzz::Check(before.ints == after.ints, "an integer changed across save and reload");
    fuzz::Check(before.floats == after.floats, "a float changed across save and reload");
    fuzz::Check(before.strings == after.strings, "a string changed across save and reload");
    engine::Settings::UseMemory();
    return 0;
}
