/*
 * Checks that colour texts become RGBA floats, through a component with TryGetColor and directly
 * with TryParseHtmlColor. A hash with three, four, six or eight hex digits is accepted, as are
 * lower-case names such as red; a refused text leaves the output colour as it was.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "engine/runtime/Scene.h"
#include "utility/ColorExtensions.h"

using engine::Color;

namespace {

TEST(ColorExtensionsTest, ParsesHtmlColourTexts) {
    engine::Scene scene;
    engine::Component* cp = scene.CreateObject("any")->AddComponent<engine::Component>();
    struct Case {
        std::string_view text;
        Color expected;
    };
    // Short forms double each digit: #f80 reads as ff8800, so green is hex 88, 136 of 255.
    const Case cases[] = {
        {"#FF0000", {1.0f, 0.0f, 0.0f, 1.0f}}, {"#00ff0080", {0.0f, 1.0f, 0.0f, 128.0f / 255.0f}},
        {"#336699", {0.2f, 0.4f, 0.6f, 1.0f}}, {"#f80", {1.0f, 136.0f / 255.0f, 0.0f, 1.0f}},
        {"#0000", {0.0f, 0.0f, 0.0f, 0.0f}},   {"red", {1.0f, 0.0f, 0.0f, 1.0f}},
        {"clear", {0.0f, 0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        // No case expects 9, so a channel left unwritten shows up.
        Color out(9.0f);
        ASSERT_TRUE(ColorExtensions::TryGetColor(*cp, c.text, out)) << c.text;
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(out[i], c.expected[i], 1e-6f) << c.text;
    }
}

TEST(ColorExtensionsTest, RefusesOtherTextsAndLeavesTheColourAlone) {
    for (std::string_view text : {"", "#", "FF0000", "#FF0000F", "#FF000", "#GG0000", "#FF0000FF00",
                                  "Red", "nocolour", "#12345z"}) {
        Color out(0.25f);
        EXPECT_FALSE(ColorExtensions::TryParseHtmlColor(text, out)) << text;
        EXPECT_EQ(out, Color(0.25f)) << text;
    }
}

}  // namespace
