#include "engine/ui/EdgeGlow.h"

#include <gtest/gtest.h>

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"

namespace {

// A 200 x 100 pixel rectangle: the frame covers everything but the inner
// rectangle, whose sides are cut by the band widths in pixels (units times
// pixels per unit), each band at most half the rectangle across.
TEST(EdgeGlowTest, FrameCoversTheBorderUpToItsWidth) {
    struct Case {
        const char* name;
        float width;
        engine::Vec2 pixelsPerUnit;
        float alpha;
        float area;
    };
    const Case cases[] = {
        {"10 units at 1 pixel", 10.0f, {1, 1}, 1.0f, 20000.0f - 180.0f * 80.0f},
        {"10 units at 2 pixels", 10.0f, {2, 2}, 1.0f, 20000.0f - 160.0f * 60.0f},
        {"wider than half the height", 80.0f, {1, 1}, 1.0f, 20000.0f},
        {"zero width", 0.0f, {1, 1}, 1.0f, 0.0f},
        {"transparent", 10.0f, {1, 1}, 0.0f, 0.0f},
    };
    engine::Scene scene;
    auto* glow = scene.CreateObject()->AddComponent<engine::EdgeGlow>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        glow->SetWidth(c.width);
        glow->SetAlpha(c.alpha);
        engine::UiLayout layout;
        layout.rect = {engine::Vec2(10, 20), engine::Vec2(210, 120)};
        layout.pixelsPerUnit = c.pixelsPerUnit;
        // Through the kept geometry: a new width alone must rebuild it.
        EXPECT_NEAR(glow->Geometry(layout).CoveredArea(), c.area, 0.5f);
    }
}

}  // namespace
