/*
 * Checks the pixel rectangles that RectTransform derives from anchors, pivot, offsets, parent and
 * local scale. Objects are built under the fixture's canvas, the screen size is set, and
 * screenRect is compared with corners worked out by hand in bottom-left pixels. The last test
 * leaves the canvas out, so the screen itself serves as the parent.
 */
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include "UiFixture.h"

namespace {

using engine::Vec2;
using uitest::UiFixture;

// Compares both corners, with a tolerance of a thousandth of a pixel for rounding.
void ExpectRect(const engine::UiRect& r, Vec2 min, Vec2 max) {
    EXPECT_NEAR(r.min.x, min.x, 1e-3f);
    EXPECT_NEAR(r.min.y, min.y, 1e-3f);
    EXPECT_NEAR(r.max.x, max.x, 1e-3f);
    EXPECT_NEAR(r.max.y, max.y, 1e-3f);
}

class RectTransformTest : public UiFixture {};

// One layout (a centred panel with a stretched child with margins, and a
// top-left pinned badge inside it) checked on two screens of the reference's
// shape: everything scales with the width.
TEST_F(RectTransformTest, LayoutFollowsTheScreenAtTwoSizes) {
    auto* panel = AddImage("Panel", nullptr, Vec2(100, -200), Vec2(600, 400));
    auto* inner = AddImage("Inner", &panel->gameObject(), Vec2(0), Vec2(0));
    auto* innerRt = inner->GetComponent<engine::RectTransform>();
    innerRt->Stretch();
    innerRt->sizeDelta = Vec2(-40, -20);  // 20 units in from each side, 10 from top and bottom
    auto* badge = AddImage("Badge", &inner->gameObject(), Vec2(0), Vec2(0));
    // Anchor and pivot are both the parent's top-left corner and y points up, so the badge spans
    // 10 to 60 units across and -40 to -10 from that corner.
    badge->GetComponent<engine::RectTransform>()->Place(Vec2(0, 1), Vec2(10, -10), Vec2(50, 30));

    struct Case {
        glm::ivec2 screen;
        float k;  // expected pixels per unit
    };
    for (const Case c : {Case{{768, 1024}, 0.5f}, Case{{1536, 2048}, 1.0f}}) {
        SCOPED_TRACE(c.screen.x);
        // No frame runs before the rectangles are read, so screenRect must follow the new size at
        // once.
        engine::Input::SetScreenSize(c.screen);
        const Vec2 mid = Vec2(c.screen) * 0.5f;
        // On the small screen the middle is (384, 512) and the centre (434, 412). The panel then
        // spans (284, 312) to (584, 512), the inner image (294, 317) to (574, 507) and the badge
        // (299, 487) to (324, 502).
        const Vec2 panelCentre = mid + Vec2(100, -200) * c.k;
        ExpectRect(panel->GetComponent<engine::RectTransform>()->screenRect(),
                   panelCentre - Vec2(300, 200) * c.k, panelCentre + Vec2(300, 200) * c.k);
        const Vec2 innerMin = panelCentre - Vec2(300, 200) * c.k + Vec2(20, 10) * c.k;
        const Vec2 innerMax = panelCentre + Vec2(300, 200) * c.k - Vec2(20, 10) * c.k;
        ExpectRect(innerRt->screenRect(), innerMin, innerMax);
        const Vec2 topLeft(innerMin.x, innerMax.y);
        ExpectRect(badge->GetComponent<engine::RectTransform>()->screenRect(),
                   topLeft + Vec2(10, -40) * c.k, topLeft + Vec2(60, -10) * c.k);
        // Size is in units, 600 - 40, and so is the same on both screens.
        EXPECT_NEAR(innerRt->size().x, 560.0f, 1e-3f);
    }
}

TEST_F(RectTransformTest, LocalScaleScalesAroundThePivotAndReachesChildren) {
    // The reference size itself, so one unit is one pixel.
    engine::Input::SetScreenSize({1536, 2048});
    auto* box = AddImage("Box", nullptr, Vec2(0), Vec2(100, 100));
    auto* rt = box->GetComponent<engine::RectTransform>();
    // The bottom-left corner stays at the screen centre (768, 1024) while the box grows from 100
    // to 200 pixels, up and to the right only.
    rt->pivot = Vec2(0, 0);
    rt->anchoredPosition = Vec2(0);
    auto* child = AddImage("Child", &box->gameObject(), Vec2(10, 0), Vec2(20, 20));
    box->gameObject().transform().SetLocalScale(engine::Vec3(2, 2, 1));

    ExpectRect(rt->screenRect(), Vec2(768, 1024), Vec2(968, 1224));
    // The child sits at the centre of the scaled box, offset and sized twice.
    ExpectRect(child->GetComponent<engine::RectTransform>()->screenRect(),
               Vec2(868 + 20 - 20, 1124 - 20), Vec2(868 + 20 + 20, 1124 + 20));
}

TEST_F(RectTransformTest, ObjectsOutsideAnyCanvasUseTheScreenAtScaleOne) {
    engine::Input::SetScreenSize({400, 300});
    // Created without a parent, so no canvas factor applies and stretching fills the 400 x 300
    // screen.
    engine::GameObject* go = scene.CreateObject("Loose");
    auto* rt = go->AddComponent<engine::RectTransform>();
    rt->Stretch();
    ExpectRect(rt->screenRect(), Vec2(0), Vec2(400, 300));
}

}  // namespace
