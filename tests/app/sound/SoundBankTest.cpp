/*
 * Checks the sound bank reader from both sides: the shipped assets/sounds.json must load and
 * install as clips that match their definitions, and small faulty banks written to a temporary
 * file must be refused with a usable message. Two more tests hold docs/sounds.md to the reader's
 * own field table, one for missing fields and one for the defaults it shows. Installed clips are
 * shared static state of engine::Audio, so the test that installs them clears them when it is
 * done.
 */
#include "app/sound/SoundBank.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>

#include <nlohmann/json.hpp>

#include "app/sound/DuelSounds.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "support/FieldDocs.h"
#include "support/TestFolder.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// An absolute path built from the source folder given at compile time, so the tests do not depend
// on the working directory.
const std::string kBank = std::string(PAINTDUEL_SOURCE_DIR) + "/assets/sounds.json";

TEST(SoundBankTest, ShippedBankHasEverySoundTheGamePlaysWithinItsLevels) {
    std::vector<engine::SynthDef> sounds;
    std::string error;
    ASSERT_TRUE(LoadSoundBank(kBank, DuelSounds::SoundNames(), sounds, error)) << error;
    InstallSoundBank(sounds);
    for (const std::string& name : DuelSounds::SoundNames()) {
        SCOPED_TRACE(name);
        const engine::AudioClip* clip = engine::Audio::FindClip(name);
        ASSERT_NE(clip, nullptr);
        // The result is used without an end check because the load above was given the same names,
        // and it fails when one of them has no sound.
        auto def = std::find_if(sounds.begin(), sounds.end(),
                                [&](const engine::SynthDef& d) { return d.name == name; });
        // The peak may be off by two steps of a 16-bit sample (2/32768), the length by one sample
        // at 48 kHz.
        EXPECT_NEAR(clip->peak(), def->peak, 1.0f / 16384);
        EXPECT_NEAR(clip->length(), def->duration(), 1.0f / 48000);
        EXPECT_GT(clip->length(), 0.02f);
        EXPECT_LT(clip->length(), 1.6f) << "event sounds stay short";
    }
    engine::Audio::ClearClips();
}

TEST(SoundBankTest, BrokenBanksAreRefusedWithFileAndField) {
    // The process id keeps test processes running at the same time from overwriting each other's
    // file.
    const fs::path file =
        fs::temp_directory_path() / ("paintduel-sounds-" + std::to_string(::getpid()) + ".json");
    struct Case {
        const char* text;
        const char* expected;
    };
    // Each text is tried as a bank that must hold "pop". In the length case neither hold passes 5
    // seconds alone, but the second layer starts at 4.5 and holds 0.6, so the sound runs to at
    // least 5.1. The last text is not valid JSON and has no field to name, so its expected text is
    // just part of the file name.
    const Case cases[] = {
        {R"({"sounds": [{"name": "pop", "layers": [{"wave": "pulse"}]}]})",
         "sounds[0].layers[0].wave: expected sine, square, triangle, saw or noise"},
        {R"({"sounds": [{"name": "pop", "layers": [{"frequency": 5}]}]})",
         "sounds[0].layers[0].frequency"},
        {R"({"sounds": [{"name": "pop", "layers": [{"slideTo": 3}]}]})",
         "sounds[0].layers[0].slideTo"},
        {R"({"sounds": [{"name": "pop", "layers": [{"filter": {"type": "notch"}}]}]})",
         "sounds[0].layers[0].filter.type"},
        {R"({"sounds": [{"name": "pop", "layers": [{"tremolo": {"depth": 2}}]}]})",
         "sounds[0].layers[0].tremolo.depth"},
        {R"({"sounds": [{"name": "pop", "layers": [{"attack": 0, "release": 0}]}]})",
         "lasts no time"},
        {R"({"sounds": [{"name": "pop", "layers": [{"hold": 4.5}, {"delay": 4.5, "hold": 0.6}]}]})",
         "longer than 5 seconds"},
        {R"({"sounds": [{"name": "pop", "peak": 1.5, "layers": [{}]}]})", "sounds[0].peak"},
        {R"({"sounds": [{"name": "pop", "layers": []}]})", "at least one layer"},
        {R"({"sounds": [{"name": "pop", "layers": [{}]}, {"name": "pop", "layers": [{}]}]})",
         "named twice"},
        {R"({"sounds": [{"name": "pop", "layers": [{"volume": 1}]}]})", "volume"},
        {R"({"sounds": [{"name": "hop", "layers": [{}]}]})", "no sound named \"pop\""},
        {R"({"effects": []})", "effects"},
        {"[1, 2", "sounds-"},
    };
    for (const Case& c : cases) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the reader opens the file. Opening it again also drops the previous case's text.
        std::ofstream(file) << c.text;
        std::vector<engine::SynthDef> sounds;
        std::string error;
        EXPECT_FALSE(LoadSoundBank(file.string(), {"pop"}, sounds, error)) << c.text;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_NE(error.find(file.filename().string()), std::string::npos) << error;
        // A refused bank must hand over nothing, not even the sounds read before the fault, as in
        // the case where the second "pop" is the faulty one.
        EXPECT_TRUE(sounds.empty());
    }
    fs::remove(file);
}

// docs/sounds.md names every key of every table where the table's part of
// it stands.
TEST(SoundBankTest, EveryFieldIsDocumented) {
    const std::string docs = ReadSourceFile("docs/sounds.md");
    ASSERT_FALSE(docs.empty()) << "docs/sounds.md is missing";
    const std::vector<std::string> missing = Undocumented(SoundBankFields(), docs);
    // Joined into one message, so a single run shows all the gaps.
    std::string list;
    for (const std::string& m : missing) list += "\n  " + m;
    EXPECT_TRUE(missing.empty()) << "fields docs/sounds.md does not describe:" << list;
}

// A field left out takes its engine struct's default, so the default the
// docs show for it must read into the same bank as leaving it out.
TEST(SoundBankTest, DocumentedDefaultsAreTheEngineStructs) {
    TestFolder folder("sounds");
    const fs::path file = folder.path() / "sounds.json";
    // Takes a whole document through a real file and the real reader. The empty name list asks for
    // no particular sound, and nullopt stands for a refused bank.
    auto read = [&](const json& doc) -> std::optional<std::vector<engine::SynthDef>> {
        std::ofstream(file) << doc.dump();
        std::vector<engine::SynthDef> sounds;
        std::string error;
        if (!LoadSoundBank(file.string(), {}, sounds, error)) return std::nullopt;
        return sounds;
    };
    // The layer holds a tremolo and a filter object, so every table is
    // reached; all of them hold defaults only.
    const json base =
        json::parse(R"({"sounds": [{"name": "pop", "layers": [{"tremolo": {}, "filter": {}}]}]})");
    const auto defaults = read(base);
    ASSERT_TRUE(defaults && defaults->size() == 1);
    // Empty tremolo and filter objects must read the same as a layer that was never touched,
    // otherwise the comparisons below would start from a wrong base.
    EXPECT_EQ(defaults->at(0).layers.at(0), engine::SynthLayer{});
    const std::vector<std::string> wrong =
        MisstatedDefaults(SoundBankFields(), ReadSourceFile("docs/sounds.md"), base, read);
    std::string list;
    for (const std::string& w : wrong) list += "\n  " + w;
    EXPECT_TRUE(wrong.empty()) << "defaults docs/sounds.md shows that are not the reader's:"
                               << list;
}

}  // namespace
