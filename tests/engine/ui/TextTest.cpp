/*
 * Checks text layout against numbers read from the same font, so the expectations are formulas
 * over its metrics rather than fixed values. The TextLayoutTest cases call LayoutText directly: an
 * empty rectangle measures text without wrapping it, and a sized one brings wrapping and alignment
 * into play. The last test goes through a Text component on the fixture's half-scale canvas, where
 * measuring and drawing use different sizes.
 */
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "UiFixture.h"
#include "engine/ui/Font.h"
#include "engine/ui/TextLayout.h"

namespace {

using engine::Font;
using engine::LayoutText;
using engine::TextAnchor;
using engine::TextSettings;
using engine::UiRect;
using engine::Vec2;

std::shared_ptr<Font> Bold() {
    auto f = Font::Default();
    // A fatal ASSERT cannot be used in a function that returns a value, so a missing font is only
    // recorded here and null is returned. Callers must stop on null themselves before they
    // dereference it.
    EXPECT_NE(f, nullptr) << "fonts-dejavu-core is required";
    return f;
}

TEST(TextLayoutTest, WidthIsTheSumOfAdvancesAndKerning) {
    auto font = Bold();
    ASSERT_TRUE(font);
    TextSettings s;
    s.pixelSize = 40.0f;
    const auto r = LayoutText(font.get(), "AVA", s, {});
    // Three glyphs have two neighbouring pairs, and kerning depends on their order, so AV and VA
    // are looked up separately.
    const float expected = font->Advance('A', 40) * 2 + font->Advance('V', 40) +
                           font->Kerning('A', 'V', 40) + font->Kerning('V', 'A', 40);
    EXPECT_NEAR(r.size.x, expected, 1e-3f);
    EXPECT_LT(font->Kerning('A', 'V', 40),
              0.0f);  // the pair is kerned in DejaVu, so the sum is not trivial
    // Descent is negative below the baseline, so subtracting it adds the part under the line.
    EXPECT_NEAR(r.size.y, font->Ascent(40) - font->Descent(40), 1e-3f);
    // Metrics scale linearly with the size.
    EXPECT_NEAR(LayoutText(font.get(), "AVA", TextSettings{.pixelSize = 80.0f}, {}).size.x,
                expected * 2, 1e-2f);
}

TEST(TextLayoutTest, LineBreaksAndWrapping) {
    auto font = Bold();
    ASSERT_TRUE(font);
    TextSettings s;
    s.pixelSize = 20.0f;
    const auto two = LayoutText(font.get(), "Last Action\nReset saved data", s, {});
    ASSERT_EQ(two.lineWidths.size(), 2u);
    // Only the step between the two baselines costs a LineHeight; the ascent of the first line and
    // the descent of the last complete the height.
    EXPECT_NEAR(two.size.y, font->LineHeight(20) + font->Ascent(20) - font->Descent(20), 1e-3f);

    // Wrapped to the width of "Reset saved": breaks at the space before "data".
    const float width = LayoutText(font.get(), "Reset saved", s, {}).size.x + 1.0f;
    // The extra pixel in the width keeps a rounding difference from pushing "saved" down as well.
    const auto wrapped = LayoutText(font.get(), "Reset saved data", s, {Vec2(0), Vec2(width, 100)});
    ASSERT_EQ(wrapped.lineWidths.size(), 2u);
    // Equal to "data" measured alone, so the space at the break must not count towards the new
    // line.
    EXPECT_NEAR(wrapped.lineWidths[1], LayoutText(font.get(), "data", s, {}).size.x, 1e-3f);
    // A word wider than the line breaks inside it rather than overflowing.
    const auto narrow =
        LayoutText(font.get(), "WWWWWW", s, {Vec2(0), Vec2(font->Advance('W', 20) * 2.5f, 100)});
    // Room for 2.5 advances holds two letters, so six letters make three lines of two.
    EXPECT_EQ(narrow.lineWidths.size(), 3u);
    // Wrapping off: one line.
    s.wrap = false;
    EXPECT_EQ(LayoutText(font.get(), "Reset saved data", s, {Vec2(0), Vec2(width, 100)})
                  .lineWidths.size(),
              1u);
}

TEST(TextLayoutTest, BoldTagsAreNotShownAndMakeBoldGlyphs) {
    auto font = Bold();
    ASSERT_TRUE(font);
    TextSettings s;
    s.pixelSize = 20.0f;
    const auto r = LayoutText(font.get(), "to <b>On</b>", s, {});
    std::u32string shown;
    int bold = 0;
    for (const auto& g : r.glyphs) {
        shown += g.codepoint;
        bold += g.bold ? 1 : 0;
    }
    EXPECT_EQ(shown, U"toOn");  // spaces take room but are not glyphs
    EXPECT_EQ(bold, 2);
    // Plain text keeps tags; unknown tags stay as written.
    s.richText = false;
    // Three characters of opening tag, one letter and four of closing tag make 8 glyphs.
    EXPECT_EQ(LayoutText(font.get(), "<b>x</b>", s, {}).glyphs.size(), 8u);
    s.richText = true;
    EXPECT_EQ(LayoutText(font.get(), "<q>x", s, {}).glyphs.size(), 4u);
    const auto coloured = LayoutText(font.get(), "<color=#ff0000>R</color>G", s, {});
    ASSERT_EQ(coloured.glyphs.size(), 2u);
    // The closing tag must restore the default white for G, so both glyphs are checked.
    EXPECT_EQ(coloured.glyphs[0].color, engine::Color(1, 0, 0, 1));
    EXPECT_EQ(coloured.glyphs[1].color, engine::Color(1, 1, 1, 1));
}

TEST(TextLayoutTest, AlignmentPlacesLinesInTheRect) {
    auto font = Bold();
    ASSERT_TRUE(font);
    // The rectangle is 400 x 200 with its centre at (300, 200), and y grows upwards, so the upper
    // edge is 300.
    const UiRect rect{Vec2(100, 100), Vec2(500, 300)};
    TextSettings s;
    s.pixelSize = 30.0f;
    const float w = LayoutText(font.get(), "H", s, {}).size.x;
    struct Case {
        TextAnchor anchor;
        float penX;
        float baseline;
    };
    const float asc = font->Ascent(30), desc = font->Descent(30);
    // Each baseline is the top of the text block minus the ascent. For MiddleCenter the block's
    // top is half its height above 200; for LowerRight it is a full height above 100, which leaves
    // the baseline at 100 - desc.
    const Case cases[] = {
        {TextAnchor::UpperLeft, 100, 300 - asc},
        {TextAnchor::MiddleCenter, 300 - w / 2, 200 + (asc - desc) / 2 - asc},
        {TextAnchor::LowerRight, 500 - w, 100 + (asc - desc) - asc},
    };
    for (const Case& c : cases) {
        s.alignment = c.anchor;
        const auto r = LayoutText(font.get(), "H", s, rect);
        ASSERT_EQ(r.glyphs.size(), 1u);
        // Snapping moves a pen by up to half a pixel; the remaining 0.01 absorbs float error.
        EXPECT_NEAR(r.glyphs[0].pen.x, c.penX, 0.51f);  // pens are snapped to whole pixels
        EXPECT_NEAR(r.glyphs[0].pen.y, c.baseline, 0.51f);
    }
}

TEST(TextLayoutTest, BrokenFontFileIsAnErrorNamingTheFile) {
    const auto path = std::filesystem::path(testing::TempDir()) / "not_a_font.ttf";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before Load reads it.
    std::ofstream(path) << "definitely not a font";
    engine::LogCapture log;
    EXPECT_EQ(Font::Load(path), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, path.string() + ": not a TrueType font"), 1);
    EXPECT_EQ(Font::Load("/nonexistent/x.ttf"), nullptr);
    EXPECT_TRUE(log.Contains("/nonexistent/x.ttf: cannot read font file"));
    // A null font gives an empty layout, so a caller whose font failed to load gets no glyphs.
    EXPECT_TRUE(LayoutText(nullptr, "x", {}, {}).glyphs.empty());
}

class TextTest : public uitest::UiFixture {};

TEST_F(TextTest, LabelMeasuresInCanvasUnitsAndDrawsAtPixelSize) {
    engine::GameObject* go = scene.CreateObject("Label", &canvasObject->transform());
    go->AddComponent<engine::RectTransform>()->Place(Vec2(0.5f), Vec2(0), Vec2(1400, 200));
    auto* text = go->AddComponent<engine::Text>([](engine::Text& t) {
        t.text = "Level 5 Completed";
        t.fontSize = 80.0f;
    });
    auto font = Bold();
    ASSERT_TRUE(font);
    // Measured at the full 80, not the 40 pixels used on screen, because preferredSize is in
    // canvas units. Wrapping is off to get the width of the whole label on one line.
    const float unitWidth =
        LayoutText(font.get(), text->text, TextSettings{.pixelSize = 80.0f, .wrap = false}, {})
            .size.x;
    EXPECT_NEAR(text->preferredSize().x, unitWidth, 1e-3f);
    // On the half-scale screen the glyphs are laid out at 40 pixels.
    const auto laid = text->Layout(go->GetComponent<engine::RectTransform>()->layout());
    EXPECT_NEAR(laid.size.y, font->Ascent(40) - font->Descent(40), 1e-3f);
    EXPECT_FALSE(text->raycastTarget);  // labels never steal taps by default
    EXPECT_GT(text->preferredHeight(200.0f),
              text->preferredSize().y);  // wrapped to 200 units: several lines
}

}  // namespace
