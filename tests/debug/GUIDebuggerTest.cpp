/*
 * Tests the on-screen value watcher: adding and removing rows, opening it with its corner button,
 * the text each kind of row shows, and the settings it reads from an asset. The fixture points the
 * assets folder at the game's own files or at a temporary one, then clicks the button through
 * simulated frames. Value functions count their own calls, which shows when the watcher fetches.
 * The parser tests need no scene and check error texts, defaults and the agreement with the
 * documentation.
 */
#include "debug/GUIDebugger.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <tuple>

#include "engine/platform/Input.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Paths.h"
#include "engine/runtime/Scene.h"
#include "engine/ui/UiSystem.h"
#include "support/FieldDocs.h"

namespace {

namespace fs = std::filesystem;

// Runs the game's settings asset unless a test writes its own into a
// temporary assets folder.
class AssetsDir {
public:
    AssetsDir() : saved_(engine::Paths::AssetsDir()) {
        engine::Paths::SetAssetsDir(fs::path(PAINTDUEL_SOURCE_DIR) / "assets");
    }
    // The previous folder is put back before the temporary one is deleted, so the global path
    // never names a folder that has gone.
    ~AssetsDir() {
        engine::Paths::SetAssetsDir(saved_);
        if (!temp_.empty()) fs::remove_all(temp_);
    }
    // A null text leaves the folder empty, which is how a test gets a missing settings file.
    void UseOwn(const std::string* settingsText) {
        // The process id in the name keeps test processes running side by side apart. Anything
        // left by an earlier process with the same id is removed first.
        temp_ = fs::temp_directory_path() / ("paintduel-guidebug-" + std::to_string(::getpid()));
        fs::remove_all(temp_);
        fs::create_directories(temp_);
        if (settingsText) std::ofstream(temp_ / "GUIDebugSettings.json") << *settingsText;
        engine::Paths::SetAssetsDir(temp_);
    }

private:
    fs::path saved_;
    fs::path temp_;
};

// A 768 x 1024 screen with the UI system (which runs the debug GUI passes).
class GUIDebuggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetTerminalEnabled(false);
        engine::Input::Reset();
        engine::Input::SetScreenSize({768, 1024});
        engine::UiSystem::Ensure(scene);
    }
    void TearDown() override { engine::Input::Reset(); }

    // A test that wants its own settings has to switch the assets folder before its first call
    // here, since a missing file is already reported by the time this returns.
    GUIDebugger& Debugger() { return GUIDebugger::Instance(); }
    void Frame() { scene.Frame(1.0f / 60.0f); }
    // A press and release on the toggle button (centre at (736, 992) in
    // bottom-left pixels), after a pass that lays the button out, and the
    // frame in which the click is reported.
    void ClickToggle() {
        Frame();
        engine::Input::PushPointerDown({736, 992});
        Frame();
        engine::Input::PushPointerUp({736, 992});
        Frame();
        Frame();
    }

    // Declared before the scene and so destroyed after it: the assets folder stays in place until
    // the scene is gone.
    AssetsDir assets;
    engine::Scene scene;
};

TEST_F(GUIDebuggerTest, IndicesRiseByOneAndAreNeverReused) {
    GUIDebugger& d = Debugger();
    int a = -1, b = -1, c = -1, e = -1;
    EXPECT_TRUE(d.AddInt(
        "a", [] { return 1; }, a));
    EXPECT_TRUE(d.AddString(
        "b", [] { return std::string("x"); }, b));
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    d.Remove(0);
    d.Remove(7);  // unknown: nothing happens
    EXPECT_TRUE(d.AddBool(
        "c", [] { return true; }, c));
    // Row 0 is gone, but its number is not handed out again, so an index kept by a caller cannot
    // come to mean another row.
    EXPECT_EQ(c, 2);
    EXPECT_EQ(d.rowCount(), 2);

    ClickToggle();
    ASSERT_TRUE(d.isOpened());
    // Clearing removes the rows and closes the watcher but does not restart the numbering: the
    // next row gets 3.
    d.Clear();
    EXPECT_FALSE(d.isOpened());
    EXPECT_EQ(d.rowCount(), 0);
    EXPECT_TRUE(d.AddFloat(
        "e", [] { return 1.0f; }, e));
    EXPECT_EQ(e, 3);
    ClickToggle();  // the next click opens it again
    EXPECT_TRUE(d.isOpened());
}

TEST_F(GUIDebuggerTest, ValuesAreFetchedOncePerRowPerPassOnlyWhileOpen) {
    GUIDebugger& d = Debugger();
    int first = 0, second = 0, index = -1;
    d.AddInt(
        "first", [&] { return ++first; }, index);
    d.AddVector3(
        "second", [&] { return engine::Vec3(++second); }, index);
    for (int i = 0; i < 5; ++i) Frame();
    // Five frames with the watcher closed must not call either function, so a costly value costs
    // nothing until it is looked at.
    EXPECT_EQ(first + second, 0);

    ClickToggle();
    ASSERT_TRUE(d.isOpened());
    // The frames inside ClickToggle may already have drawn the open watcher, so the count at this
    // point is the baseline. Four more frames must then add exactly four calls to each row.
    const int atOpen = first;
    EXPECT_EQ(second, atOpen);
    for (int i = 0; i < 4; ++i) Frame();
    EXPECT_EQ(first, atOpen + 4);
    EXPECT_EQ(second, atOpen + 4);

    ClickToggle();
    ASSERT_FALSE(d.isOpened());
    const int atClose = first;
    for (int i = 0; i < 4; ++i) Frame();
    EXPECT_EQ(first, atClose);
}

TEST_F(GUIDebuggerTest, AValueFunctionMayRemoveRows) {
    GUIDebugger& d = Debugger();
    int self = -1, other = -1, calls = 0;
    // The function captures self by reference. AddInt fills it in before the first pass calls the
    // function, so the row can remove itself by its real index.
    d.AddInt(
        "self",
        [&] {
            ++calls;
            // Both removals happen while the rows are being drawn, one for the row in progress and
            // one for a row added after it. The pass has to survive its list changing underneath
            // it.
            GUIDebugger::Instance().Remove(self);
            GUIDebugger::Instance().Remove(other);
            return 0;
        },
        self);
    d.AddInt(
        "other", [] { return 0; }, other);
    ClickToggle();
    Frame();
    // More frames follow the first fetch, so a count of one shows that the removed row is not
    // asked again.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(d.rowCount(), 0);
}

TEST_F(GUIDebuggerTest, SettingsComeFromTheResource) {
    const GUIDebugger& d = Debugger();
    ASSERT_TRUE(d.guiDebugSettings());
    // The order matters as well as the values: height comes first, then width.
    const auto& options = d.guiLayoutOptions();
    ASSERT_EQ(options.size(), 2u);
    EXPECT_EQ(options[0].type, GUILayoutOption::Type::FixedHeight);
    EXPECT_EQ(options[0].value, 72.0f);
    EXPECT_EQ(options[1].type, GUILayoutOption::Type::FixedWidth);
    EXPECT_EQ(options[1].value, 144.0f);
    EXPECT_EQ(d.guiDebugSettings()->guiStyle.fontSize, 24);
}

TEST_F(GUIDebuggerTest, WithoutItsSettingsAddsFailAndNothingIsDrawn) {
    // Set before the first use of the watcher, and the log capture is started before it too, so
    // the report about the missing file is caught.
    assets.UseOwn(nullptr);
    engine::LogCapture log;
    GUIDebugger& d = Debugger();
    EXPECT_TRUE(log.Contains("GUIDebugSettings.json: resource \"GUIDebugSettings\" not found"));
    // Starts at a value a failed add would not give, so the -1 below must have been written by the
    // call.
    int index = 5;
    EXPECT_FALSE(d.AddInt(
        "a", [] { return 1; }, index));
    EXPECT_EQ(index, -1);
    EXPECT_EQ(d.rowCount(), 0);
    // A refused add uses up no index.
    EXPECT_EQ(d.lastIndex(), 0);
    ClickToggle();  // the button still works
    EXPECT_TRUE(d.isOpened());
}

TEST_F(GUIDebuggerTest, EmptyValueFunctionIsRefused) {
    engine::LogCapture log;
    int index = 3;
    // The braces make an empty std::function, and calling one throws. Refusing it when it is added
    // keeps that out of the drawing pass.
    EXPECT_FALSE(Debugger().AddString("none", {}, index));
    EXPECT_EQ(index, -1);
    EXPECT_EQ(Debugger().lastIndex(), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
}

// Exposes a row's value text.
template <class Row>
struct Probe : Row {
    using Row::GetValue;
    using Row::Row;
};

// Builds a row of the given kind around the function and returns its value text directly, with no
// scene, settings or drawing. The last two constructor arguments are left at their defaults.
template <class Row, class Fn>
std::string TextOf(Fn fn) {
    Probe<Row> row("label", fn, {}, {});
    return row.GetValue();
}

// A type known only to this test, used to show that the generic row can print whatever has an fmt
// formatter.
struct Named {
    int id;
};

}  // namespace

// The unnamed namespace is closed around this because a specialisation has to be declared in a
// namespace that encloses fmt. Deriving from the int formatter supplies the parsing of the format
// string.
template <>
struct fmt::formatter<Named> : fmt::formatter<int> {
    auto format(const Named& n, fmt::format_context& ctx) const {
        return fmt::format_to(ctx.out(), "#{}", n.id);
    }
};

namespace {

// Whole floats drop their decimals, so -2.0f reads -2. A third is cut to seven significant digits,
// where the shortest text that reads back to the same float would need an eighth.
TEST(GUIDebuggerRowTest, ValueTexts) {
    EXPECT_EQ(TextOf<Vector3GUI>([] { return engine::Vec3(1.5f, -2.0f, 0.0f); }), "X:1.5 Y:-2 Z:0");
    EXPECT_EQ(TextOf<Vector2GUI>([] { return engine::Vec2(1.5f, -2.0f); }), "X:1.5 Y:-2");
    EXPECT_EQ(TextOf<BoolGUI>([] { return true; }), "True");
    EXPECT_EQ(TextOf<BoolGUI>([] { return false; }), "False");
    EXPECT_EQ(TextOf<IntGUI>([] { return -42; }), "-42");
    EXPECT_EQ(TextOf<FloatGUI>([] { return 0.1f; }), "0.1");
    EXPECT_EQ(TextOf<FloatGUI>([] { return 1.0f / 3.0f; }), "0.3333333");
    EXPECT_EQ(TextOf<StringGUI>([] { return std::string("idle"); }), "idle");
    EXPECT_EQ(TextOf<GenericGUI<Named>>([] { return Named{7}; }), "#7");
}

// One input for the parser and the start of the error it must give.
struct SettingsCase {
    const char* text;
    const char* error;  // empty: parses
};

TEST(GUIDebugSettingsTest, ParseNamesTheFileAndField) {
    // The accepted settings nest three objects deep, for example the top level, guiStyle and
    // padding, so a limit of four leaves room. The arrays inside overflow go past it. 1e999 is
    // well-formed but too large for a double, and it is reported as invalid JSON.
    const SettingsCase cases[] = {
        {R"({"guiItemHeight": 40, "guiStyle": {"fontSize": 30, "padding": {"left": 3}}})", ""},
        {"{}", ""},
        {"{", "s.json: not valid JSON"},
        {"[]", "s.json: expected a JSON object at the top level"},
        {R"({"guiItemWidth": "wide"})",
         "s.json: guiItemWidth: expected a number of pixels above 0"},
        {R"({"guiItemHeight": 0})", "s.json: guiItemHeight: expected a number of pixels above 0"},
        {R"({"guiStyle": {"fontSize": 2}})",
         "s.json: guiStyle.fontSize: expected an integer from 8 to 10000"},
        {R"({"guiStyle": {"fontSize": 24.5}})", "s.json: guiStyle.fontSize: expected an integer"},
        {R"({"guiStyle": {"padding": {"left": true}}})",
         "s.json: guiStyle.padding.left: expected an integer"},
        {R"({"guiStyle": {"margin": {"middle": 1}}})",
         "s.json: guiStyle.margin.middle: unknown field"},
        {R"({"guiStyle": {"border": 1}})", "s.json: guiStyle.border: expected an object"},
        {R"({"colour": 1})", "s.json: colour: unknown field"},
        {R"({"guiStyle": {"overflow": {"top": [[[[1]]]]}}})",
         "s.json: nested deeper than 4 levels"},
        {R"({"guiItemWidth": 1e999})", "s.json: not valid JSON"},
    };
    for (const SettingsCase& c : cases) {
        GUIDebugSettings out;
        // A marker value that is not the default, so a failed parse that wrote to the output would
        // show.
        out.guiItemWidth = 99.0f;
        std::string error;
        const bool ok = GUIDebugSettings::Parse(c.text, "s.json", out, error);
        if (c.error[0] == '\0') {
            EXPECT_TRUE(ok) << c.text << ": " << error;
        } else {
            EXPECT_FALSE(ok) << c.text;
            // Only the start is compared, so the parser may add detail after the expected text.
            EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " gave " << error;
            EXPECT_EQ(out.guiItemWidth, 99.0f);  // untouched
        }
    }
    GUIDebugSettings out;
    std::string error;
    // Eight thousand open brackets must be turned down by the depth limit with a normal error, not
    // by running out of stack.
    EXPECT_FALSE(GUIDebugSettings::Parse(std::string(8000, '[') + std::string(8000, ']'), "s.json",
                                         out, error));
    EXPECT_EQ(error, "s.json: nested deeper than 4 levels");
    ASSERT_TRUE(GUIDebugSettings::Parse(cases[0].text, "s.json", out, error));
    EXPECT_EQ(out.guiItemHeight, 40.0f);
    // The text gives no width, so the default of 144 must appear. Likewise only the left padding
    // was given, and the right side stays 0.
    EXPECT_EQ(out.guiItemWidth, 144.0f);
    EXPECT_EQ(out.guiStyle.fontSize, 30);
    EXPECT_EQ(out.guiStyle.padding.left, 3);
    EXPECT_EQ(out.guiStyle.padding.right, 0);
}

// docs/assets.md names every field of the file, and the default it shows
// for each reads into the same settings as leaving the field out.
TEST(GUIDebugSettingsTest, FieldsAndDefaultsAreDocumented) {
    const std::string docs = ReadSourceFile("docs/assets.md");
    ASSERT_FALSE(docs.empty()) << "docs/assets.md is missing";
    // Each missing field is a failure of its own, so one run lists them all.
    for (const std::string& m : Undocumented(GUIDebugSettings::Fields(), docs))
        ADD_FAILURE() << "not in docs/assets.md: " << m;

    // Turns the four sides into an array, which can be compared with == as part of the tuple.
    auto side = [](const engine::DebugRectOffset& o) {
        return std::array{o.left, o.right, o.top, o.bottom};
    };
    using Read = std::tuple<float, float, int, std::array<std::array<int, 4>, 4>>;
    // Returns the settings as one comparable value, or nothing if the parser refuses the document.
    // A documented default that is not even valid therefore cannot pass for a match.
    auto read = [&](const nlohmann::json& doc) -> std::optional<Read> {
        GUIDebugSettings s;
        std::string error;
        if (!GUIDebugSettings::Parse(doc.dump(), "s.json", s, error)) return std::nullopt;
        const GUIStyleSettings& g = s.guiStyle;
        return Read{s.guiItemHeight,
                    s.guiItemWidth,
                    g.fontSize,
                    {side(g.border), side(g.padding), side(g.margin), side(g.overflow)}};
    };
    // The nested objects are present but empty, so this document sets no value and reads as the
    // defaults throughout.
    const auto base = nlohmann::json::parse(
        R"({"guiStyle": {"border": {}, "padding": {}, "margin": {}, "overflow": {}}})");
    for (const std::string& w : MisstatedDefaults(GUIDebugSettings::Fields(), docs, base, read))
        ADD_FAILURE() << "docs/assets.md shows a default the reader does not take: " << w;
}

}  // namespace
