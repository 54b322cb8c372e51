/*
 * Checks how a screen size and dpi become a canvas scale factor, and which canvases a scene draws
 * in what order. The table test calls ComputeScaleFactor on a free-standing scaler, so it needs
 * neither scene nor frame. The CanvasTest cases go through the fixture's live canvas instead: its
 * scaler reads the size given to Input, and the canvas reports the factor and its own size in
 * units.
 */
#include "engine/ui/CanvasScaler.h"

#include <gtest/gtest.h>

#include "UiFixture.h"

namespace {

using engine::PhysicalUnit;
using engine::ScreenMatchMode;
using engine::UiScaleMode;
using engine::Vec2;

TEST(CanvasScalerTest, ScaleFactorPerMode) {
    struct Case {
        const char* name;
        UiScaleMode mode;
        ScreenMatchMode match;
        // Weight between the two axes: 0 uses the width ratio, 1 the height ratio, and values
        // between blend the logarithms of both.
        float matchWidthOrHeight;
        Vec2 reference;
        Vec2 screen;
        float dpi;
        float expected;
    };
    const Vec2 ref(1536, 2048);
    // Screen over reference gives one ratio per axis: 1080 x 1920 against 1536 x 2048 is 0.703125
    // across and 0.9375 up, so Expand picks the first and Shrink the second. The log blend has
    // ratios 1 and 2, and 2 to the power 0.5 is 1.4142135. A point is 1/72 inch, so 144 dpi gives
    // 144 / 72 = 2.
    const Case cases[] = {
        {"constant pixel size ignores the screen",
         UiScaleMode::ConstantPixelSize,
         ScreenMatchMode::MatchWidthOrHeight,
         0,
         ref,
         {333, 777},
         96,
         2.0f},
        {"half-size screen, match width",
         UiScaleMode::ScaleWithScreenSize,
         ScreenMatchMode::MatchWidthOrHeight,
         0,
         ref,
         {768, 1024},
         96,
         0.5f},
        {"double-size screen, match width",
         UiScaleMode::ScaleWithScreenSize,
         ScreenMatchMode::MatchWidthOrHeight,
         0,
         ref,
         {3072, 4096},
         96,
         2.0f},
        {"match height follows the height only",
         UiScaleMode::ScaleWithScreenSize,
         ScreenMatchMode::MatchWidthOrHeight,
         1,
         ref,
         {1080, 1920},
         96,
         0.9375f},
        {"match 0.5 blends in log space",
         UiScaleMode::ScaleWithScreenSize,
         ScreenMatchMode::MatchWidthOrHeight,
         0.5f,
         ref,
         {1536, 4096},
         96,
         1.4142135f},
        {"expand takes the smaller factor",
         UiScaleMode::ScaleWithScreenSize,
         ScreenMatchMode::Expand,
         0,
         ref,
         {1080, 1920},
         96,
         0.703125f},
        {"shrink takes the larger factor",
         UiScaleMode::ScaleWithScreenSize,
         ScreenMatchMode::Shrink,
         0,
         ref,
         {1080, 1920},
         96,
         0.9375f},
        {"zero reference gives 1",
         UiScaleMode::ScaleWithScreenSize,
         ScreenMatchMode::MatchWidthOrHeight,
         0,
         {0, 2048},
         {1080, 1920},
         96,
         1.0f},
        {"physical points at 144 dpi",
         UiScaleMode::ConstantPhysicalSize,
         ScreenMatchMode::MatchWidthOrHeight,
         0,
         ref,
         {100, 100},
         144,
         2.0f},
        {"unknown dpi falls back to 96",
         UiScaleMode::ConstantPhysicalSize,
         ScreenMatchMode::MatchWidthOrHeight,
         0,
         ref,
         {100, 100},
         0,
         96.0f / 72.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::CanvasScaler s;
        s.uiScaleMode = c.mode;
        // Set for every case, though only ConstantPixelSize is expected to return it.
        s.scaleFactor = 2.0f;
        s.screenMatchMode = c.match;
        s.matchWidthOrHeight = c.matchWidthOrHeight;
        s.referenceResolution = c.reference;
        s.physicalUnit = PhysicalUnit::Points;
        EXPECT_NEAR(s.ComputeScaleFactor(c.screen, c.dpi), c.expected, 1e-5f);
    }
}

class CanvasTest : public uitest::UiFixture {};

TEST_F(CanvasTest, CanvasSizeIsTheScreenInReferenceUnits) {
    engine::Input::SetScreenSize({1080, 1920});
    // The width alone decides here: the factor is 0.703125, so the canvas stays 1536 units wide
    // and becomes 1920 / 0.703125, about 2730.67 units, high.
    EXPECT_NEAR(canvas->scaleFactor(), 1080.0f / 1536.0f, 1e-6f);
    EXPECT_NEAR(canvas->size().x, 1536.0f, 1e-2f);
    EXPECT_NEAR(canvas->size().y, 1920.0f * 1536.0f / 1080.0f, 1e-2f);
    // A disabled scaler leaves one pixel per unit.
    scaler->SetEnabled(false);
    EXPECT_EQ(canvas->scaleFactor(), 1.0f);
}

TEST_F(CanvasTest, RootCanvasesDrawBySortingOrderAndNestedCanvasesAreNotRoots) {
    engine::GameObject* top = scene.CreateObject("Top");
    auto* topCanvas =
        top->AddComponent<engine::Canvas>([](engine::Canvas& c) { c.sortingOrder = 5; });
    // Parented under the fixture's canvas with the highest order of all: were it taken for a root,
    // it would come last in the list below.
    engine::GameObject* nested = scene.CreateObject("Nested", &canvasObject->transform());
    nested->AddComponent<engine::RectTransform>();
    nested->AddComponent<engine::Canvas>([](engine::Canvas& c) { c.sortingOrder = 99; });
    engine::GameObject* under = scene.CreateObject("Under");
    auto* underCanvas =
        under->AddComponent<engine::Canvas>([](engine::Canvas& c) { c.sortingOrder = -1; });

    EXPECT_EQ(engine::Canvas::RootCanvases(scene),
              (std::vector<engine::Canvas*>{underCanvas, canvas, topCanvas}));
    // Deactivating the object is enough to drop its canvas from the roots; the component itself
    // stays in place.
    top->SetActive(false);
    EXPECT_EQ(engine::Canvas::RootCanvases(scene),
              (std::vector<engine::Canvas*>{underCanvas, canvas}));
}

}  // namespace
