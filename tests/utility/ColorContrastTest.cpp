/*
 * Checks contrast figures and the choice of ink against fixed HTML colours. Each colour goes from
 * text through TryParseHtmlColor into ColorContrast, so a parser fault shows here too. The tests
 * share no state and need no order.
 */
#include "utility/ColorContrast.h"

#include <gtest/gtest.h>

#include <string_view>

#include "utility/ColorExtensions.h"

using engine::Color;

namespace {

// A failed parse is recorded but does not stop the test; the caller goes on with whatever c holds.
Color Html(std::string_view text) {
    Color c(0.0f);
    EXPECT_TRUE(ColorExtensions::TryParseHtmlColor(text, c)) << text;
    return c;
}

// Ratios as the guidelines' own formula gives them (the pairs below are the
// usual worked examples: #767676 is the lightest grey that passes 4.5 on
// white, #777777 the first that fails).
TEST(ColorContrastTest, RatiosOfKnownPairs) {
    struct Case {
        std::string_view a, b;
        float ratio;
    };
    const Case cases[] = {
        {"#FFFFFF", "#000000", 21.0f}, {"#000000", "#FFFFFF", 21.0f}, {"#767676", "#FFFFFF", 4.54f},
        {"#777777", "#FFFFFF", 4.48f}, {"#FF0000", "#FFFFFF", 4.00f}, {"#0000FF", "#FFFFFF", 8.59f},
        {"#59D973", "#59D973", 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ColorContrast::Ratio(Html(c.a), Html(c.b)), c.ratio, 0.01f)
            << c.a << " on " << c.b;
    // 128/255 is 0.502, and ((0.502 + 0.055) / 1.055)^2.4 gives 0.2159; with equal channels the
    // weights leave that value as it is.
    EXPECT_NEAR(ColorContrast::RelativeLuminance(Html("#808080")), 0.2159f, 1e-4f);
    // Alpha plays no part.
    EXPECT_FLOAT_EQ(ColorContrast::Ratio(Html("#2F80ED00"), Html("#FFFFFF")),
                    ColorContrast::Ratio(Html("#2F80ED"), Html("#FFFFFF")));
}

TEST(ColorContrastTest, ReadableInkIsDarkOnLightAndLightOnDark) {
    const Color dark = Html("#1F212B"), light = Html("#FFFFFF");
    struct Case {
        std::string_view background;
        bool wantsDark;
    };
    // The closest calls are #BF73F2, about 5.3 with dark against 3.0 with white, and #3868BF,
    // about 3.0 against 5.4.
    const Case cases[] = {{"#F2D94A", true},  {"#59D973", true},  {"#BF73F2", true},
                          {"#1B2A66", false}, {"#9E1A1F", false}, {"#3868BF", false}};
    for (const Case& c : cases) {
        const Color ink = ColorContrast::ReadableInk(Html(c.background), dark, light);
        EXPECT_EQ(ink, c.wantsDark ? dark : light) << c.background;
    }
}

}  // namespace
