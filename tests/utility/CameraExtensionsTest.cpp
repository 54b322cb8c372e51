#include <gtest/gtest.h>

#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Scene.h"
#include "utility/CameraExtensions.h"

using engine::Vec3;

namespace {

void ExpectVecNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class CameraExtensionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Input::SetScreenSize(glm::ivec2(768, 1024));
        engine::GameObject* go = scene.CreateObject("camera");
        go->transform().SetPosition(Vec3(1.0f, 2.0f, 3.0f));
        camera = go->AddComponent<engine::Camera>();
    }
    // Screen pixel at the middle of the view, where the ray runs along the
    // camera's forward axis.
    Vec3 Centre() const { return camera->ViewportToScreenPoint(Vec3(0.5f, 0.5f, 0.0f)); }

    engine::Scene scene;
    engine::Camera* camera = nullptr;
};

TEST_F(CameraExtensionsTest, ConstantZPlaneInFrontAndBehind) {
    ExpectVecNear(CameraExtensions::GetWorldPositionOnPlane(*camera, Centre(), 10.0f),
                  Vec3(1.0f, 2.0f, 10.0f));
    // Behind the camera: no side test, the point lies behind it.
    ExpectVecNear(CameraExtensions::GetWorldPositionOnPlane(*camera, Centre(), -7.0f),
                  Vec3(1.0f, 2.0f, -7.0f));
}

TEST_F(CameraExtensionsTest, OffCentreRayMeetsTheGroundWhereTheCameraProjectsIt) {
    camera->transform().SetPosition(Vec3(0.0f, 10.0f, -10.0f));
    camera->transform().LookAt(Vec3(0.0f, 0.0f, 0.0f));
    const Vec3 ground(2.0f, 0.0f, 1.5f);
    const Vec3 screen = camera->WorldToScreenPoint(ground);
    // A normal that is not of unit length is normalised by the plane.
    ExpectVecNear(CameraExtensions::GetWorldPositionOnPlane(*camera, screen, Vec3(0.0f, 3.0f, 0.0f),
                                                            Vec3(5.0f, 0.0f, -5.0f)),
                  ground, 1e-3f);
}

TEST_F(CameraExtensionsTest, RayParallelToThePlaneGivesTheRayOrigin) {
    // The centre ray runs along +Z; a plane with normal +X never meets it.
    ExpectVecNear(CameraExtensions::GetWorldPositionOnPlane(
                      *camera, Centre(), Vec3(1.0f, 0.0f, 0.0f), Vec3(4.0f, 0.0f, 0.0f)),
                  Vec3(1.0f, 2.0f, 3.0f));
}

}  // namespace
