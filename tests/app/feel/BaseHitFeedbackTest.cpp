#include "app/feel/BaseHitFeedback.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "engine/ui/Image.h"
#include "flow/DuelEvents.h"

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
    BaseHitLook look;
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

}  // namespace
