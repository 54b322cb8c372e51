#include "app/sound/SoundBank.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>

#include <nlohmann/json.hpp>

#include "app/sound/DuelSounds.h"
#include "core/FieldTable.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "support/FieldDocs.h"
#include "support/TestFolder.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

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
        auto def = std::find_if(sounds.begin(), sounds.end(),
                                [&](const engine::SynthDef& d) { return d.name == name; });
        EXPECT_NEAR(clip->peak(), def->peak, 1.0f / 16384);
        EXPECT_NEAR(clip->length(), def->duration(), 1.0f / 48000);
        EXPECT_GT(clip->length(), 0.02f);
        EXPECT_LT(clip->length(), 1.6f) << "event sounds stay short";
    }
    engine::Audio::ClearClips();
}

TEST(SoundBankTest, BrokenBanksAreRefusedWithFileAndField) {
    const fs::path file =
        fs::temp_directory_path() / ("paintduel-sounds-" + std::to_string(::getpid()) + ".json");
    struct Case {
        const char* text;
        const char* expected;
    };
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
        std::ofstream(file) << c.text;
        std::vector<engine::SynthDef> sounds;
        std::string error;
        EXPECT_FALSE(LoadSoundBank(file.string(), {"pop"}, sounds, error)) << c.text;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_NE(error.find(file.filename().string()), std::string::npos) << error;
        EXPECT_TRUE(sounds.empty());
    }
    fs::remove(file);
}

// docs/sounds.md names every key of every table where the table's part of
// it stands.
TEST(SoundBankTest, EveryFieldIsDocumented) {
    const std::string docs = ReadSourceFile("docs/sounds.md");
    ASSERT_FALSE(docs.empty()) << "docs/sounds.md is missing";
    std::set<const FieldTableBase*> seen;
    std::vector<std::string> missing;
    Undocumented(SoundBankFields(), "", docs, seen, missing);
    std::string list;
    for (const std::string& m : missing) list += "\n  " + m;
    EXPECT_TRUE(missing.empty()) << "fields docs/sounds.md does not describe:" << list;
}

// A field left out takes its engine struct's default, so the default the
// docs show for it must read into the same sound as leaving it out: each
// optional field of each table is written with its documented default into
// a minimal bank and loaded against the bank without it.
class DocumentedDefaults : public ::testing::Test {
protected:
    bool Load(const json& doc, std::vector<engine::SynthDef>& sounds, std::string& error) {
        std::ofstream(file) << doc.dump();
        return LoadSoundBank(file.string(), {}, sounds, error);
    }

    // Checks the rows of `table`, whose object stands at `at` in kBase.
    void Walk(const FieldTableBase& table, const json::json_pointer& at) {
        const std::string part = DocPart(docs, table.docAnchor());
        for (const FieldInfo& f : table.Info()) {
            json::json_pointer field = at / f.key;
            if (f.nested) {
                if (kBase.contains(field) && kBase[field].is_array()) field /= 0;
                Walk(*f.nested, field);
                continue;
            }
            if (f.required) continue;
            const std::optional<std::string> shown = DocumentedDefault(part, f.key);
            if (!shown) {
                wrong.push_back(field.to_string() + ": no default shown");
                continue;
            }
            json doc = kBase;
            doc[field] = json::accept(*shown) ? json::parse(*shown) : json(*shown);
            std::vector<engine::SynthDef> sounds;
            std::string error;
            if (!Load(doc, sounds, error) || sounds != baseline)
                wrong.push_back(field.to_string() + ": " + *shown + " " + error);
        }
    }

    // Every table below the file is reached: the layer holds a tremolo and
    // a filter object, both of defaults only.
    const json kBase =
        json::parse(R"({"sounds": [{"name": "pop", "layers": [{"tremolo": {}, "filter": {}}]}]})");
    TestFolder folder{"sounds"};
    const fs::path file = folder.path() / "sounds.json";
    const std::string docs = ReadSourceFile("docs/sounds.md");
    std::vector<engine::SynthDef> baseline;
    std::vector<std::string> wrong;
};

TEST_F(DocumentedDefaults, AreTheEngineStructsDefaults) {
    std::string error;
    ASSERT_TRUE(Load(kBase, baseline, error)) << error;
    ASSERT_EQ(baseline.size(), 1u);
    EXPECT_EQ(baseline[0].layers.at(0), engine::SynthLayer{}) << "an empty layer is the default";
    Walk(SoundBankFields(), json::json_pointer());
    std::string list;
    for (const std::string& w : wrong) list += "\n  " + w;
    EXPECT_TRUE(wrong.empty()) << "defaults docs/sounds.md shows that are not the reader's:"
                               << list;
}

}  // namespace
