/*
 * Checks the geometry an Image emits for its fill settings. Each test adds an Image to a bare
 * scene, hands Populate a layout made by hand and then inspects the draw list, by covered area or
 * by vertex position, so no canvas, scaler or frame takes part.
 */
#include "engine/ui/Image.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"

namespace {

using engine::FillMethod;
using engine::FillOrigin;

// 100 wide and 50 high, an area of 5000; unequal sides keep a horizontal cut distinct from a
// vertical one.
engine::UiLayout Layout100x50() {
    engine::UiLayout l;
    l.rect = {engine::Vec2(10, 20), engine::Vec2(110, 70)};
    return l;
}

TEST(ImageTest, FillAmountCutsTheCoveredArea) {
    struct Case {
        const char* name;
        FillMethod method;
        FillOrigin origin;
        float amount;
        float expectedFraction;
    };
    // A horizontal 0.3 keeps 30 x 50 = 1500 of the 5000, a vertical 0.6 keeps 100 x 30 = 3000, and
    // a radial quarter is one 50 x 25 quadrant, 1250.
    const Case cases[] = {
        {"horizontal from the left", FillMethod::Horizontal, FillOrigin::Left, 0.3f, 0.3f},
        {"vertical from the top", FillMethod::Vertical, FillOrigin::Top, 0.6f, 0.6f},
        {"radial quarter from the bottom", FillMethod::Radial360, FillOrigin::Bottom, 0.25f, 0.25f},
        {"radial half from the left", FillMethod::Radial360, FillOrigin::Left, 0.5f, 0.5f},
        {"empty", FillMethod::Horizontal, FillOrigin::Left, 0.0f, 0.0f},
        {"full", FillMethod::Radial360, FillOrigin::Top, 1.0f, 1.0f},
    };
    engine::Scene scene;
    auto* image = scene.CreateObject()->AddComponent<engine::Image>();
    // Needed for the fill settings to count: a Simple image is drawn whole whatever its amount.
    image->type = engine::ImageType::Filled;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        image->SetFillAmount(c.amount);
        // A new list for each case, so the area measured belongs to that case alone.
        engine::UiDrawList list;
        image->Populate(list, Layout100x50());
        // Radial cuts here run along the axes, so even on this non-square
        // rectangle they cover exactly their fraction.
        EXPECT_NEAR(list.CoveredArea(), 5000.0f * c.expectedFraction, 1e-1f);
    }
}

TEST(ImageTest, RadialWedgeMatchesTheAngleOnASquare) {
    engine::Scene scene;
    auto* image = scene.CreateObject()->AddComponent<engine::Image>();
    image->type = engine::ImageType::Filled;
    image->fillMethod = FillMethod::Radial360;
    engine::UiLayout square;
    square.rect = {engine::Vec2(0), engine::Vec2(100, 100)};
    // Multiples of one eighth, or 45 degrees, put the wedge's end on a corner or an edge midpoint.
    // For 0.125 from the top it is the triangle (50, 50), (50, 100), (100, 100), whose area is
    // 1250.
    for (float amount : {0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.875f}) {
        for (auto origin :
             {FillOrigin::Bottom, FillOrigin::Right, FillOrigin::Top, FillOrigin::Left}) {
            SCOPED_TRACE(amount);
            image->fillOrigin = origin;
            image->SetFillAmount(amount);
            engine::UiDrawList list;
            image->Populate(list, square);
            // On a square, wedges ending on a corner or an edge midpoint
            // cover exactly their fraction.
            EXPECT_NEAR(list.CoveredArea(), 10000.0f * amount, 0.5f);
        }
    }
}

TEST(ImageTest, ClockwiseWedgeFromTheTopStartsOnTheRight) {
    engine::Scene scene;
    auto* image = scene.CreateObject()->AddComponent<engine::Image>();
    image->type = engine::ImageType::Filled;
    image->fillMethod = FillMethod::Radial360;
    image->fillOrigin = FillOrigin::Top;
    image->SetFillAmount(0.25f);
    engine::UiLayout square;
    square.rect = {engine::Vec2(0), engine::Vec2(100, 100)};
    engine::UiDrawList list;
    image->Populate(list, square);
    // With y pointing up, the quarter clockwise from the top is the upper right quadrant, so both
    // coordinates stay at or above the centre, 50.
    for (const auto& v : list.vertices()) EXPECT_GE(v.position.x, 50.0f - 1e-3f);
    for (const auto& v : list.vertices()) EXPECT_GE(v.position.y, 50.0f - 1e-3f);
    image->fillClockwise = false;
    // The first wedge reaches x = 100, so vertices left over from it would fail the bound below.
    list.Clear();
    image->Populate(list, square);
    for (const auto& v : list.vertices()) EXPECT_LE(v.position.x, 50.0f + 1e-3f);
}

TEST(ImageTest, FillAmountIsClampedAndSimpleImagesIgnoreIt) {
    engine::Scene scene;
    auto* image = scene.CreateObject()->AddComponent<engine::Image>();
    image->SetFillAmount(1.7f);
    EXPECT_EQ(image->fillAmount(), 1.0f);
    image->SetFillAmount(-2.0f);
    EXPECT_EQ(image->fillAmount(), 0.0f);
    // NaN compares false with both limits, so a clamp built on comparisons alone could let it
    // through; the setter must turn it into 0.
    image->SetFillAmount(std::nanf(""));
    EXPECT_EQ(image->fillAmount(), 0.0f);
    engine::UiDrawList list;
    // The amount is 0 at this point, so a Filled image would cover nothing; the full 5000 shows
    // that the type decides.
    image->Populate(list, Layout100x50());  // Simple: drawn whole
    EXPECT_NEAR(list.CoveredArea(), 5000.0f, 1e-2f);
    EXPECT_EQ(list.vertices()[0].color, engine::Color(1.0f));
}

}  // namespace
