#include "app/feel/BaseHitFeedback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "app/arena/Accessibility.h"
#include "engine/render/Camera.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/Settings.h"
#include "engine/ui/Image.h"
#include "flow/DuelEvents.h"
#include "support/ShippedArena.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Stands where the render system stands: notes the camera pose each frame
// is drawn with.
class DrawnPose : public engine::SceneSystem {
public:
    explicit DrawnPose(engine::Camera& camera) : camera_(camera) {}
    void Render() override { poses.push_back(camera_.transform().position()); }
    std::vector<engine::Vec3> poses;

private:
    engine::Camera& camera_;
};

class BaseHitFeedbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = std::make_unique<engine::Scene>();
        engine::GameObject* cam = engine::CreateObject("Main Camera");
        cam->transform().SetPosition(rest);
        cam->transform().SetRotation(engine::LookRotation(engine::Vec3(0, -1, 1)));
        camera = cam->AddComponent<engine::Camera>();
        drawn = &scene->AddSystem<DrawnPose>(*camera);
        flash = engine::CreateObject("Flash")->AddComponent<engine::Image>();
        look.shakeDuration = 0.3f;
        look.flashDuration = 0.2f;
        feedback = engine::CreateObject("Feedback")
                       ->AddComponent<BaseHitFeedback>([&](BaseHitFeedback& f) {
                           f.look = look;
                           f.camera = camera;
                           f.flash = flash;
                       });
        BaseHitFeedback::AddRestoreSystem(*scene, *feedback);
        scene->Frame(kFrame);
        drawn->poses.clear();
    }

    const engine::Vec3 rest{0.5f, 15.0f, -15.5f};
    BaseHitLook look = ShippedArena().feel.baseHit;
    std::unique_ptr<engine::Scene> scene;
    engine::Camera* camera = nullptr;
    engine::Image* flash = nullptr;
    DrawnPose* drawn = nullptr;
    BaseHitFeedback* feedback = nullptr;
};

TEST_F(BaseHitFeedbackTest, ShakeIsDrawnOnlyAndDecaysToExactlyTheRestPose) {
    EXPECT_FALSE(flash->enabled());
    DuelEvents::OnBaseHit.Send(nullptr);
    float firstOffset = 0.0f;
    for (int i = 0; i < 30; ++i) {
        scene->Frame(kFrame);
        // Outside drawing (where aiming reads it) the camera is at rest.
        ASSERT_EQ(camera->transform().position(), rest) << "frame " << i;
        if (i == 0) {
            firstOffset = engine::Distance(drawn->poses.back(), rest);
            EXPECT_TRUE(flash->enabled());
            EXPECT_GT(flash->color().a, 0.0f);
        }
    }
    EXPECT_GT(firstOffset, look.shakeAmplitude * 0.2f);
    EXPECT_LE(firstOffset, look.shakeAmplitude * 1.25f);
    // Every frame drawn after the shake's end shows the exact rest pose.
    const int framesShaking = static_cast<int>(look.shakeDuration / kFrame) + 1;
    for (std::size_t i = static_cast<std::size_t>(framesShaking); i < drawn->poses.size(); ++i)
        EXPECT_EQ(drawn->poses[i], rest) << "frame " << i;
    EXPECT_FALSE(feedback->shaking());
    EXPECT_FALSE(flash->enabled());
}

// Reduced motion: the camera never leaves its rest pose, and the border
// eases into one steady tint, no brighter than its share of the flash,
// that a hit while it shows keeps on instead of restarting.
TEST_F(BaseHitFeedbackTest, ReducedMotionHoldsASteadyTintWithoutShaking) {
    engine::Settings::UseMemory();
    Accessibility::SetReducedMotion(true);
    const float top = look.flashColor.a * look.tintShare;
    std::vector<float> alpha;
    const int frames = static_cast<int>(look.tintDuration / kFrame) + 30;
    for (int i = 0; i < frames; ++i) {
        // A second hit in the middle of the hold.
        if (i == 0 || i == frames / 4) DuelEvents::OnBaseHit.Send(nullptr);
        scene->Frame(kFrame);
        alpha.push_back(flash->enabled() ? flash->color().a : 0.0f);
    }
    Accessibility::SetReducedMotion(false);
    for (const engine::Vec3& pose : drawn->poses) EXPECT_EQ(pose, rest);
    EXPECT_NEAR(*std::max_element(alpha.begin(), alpha.end()), top, 1e-4f);
    // One rise to the plateau and one fall: the alpha never turns back up.
    int turns = 0;
    for (std::size_t i = 2; i < alpha.size(); ++i)
        turns += (alpha[i] - alpha[i - 1]) * (alpha[i - 1] - alpha[i - 2]) < -1e-9f;
    EXPECT_EQ(turns, 0);
    // The second hit kept it at full for a whole hold (three fifths) after it.
    const std::size_t heldUntil =
        static_cast<std::size_t>(frames / 4 + look.tintDuration * 0.6f / kFrame) - 2;
    EXPECT_NEAR(alpha[heldUntil], top, 1e-4f);
    EXPECT_EQ(alpha.back(), 0.0f);
    EXPECT_FALSE(flash->enabled());
}

}  // namespace
