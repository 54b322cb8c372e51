/*
 * Feeds a frame counter with frames of chosen length and checks its text, colour and smoothed
 * frame time. The scene advances by the given seconds, the counter blends that into its running
 * average, and the label then shows milliseconds, the rate derived from them and a colour for the
 * rate's band. Because the average starts at zero, a test that wants a steady reading must first
 * run many frames.
 */
#include "debug/FPSCounter.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/Time.h"

namespace {

using engine::Color;

class FPSCounterTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetTerminalEnabled(false);
        engine::GameObject* go = scene.CreateObject("FPS");
        // The label is created first so that the callback on the next line can hand it to the
        // counter.
        text = go->AddComponent<engine::Text>();
        counter = go->AddComponent<FPSCounter>([&](FPSCounter& c) { c.fpsText = text; });
    }
    void Frames(int n, float seconds) {
        for (int i = 0; i < n; ++i) scene.Frame(seconds);
    }

    engine::Scene scene;
    engine::Text* text = nullptr;
    FPSCounter* counter = nullptr;
};

TEST_F(FPSCounterTest, AverageStartsFromZeroWithWeightOneTenth) {
    Frames(1, 1.0f / 60.0f);
    // One frame moves the average a tenth of the way from 0 to 16.67 ms: 1.67 ms, shown as 1.7,
    // and 1 / 0.00167 s gives 600.
    EXPECT_EQ(text->text, "MS: 1.7\nFPS:  600");
    EXPECT_EQ(text->color(), FPSCounter::GreenColor);

    // 0.9^43 > 1 % > 0.9^44: within 1 % of the frame time after 44 frames.
    const float frame = 1.0f / 60.0f;
    Frames(42, frame);
    EXPECT_GT(std::fabs(counter->deltaTime() - frame) / frame, 0.01f);
    Frames(1, frame);
    EXPECT_LT(std::fabs(counter->deltaTime() - frame) / frame, 0.01f);
    Frames(200, frame);
    EXPECT_EQ(text->text, "MS: 16.7\nFPS:  60");
}

TEST_F(FPSCounterTest, SteadyRatesTakeTheirColour) {
    const struct {
        float fps;
        Color color;
        const char* text;
    } cases[] = {
        {30.0f, FPSCounter::OrangeColor, "MS: 33.3\nFPS:  30"},
        {20.0f, FPSCounter::RedColor, "MS: 50.0\nFPS:  20"},
        {90.0f, FPSCounter::GreenColor, "MS: 11.1\nFPS:  90"},
    };
    for (const auto& c : cases) {
        // The cases share one counter, so the previous rate must fade first: after 300 frames its
        // weight is 0.9^300, about 2e-14.
        Frames(300, 1.0f / c.fps);
        EXPECT_EQ(text->color(), c.color) << c.fps;
        EXPECT_EQ(text->text, c.text);
    }
}

TEST(FPSCounterColorTest, ThresholdsBelongToTheFasterBand) {
    // 25 and 35 are inclusive lower bounds: 24.99 is still red, 25 already orange.
    const struct {
        float fps;
        Color color;
    } cases[] = {{0.0f, FPSCounter::RedColor},     {24.99f, FPSCounter::RedColor},
                 {25.0f, FPSCounter::OrangeColor}, {34.99f, FPSCounter::OrangeColor},
                 {35.0f, FPSCounter::GreenColor},  {1000.0f, FPSCounter::GreenColor}};
    for (const auto& c : cases) EXPECT_EQ(FPSCounter::ColorFor(c.fps), c.color) << c.fps;
}

TEST_F(FPSCounterTest, MeasuresRealTimeWhileTheGameIsFrozen) {
    engine::Time::SetTimeScale(0.0f);
    Frames(300, 1.0f / 30.0f);
    EXPECT_EQ(engine::Time::deltaTime(), 0.0f);
    EXPECT_EQ(text->text, "MS: 33.3\nFPS:  30");
    // The time scale is static, so a zero left behind would freeze the tests that run later.
    engine::Time::SetTimeScale(1.0f);
}

TEST_F(FPSCounterTest, ZeroLengthFramesShowNoInfiniteRate) {
    Frames(3, 0.0f);
    // The average stays 0 here, and dividing 1 by it would give infinity; the rate is shown as 0
    // instead, which falls in the red band.
    EXPECT_EQ(text->text, "MS: 0.0\nFPS:  0");
    EXPECT_EQ(text->color(), FPSCounter::RedColor);
}

TEST_F(FPSCounterTest, LevelNameNeedsItsLabel) {
    counter->UpdateLevelText("Level 3");  // no label: nothing happens
    EXPECT_NE(text->text, "Level 3");
    auto* name = scene.CreateObject("Name")->AddComponent<engine::Text>();
    counter->levelNameText = name;
    counter->UpdateLevelText("Level 3");
    EXPECT_EQ(name->text, "Level 3");
}

TEST_F(FPSCounterTest, MissingStatsLabelIsReportedOnce) {
    engine::LogCapture log;
    counter->fpsText.reset();
    // Five frames run without the label, yet the error is expected once, not once per frame.
    Frames(5, 1.0f / 60.0f);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "FPSCounter: fpsText is not assigned"), 1);
}

}  // namespace
