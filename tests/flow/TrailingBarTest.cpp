/*
 * Steps a bar through simulated frames and compares the fills of its two images, front and trail,
 * at chosen moments. The fixture wires both images into the bar and snaps it to 1, so each test
 * starts from a full bar. A test then sets a target, lets time pass with Run and reads the fills,
 * so the sampled moments depend on the durations chosen in SetUp.
 */
#include "flow/TrailingBar.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "engine/ui/Image.h"

namespace {

class TrailingBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = std::make_unique<engine::Scene>();
        engine::GameObject* go = engine::CreateObject("Bar");
        front = go->AddComponent<engine::Image>();
        trail = engine::CreateObject("Trail")->AddComponent<engine::Image>();
        bar = go->AddComponent<TrailingBar>([&](TrailingBar& b) {
            b.front = front;
            b.trail = trail;
            // These times fix the course of a loss: the front arrives at 0.2 s, the trail sets off
            // at 0.3 s and arrives at 0.7 s.
            b.easeDuration = 0.2f;
            b.trailDelay = 0.3f;
            b.trailDuration = 0.4f;
        });
        bar->Snap(1.0f);
    }
    void Run(float seconds) { scene->Advance(seconds, kFrame); }

    static constexpr float kFrame = 1.0f / 60.0f;
    std::unique_ptr<engine::Scene> scene;
    engine::Image* front = nullptr;
    engine::Image* trail = nullptr;
    TrailingBar* bar = nullptr;
};

TEST_F(TrailingBarTest, TrailLagsThenMeetsTheValueExactly) {
    bar->SetTarget(0.6f);
    Run(0.1f);
    // The bar is on its way down; the trail still shows the old value.
    EXPECT_LT(front->fillAmount(), 1.0f);
    EXPECT_GT(front->fillAmount(), 0.6f);
    EXPECT_FLOAT_EQ(trail->fillAmount(), 1.0f);
    // Now at 0.25 s: the front is done, the trail's 0.3 s wait is not.
    Run(0.15f);
    EXPECT_FLOAT_EQ(front->fillAmount(), 0.6f);
    EXPECT_FLOAT_EQ(trail->fillAmount(), 1.0f);
    // Now at 0.5 s, halfway through the trail's 0.4 s move.
    Run(0.25f);
    EXPECT_LT(trail->fillAmount(), 1.0f);
    EXPECT_GT(trail->fillAmount(), 0.6f);
    Run(0.3f);
    EXPECT_EQ(trail->fillAmount(), 0.6f);
    EXPECT_EQ(front->fillAmount(), 0.6f);
}

// At twice the speed (reduced motion) the whole move, wait included, takes
// half the time and ends at the same value.
TEST_F(TrailingBarTest, AFasterEaseSpeedHalvesTheMove) {
    // The speed is static and outlives this bar, so the test ends by putting it back to 1. At 2
    // the wait and the trail's move take 0.15 + 0.2 = 0.35 s, just inside the 0.36 s run here.
    TrailingBar::SetEaseSpeed(2.0f);
    bar->SetTarget(0.6f);
    Run(0.11f);
    EXPECT_FLOAT_EQ(front->fillAmount(), 0.6f);
    EXPECT_FLOAT_EQ(trail->fillAmount(), 1.0f);
    Run(0.25f);
    EXPECT_EQ(trail->fillAmount(), 0.6f);
    TrailingBar::SetEaseSpeed(1.0f);
}

TEST_F(TrailingBarTest, LossesInARowKeepOneWaitAndGainsCarryTheTrail) {
    bar->SetTarget(0.9f);
    Run(0.2f);
    bar->SetTarget(0.8f);  // still inside the first wait
    // Now at 0.35 s. Had the second loss restarted the wait, the trail would stand still until 0.5
    // s.
    Run(0.15f);
    // The first wait's end: the trail moves now, towards the newest value.
    EXPECT_LT(trail->fillAmount(), 1.0f);
    Run(0.6f);
    EXPECT_EQ(trail->fillAmount(), 0.8f);

    bar->SetTarget(1.0f);
    Run(0.1f);
    EXPECT_GT(front->fillAmount(), 0.8f);
    EXPECT_EQ(trail->fillAmount(), front->fillAmount());
    Run(0.2f);
    EXPECT_EQ(front->fillAmount(), 1.0f);
    EXPECT_EQ(trail->fillAmount(), 1.0f);
}

TEST_F(TrailingBarTest, OutOfRangeTargetsAreClamped) {
    bar->SetTarget(-2.0f);
    Run(1.5f);
    EXPECT_EQ(front->fillAmount(), 0.0f);
    EXPECT_EQ(trail->fillAmount(), 0.0f);
    bar->Snap(7.0f);
    EXPECT_EQ(front->fillAmount(), 1.0f);
    EXPECT_EQ(bar->target(), 1.0f);
}

}  // namespace
