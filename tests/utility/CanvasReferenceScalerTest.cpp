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
        EXPECT_NEAR(static_cast<float>(c.screen.y) / k, 1536.0f / 0.4618f, 0.05f);
    }
}

TEST_F(CanvasReferenceScalerTest, AuthoredModeAndMatchAreCopiedOnceAtCreation) {
    engine::Input::SetScreenSize({1080, 1920});
    engine::GameObject* go = scene.CreateObject("Canvas");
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
    EXPECT_NEAR(scaler->referenceResolution.x, 1000.0f * 0.5625f / 0.4618f, 1e-3f);

    // A later screen change is not followed.
    engine::Input::SetScreenSize({1125, 2436});
    scene.Frame(1.0f / 60.0f);
    EXPECT_NEAR(scaler->referenceResolution.x, 1000.0f * 0.5625f / 0.4618f, 1e-3f);
}

TEST_F(CanvasReferenceScalerTest, WithoutAScalerItIsInertAndSilent) {
    engine::LogCapture log;
    auto* ref = scene.CreateObject("Plain")->AddComponent<CanvasReferenceScaler>();
    EXPECT_FALSE(ref->canvasScaler);
    EXPECT_TRUE(log.entries().empty());
}

TEST(GroupAttributeTest, PrefixFlagDefaultsDependOnTheConstructor) {
    EXPECT_FALSE(GroupAttribute().OnlyShowPrefixIfNotExpanded());
    EXPECT_EQ(GroupAttribute().PrefixText(), "");
    EXPECT_TRUE(GroupAttribute("Spawn").OnlyShowPrefixIfNotExpanded());
    EXPECT_FALSE(GroupAttribute("Spawn", false).OnlyShowPrefixIfNotExpanded());
}

}  // namespace
