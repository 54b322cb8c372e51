#include "app/arena/ArenaConfig.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/FieldDocs.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The fields a file may leave out (a burst's cone angle, emitter radius and
// emitter duration); docs/assets.md gives their defaults.
bool HasDefault(const std::string& path) {
    for (const char* burst : {"base.baseHit", "stickman.contact", "stickman.spark", "ball.landing",
                              "paint.splashBall.splash"})
        for (const char* key : {".angle", ".radius", ".emitterDuration"})
            if (path == std::string(burst) + key) return true;
    return false;
}

// Every object field of the shipped file, as a JSON pointer and as the
// path the reader names in its messages ("hazards[0].tag").
struct Field {
    std::string pointer;
    std::string path;
    std::string key;
};

std::vector<Field> Fields(const json& doc) {
    std::vector<Field> out;
    std::function<void(const json&, const std::string&, const std::string&)> walk =
        [&](const json& node, const std::string& pointer, const std::string& path) {
            if (node.is_object()) {
                for (auto it = node.begin(); it != node.end(); ++it) {
                    const std::string p = path.empty() ? it.key() : path + "." + it.key();
                    out.push_back({pointer + "/" + it.key(), p, it.key()});
                    walk(it.value(), pointer + "/" + it.key(), p);
                }
            } else if (node.is_array()) {
                for (std::size_t i = 0; i < node.size(); ++i)
                    walk(node[i], pointer + "/" + std::to_string(i),
                         path + "[" + std::to_string(i) + "]");
            }
        };
    walk(doc, "", "");
    return out;
}

class ArenaConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::ifstream in(std::string(PAINTDUEL_SOURCE_DIR) + "/assets/arena.json");
        shipped = json::parse(in);
        file = fs::temp_directory_path() /
               ("paintduel-arena-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".json");
    }
    void TearDown() override { fs::remove(file); }

    // Loads `doc` written to a temporary file; the error when it is refused.
    bool Load(const json& doc, ArenaConfig& out, std::string& error) const {
        std::ofstream(file) << doc.dump(2);
        return LoadArenaConfig(file.string(), out, error);
    }

    json shipped;
    fs::path file;
};

// A designer's edit that drops a value is refused, naming the value, for
// every field of the file except the few with a documented default.
TEST_F(ArenaConfigTest, EveryFieldWithoutADefaultIsRequired) {
    int refused = 0;
    for (const Field& f : Fields(shipped)) {
        json doc = shipped;
        const json::json_pointer at(f.pointer);
        doc[at.parent_pointer()].erase(at.back());
        ArenaConfig cfg;
        std::string error;
        const bool loaded = Load(doc, cfg, error);
        if (HasDefault(f.path)) {
            EXPECT_TRUE(loaded) << f.path << ": " << error;
            continue;
        }
        ++refused;
        EXPECT_FALSE(loaded) << f.path << " was left out and the file still loaded";
        EXPECT_NE(error.find(f.path + ": missing field"), std::string::npos)
            << "without " << f.path << ": " << error;
    }
    EXPECT_GT(refused, 200);
}

TEST_F(ArenaConfigTest, DefaultedBurstFieldsTakeTheirDocumentedValues) {
    json doc = shipped;
    doc["ball"]["landing"].erase("angle");
    doc["ball"]["landing"].erase("radius");
    doc["ball"]["landing"]["emitterDuration"] = 3.0;
    doc["stickman"]["spark"].erase("emitterDuration");
    ArenaConfig cfg;
    std::string error;
    ASSERT_TRUE(Load(doc, cfg, error)) << error;
    EXPECT_FLOAT_EQ(cfg.ball.landing.angle, 35.0f);
    EXPECT_FLOAT_EQ(cfg.ball.landing.radius, 0.15f);
    EXPECT_FLOAT_EQ(cfg.ball.landing.emitterDuration, 3.0f);
    EXPECT_FLOAT_EQ(cfg.stickman.spark.emitterDuration, 0.2f);
}

TEST_F(ArenaConfigTest, CurveKeysTakeFlatTangentsUnlessGiven) {
    json doc = shipped;
    doc["paint"]["jumpEase"] = json::parse(
        R"([{"time": 0, "value": 0, "outTangent": 2}, {"time": 0.5, "value": 0.8},
            {"time": 1, "value": 1, "inTangent": -1}])");
    ArenaConfig cfg;
    std::string error;
    ASSERT_TRUE(Load(doc, cfg, error)) << error;
    const auto& keys = cfg.paint.jumpEase.keys();
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_FLOAT_EQ(keys[0].outTangent, 2.0f);
    EXPECT_FLOAT_EQ(keys[1].value, 0.8f);
    EXPECT_FLOAT_EQ(keys[1].inTangent, 0.0f);
    EXPECT_FLOAT_EQ(keys[1].outTangent, 0.0f);
    EXPECT_FLOAT_EQ(keys[2].inTangent, -1.0f);
}

TEST_F(ArenaConfigTest, WrongValuesAreRefusedWithTheirPath) {
    struct Case {
        const char* pointer;
        json value;
        const char* expected;
    };
    const Case cases[] = {
        {"/ball/landing/shape", "Cube", "ball.landing.shape: expected \"Sphere\" or \"Cone\""},
        {"/stickman/contact/count", -1, "stickman.contact.count"},
        {"/paint/splatVariants", 5, "paint.splatVariants"},
        {"/gates/kinds", json::array(), "gates.kinds: expected at least one gate kind"},
        {"/gates/kinds/0/amount", 1, "gates.kinds[0].amount"},
        {"/base/colliderSize", {3.2, 0.0, 1.6}, "base.colliderSize: expected every component > 0"},
        {"/ui/tapTitle/fontSize", 0, "ui.tapTitle.fontSize"},
        {"/ui/tutorialWide/padding", 240.0,
         "ui.tutorialWide.padding: expected less than half the width"},
        {"/confetti/emitters/1/color", "pink", "confetti.emitters[1].color: expected a colour"},
        {"/camera/lookAt", {0.0, 18.0, -15.2}, "camera.lookAt: expected a point away"},
        {"/camera/tall/aspect", 0.75,
         "camera.tall.aspect: expected a shape narrower than referenceAspect"},
        {"/camera/tall/pitch", 90.0, "camera.tall.pitch"},
        {"/camera/tall",
         {{"aspect", 0.46},
          {"pitch", 78.0},
          {"fieldOfView", 20.0},
          {"clearTop", 0.44},
          {"clearBottom", 0.44}},
         "camera.tall.clearBottom: expected clearTop + clearBottom + fitMargin <= 0.9"},
        {"/hazardLook/coilWidth", 1.5, "hazardLook.coilWidth"},
        {"/settings/rows/volume", 2100.0, "settings.rows.volume"},
        {"/settings/switchState/fontSize", 0, "settings.switchState.fontSize"},
        {"/settings/rows/music", 0.0, "settings.rows.music: unknown field"},
        {"/debug/close/anchor", {0.5, 1.5}, "debug.close.anchor: expected each component within"},
        {"/feel/baseHit/flashWidth", 0, "feel.baseHit.flashWidth"},
        {"/feel/ready/popScale", 0.8, "feel.ready.popScale"},
        {"/feel/notYet/shakeDuration", 0, "feel.notYet.shakeDuration"},
        {"/paint/jumpEase", json::array({{{"time", 0.0}, {"value", 0.0}}}),
         "paint.jumpEase: expected at least two keys"},
        {"/paint/jumpEase/1/time", 0.0,
         "paint.jumpEase[1].time: expected a time after the previous key's"},
        {"/paint/jumpEase/1/time", 1.5, "paint.jumpEase[1].time"},
        {"/paint/jumpEase/0/slope", 1.0, "paint.jumpEase[0].slope: unknown field"},
    };
    for (const Case& c : cases) {
        json doc = shipped;
        doc[json::json_pointer(c.pointer)] = c.value;
        ArenaConfig cfg;
        std::string error;
        EXPECT_FALSE(Load(doc, cfg, error)) << c.pointer;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.pointer << ": " << error;
    }
}

// Each kind of bad input, in a few sections, refused with its whole line:
// the file, the field path and what was expected.
TEST_F(ArenaConfigTest, BadInputsAreRefusedWithOneLineNamingFileAndField) {
    struct Case {
        const char* pointer;
        std::optional<json> value;  // none: the field is left out
        const char* message;        // after "<file>: "
    };
    const Case cases[] = {
        {"/camera/zoom", 1.5,
         "camera.zoom: unknown field (expected \"position\", \"lookAt\", \"fieldOfView\", "
         "\"referenceAspect\", \"fitMargin\", \"tall\", \"background\" or \"lightAngles\")"},
        // The computer's keys include those of its adaptive settings.
        {"/ai/inputSensitivity", 0.01,
         "ai.inputSensitivity: unknown field (expected \"base\", \"color\", \"cooldown\", "
         "\"cooldownEase\", \"defaultAim\", \"zLimits\", \"screenLimits\", \"aimInterval\", "
         "\"levelBorders\", \"adaptiveStep\" or \"adaptiveFloor\")"},
        {"/arena/apronMargin", json::array({-1.0, 0.0}),
         "arena.apronMargin: expected margins >= 0"},
        {"/feel/squash/wobbles", std::nullopt, "feel.squash.wobbles: missing field"},
        {"/gizmos", std::nullopt, "gizmos: missing field"},
        {"/gates/placementTries", 0, "gates.placementTries: expected a whole number >= 1"},
        {"/shared/magnitudes", json::array({-1.0, 4.0}), "shared.magnitudes: expected min >= 0"},
        {"/arena/width", "wide", "arena.width: expected a number"},
        {"/camera/tall", 3, "camera.tall: expected an object"},
        {"/hazards", json::object(), "hazards: expected a list"},
        {"/ui/ink", 5, "ui.ink: expected a colour \"#RRGGBB\" or \"#RRGGBBAA\""},
        {"/hazards/0/tag", "Mud",
         "hazards[0].tag: expected \"Water\", \"Lava\" or \"Electric\", got \"Mud\""},
    };
    for (const Case& c : cases) {
        json doc = shipped;
        const json::json_pointer at(c.pointer);
        if (c.value)
            doc[at] = *c.value;
        else
            doc[at.parent_pointer()].erase(at.back());
        ArenaConfig cfg;
        std::string error;
        EXPECT_FALSE(Load(doc, cfg, error)) << c.pointer;
        EXPECT_EQ(error, file.string() + ": " + c.message) << c.pointer;
    }
}

// Adds to `wrong` each optional field of `table` and of the tables below it
// whose row in its part of `docs` does not show the struct's default.
void MisstatedDefaults(const FieldTableBase& table, const std::string& path,
                       const std::string& docs, std::set<const FieldTableBase*>& seen,
                       std::vector<std::string>& wrong) {
    if (!seen.insert(&table).second) return;
    const std::string part = DocPart(docs, table.docAnchor());
    for (const FieldInfo& f : table.Info()) {
        if (f.nested)
            MisstatedDefaults(*f.nested, *f.key ? path + (path.empty() ? "" : ".") + f.key : path,
                              docs, seen, wrong);
        if (f.required || !*f.key) continue;
        const std::string shown = DocumentedDefault(part, f.key).value_or("");
        if (shown != f.shownDefault)
            wrong.push_back(path + "." + f.key + " (default " + f.shownDefault + ", docs \"" +
                            shown + "\")");
    }
}

// docs/assets.md describes every field of every table where the table's
// part of it stands, so the reference cannot fall behind the reader.
TEST_F(ArenaConfigTest, EveryFieldIsDocumented) {
    const std::string docs = ReadSourceFile("docs/assets.md");
    ASSERT_FALSE(docs.empty()) << "docs/assets.md is missing";
    std::vector<std::string> missing = Undocumented(ArenaConfigFields(), docs);
    std::set<const FieldTableBase*> seen;
    MisstatedDefaults(ArenaConfigFields(), "", docs, seen, missing);
    std::string list;
    for (const std::string& m : missing) list += "\n  " + m;
    EXPECT_TRUE(missing.empty())
        << "fields docs/assets.md does not describe, or whose default it misstates:" << list;
}

// A struct's member initializer is the default a reader of the struct
// sees: for a field the file must give it holds the shipped value or none,
// for an optional one it is the one place the default is written (no owner
// gives another).
TEST_F(ArenaConfigTest, StructDefaultsAreTheShippedValuesOrNone) {
    ArenaConfig loaded;
    std::string error;
    ASSERT_TRUE(Load(shipped, loaded, error)) << error;
    std::vector<std::string> stale;
    // A default-made config of static storage: GCC 12 at -O2 takes a
    // temporary's strings for maybe uninitialized (a false positive, the
    // warning the table's rows avoid the same way).
    static const ArenaConfig defaults;
    ArenaConfigFields().StaleDefaults(defaults, loaded, "", stale);
    std::string list;
    for (const std::string& s : stale) list += "\n  " + s;
    EXPECT_TRUE(stale.empty()) << "struct defaults that are not the shipped values:" << list;
}

}  // namespace
