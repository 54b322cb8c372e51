/*
 * Reads JSON through tables of field rows and checks the values, the error text and the report on
 * outdated struct defaults. One small table serves twice inside a larger one, as a nested object
 * with its own path and as a group whose keys sit among the owner's. Reading goes from unknown
 * keys over the rows to the table's own check, and the first problem decides the message.
 */
#include "core/FieldTable.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {

struct Inner {
    float scale = 0.0f;
    float fade = 0.5f;  // optional
};

struct Outer {
    int count = 0;
    Inner inner;
    Inner grouped;  // its keys sit in Outer's object
};

// Defined before the tables that refer to it, as objects in one source file are initialised in the
// order they are written. Above excludes its lower bound, so a scale of 0 is refused.
const FieldTable<Inner> kInner{"inner",
                               {
                                   field::Above("scale", &Inner::scale, 0.0f, 10.0f, ""),
                                   field::Float("fade", &Inner::fade, 0.0f, 1.0f, "").Optional(),
                               }};

// Outer's count must stay below ten times the inner scale.
const FieldTable<Outer> kOuter{"outer",
                               {
                                   field::Int("count", &Outer::count, 0, 100, ""),
                                   field::Object("inner", &Outer::inner, kInner, ""),
                                   field::Group(&Outer::grouped, kInner),
                               },
                               [](AssetReader& r, Outer& o) {
                                   // With an inner scale of 1 a count of 9 passes and 10 fails.
                                   if (o.count >= 10 * o.inner.scale)
                                       r.Fail("count", "expected below ten times inner.scale");
                               }};

std::string Read(const char* text, Outer& out) {
    // Throws on malformed JSON, so the texts must be well formed and may only be wrong in content.
    const json doc = json::parse(text);
    AssetReader r("t.json", doc);
    kOuter.Read(r, out);
    // An empty string means that the read succeeded.
    return r.error();
}

TEST(FieldTableTest, ReadsRowsAndRefusesWithTheReadersMessages) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Paths in the messages show where a key sits: the nested object's scale is inner.scale, while
    // the group's is plain scale.
    const Case cases[] = {
        {R"({"count": 3, "inner": {"scale": 1, "fade": 0.25}, "scale": 2})", ""},
        // Unknown keys first, also over missing ones; a group's keys are
        // the owner's.
        {R"({"count": 3, "extra": 1})",
         "t.json: extra: unknown field (expected \"count\", \"inner\", \"scale\" or \"fade\")"},
        {R"({"count": 3, "scale": 2})", "t.json: inner: missing field"},
        {R"({"count": 3, "inner": {"scale": 1}})", "t.json: scale: missing field"},
        {R"({"count": 3, "inner": {}, "scale": 2})", "t.json: inner.scale: missing field"},
        {R"({"count": 3, "inner": {"scale": 0}, "scale": 2})",
         "t.json: inner.scale: expected a number above 0"},
        {R"({"count": "3", "inner": {"scale": 1}, "scale": 2})",
         "t.json: count: expected a whole number"},
        // The table's own check runs once the rows read well.
        {R"({"count": 30, "inner": {"scale": 1}, "scale": 2})",
         "t.json: count: expected below ten times inner.scale"},
    };
    for (const Case& c : cases) {
        Outer out;
        EXPECT_EQ(Read(c.text, out), c.error) << c.text;
    }
    // A fresh target, since the cases above check the messages only; the two scales differ so that
    // a mix-up would show.
    Outer out;
    ASSERT_EQ(Read(cases[0].text, out), "");
    EXPECT_EQ(out.count, 3);
    EXPECT_EQ(out.inner.scale, 1.0f);
    EXPECT_EQ(out.inner.fade, 0.25f);
    EXPECT_EQ(out.grouped.scale, 2.0f);
}

// A left-out optional field takes the struct's default, not whatever the
// target held before.
TEST(FieldTableTest, LeftOutOptionalFieldTakesTheStructDefault) {
    Outer out;
    // Values that neither the file nor the struct contains, so one that survives the read is easy
    // to spot.
    out.inner.fade = 0.9f;
    out.grouped.fade = 0.8f;
    ASSERT_EQ(Read(R"({"count": 1, "inner": {"scale": 1}, "scale": 1, "fade": 0.1})", out), "");
    EXPECT_EQ(out.inner.fade, 0.5f);
    EXPECT_EQ(out.grouped.fade, 0.1f);
}

struct StaleOwner {
    int count = 7;                      // required, neither empty nor the file's
    Inner inner{0.0f, 0.75f};           // overrides the optional default
    Inner grouped{4.0f, Inner{}.fade};  // required value equal to the file's
};

const FieldTable<StaleOwner> kStale{"stale",
                                    {
                                        field::Int("count", &StaleOwner::count, 0, 100, ""),
                                        field::Object("inner", &StaleOwner::inner, kInner, ""),
                                        field::Group(&StaleOwner::grouped, kInner),
                                    }};

TEST(FieldTableTest, StaleDefaultsNamesDefaultsThatAreNotTheFilesOrNone) {
    // The fade is left out at both places, so both load as 0.5 from Inner itself and not from the
    // owner's 0.75.
    const json doc = json::parse(R"({"count": 3, "inner": {"scale": 1}, "scale": 4})");
    AssetReader r("t.json", doc);
    StaleOwner loaded;
    kStale.Read(r, loaded);
    ASSERT_TRUE(r.ok()) << r.error();
    std::vector<std::string> stale;
    kStale.StaleDefaults(StaleOwner{}, loaded, "top", stale);
    // A required default may be empty or equal to the file's value: inner.scale is 0 and
    // grouped.scale is 4, so neither is listed. The count of 7 is neither 0 nor 3, and the inner
    // fade of 0.75 differs from the loaded 0.5. Names carry the given prefix and follow the order
    // of the rows.
    EXPECT_EQ(stale, (std::vector<std::string>{"top.count", "top.inner.fade"}));
}

}  // namespace
