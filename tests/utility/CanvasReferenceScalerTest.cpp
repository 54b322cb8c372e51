/*
 * Checks how CanvasReferenceScaler derives a CanvasScaler's reference resolution from the screen's
 * aspect ratio, and which defaults GroupAttribute picks. The screen size is global input state, so
 * the fixture resets it around each test, and the tests set it before adding the component, which
 * applies its rule on creation. Where a CanvasScaler is used, it is put on the object first so
 * that the component finds it. Results are read from the reference resolution and from the scale
 * factor that the scaler computes with it.
 */
#include "utility/CanvasReferenceScaler.h"

#include <gtest/gtest.h>

#include "engine/platform/Input.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Scene.h"
#include "utility/GroupAttribute.h"

namespace {

using engine::UiScaleMode;
using engine::Vec2;

class CanvasReferenceScalerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetTerminalEnabled(false);
        engine::Input::Reset();
    }
    void TearDown() override { engine::Input::Reset(); }
    engine::Scene scene;
};

TEST_F(CanvasReferenceScalerTest, ReferenceWidthFollowsTheAspectRatio) {
    struct Case {
        glm::ivec2 screen;
        float width;
    };
    // The width is 1536 * aspect / 0.4618. For 1080x1920 the aspect is 0.5625, which gives
    // 1870.94; the first screen has almost exactly the reference aspect and so stays close to
    // 1536.
    const Case cases[] = {
        {{1125, 2436}, 1536.0754f}, {{1080, 1920}, 1870.9398f}, {{1080, 2640}, 1360.6835f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen.x);
        engine::Input::SetScreenSize(c.screen);
        engine::GameObject* go = scene.CreateObject("Canvas");
        auto* scaler = go->AddComponent<engine::CanvasScaler>();
        go->AddComponent<CanvasReferenceScaler>();
        EXPECT_NEAR(scaler->referenceResolution.x, c.width, 1e-2f);
        EXPECT_FLOAT_EQ(scaler->referenceResolution.y, 2048.0f);
        // Matching width then gives a constant height of about 3326 units.
        const float k = scaler->ComputeScaleFactor(Vec2(c.screen), 96.0f);
        // The screen's own size cancels out: for 1080x1920 the factor is 1080 / 1870.94, about
        // 0.577, and 1920 divided by it is again about 3326.
        EXPECT_NEAR(static_cast<float>(c.screen.y) / k, 1536.0f / 0.4618f, 0.05f);
    }
}

TEST_F(CanvasReferenceScalerTest, AuthoredModeAndMatchAreCopiedOnceAtCreation) {
    engine::Input::SetScreenSize({1080, 1920});
    engine::GameObject* go = scene.CreateObject("Canvas");
    // Both values differ from what the component is to write, so the checks below prove that it
    // overwrites them.
    auto* scaler = go->AddComponent<engine::CanvasScaler>([](engine::CanvasScaler& s) {
        s.uiScaleMode = UiScaleMode::ConstantPixelSize;
        s.matchWidthOrHeight = 0.7f;
    });
    auto* ref = go->AddComponent<CanvasReferenceScaler>([](CanvasReferenceScaler& r) {
        r.mainReferenceResolution = Vec2(1000, 1000);
        r.matchWidthOrHeight = 1.0f;
    });
    EXPECT_EQ(ref->canvasScaler.get(), scaler);
    EXPECT_EQ(scaler->uiScaleMode, UiScaleMode::ScaleWithScreenSize);
    EXPECT_EQ(scaler->matchWidthOrHeight, 1.0f);
    // 0.5625 is 1080 / 1920, so the width is about 1218.06. Had the later 1125x2436 screen been
    // followed, it would drop to about 1000.05.
    EXPECT_NEAR(scaler->referenceResolution.x, 1000.0f * 0.5625f / 0.4618f, 1e-3f);

    // A later screen change is not followed.
    engine::Input::SetScreenSize({1125, 2436});
    scene.Frame(1.0f / 60.0f);
    EXPECT_NEAR(scaler->referenceResolution.x, 1000.0f * 0.5625f / 0.4618f, 1e-3f);
}

// With a floor at the authored width and the authored resolution's own
// aspect, the canvas holds the whole resolution on every screen: a narrow
// screen matches its width, a wide one its height. Following the screen, a
// resize re-applies the rule in the next frame.
TEST_F(CanvasReferenceScalerTest, FloorAndFollowKeepTheWholeReferenceOnScreen) {
    engine::Input::SetScreenSize({768, 1024});
    engine::GameObject* go = scene.CreateObject("Canvas");
    auto* scaler = go->AddComponent<engine::CanvasScaler>();
    go->AddComponent<CanvasReferenceScaler>([](CanvasReferenceScaler& r) {
        r.referenceAspect = 0.75f;
        r.minimumReferenceWidth = 1536.0f;
        r.followScreenSize = true;
    });
    EXPECT_EQ(scaler->ComputeScaleFactor(Vec2(768, 1024), 96.0f), 0.5f);
    struct Case {
        glm::ivec2 screen;
        bool matchesWidth;
    };
    // At 360x640 the rule gives 1536 * 0.5625 / 0.75 = 1152, which the floor raises to 1536, so
    // the canvas is 1536 x 2730.7. At 1024x768 it gives 2730.7, above the floor, and the factor
    // 0.375 makes the canvas 2730.7 x 2048.
    const Case cases[] = {{{360, 640}, true},   {{1440, 3200}, true}, {{768, 1024}, true},
                          {{1024, 768}, false}, {{1280, 720}, false}, {{1080, 600}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen.x);
        engine::Input::SetScreenSize(c.screen);
        // The new size is applied while a frame runs, so the factor must be read after it.
        scene.Frame(1.0f / 60.0f);
        const Vec2 canvas = Vec2(c.screen) / scaler->ComputeScaleFactor(Vec2(c.screen), 96.0f);
        EXPECT_GE(canvas.x, 1536.0f - 0.1f);
        EXPECT_GE(canvas.y, 2048.0f - 0.1f);
        EXPECT_NEAR(c.matchesWidth ? canvas.x : canvas.y, c.matchesWidth ? 1536.0f : 2048.0f, 0.1f);
    }
}

TEST_F(CanvasReferenceScalerTest, WithoutAScalerItIsInertAndSilent) {
    // Capturing starts before the component is added, so that a message logged during its creation
    // would be caught.
    engine::LogCapture log;
    auto* ref = scene.CreateObject("Plain")->AddComponent<CanvasReferenceScaler>();
    EXPECT_FALSE(ref->canvasScaler);
    EXPECT_TRUE(log.entries().empty());
}

// Without a prefix the flag is off; giving a prefix turns it on unless the second argument says
// otherwise.
TEST(GroupAttributeTest, PrefixFlagDefaultsDependOnTheConstructor) {
    EXPECT_FALSE(GroupAttribute().OnlyShowPrefixIfNotExpanded());
    EXPECT_EQ(GroupAttribute().PrefixText(), "");
    EXPECT_TRUE(GroupAttribute("Spawn").OnlyShowPrefixIfNotExpanded());
    EXPECT_FALSE(GroupAttribute("Spawn", false).OnlyShowPrefixIfNotExpanded());
}

}  // namespace
