/*
 * Checks the camera's conversions between world, viewport and screen against each other and
 * against a frustum worked out by hand, then how the aspect and the main camera are chosen.
 * Viewport points run from 0 to 1 and screen points in pixels, both with depth along the camera's
 * forward axis in z. The screen size comes from the static Input state, so the fixture sets it
 * before a test and resets it afterwards.
 */
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include "engine/platform/Input.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"

using namespace engine;

namespace {

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        Input::Reset();
        Input::SetScreenSize({768, 1024});
        GameObject* go = scene.CreateObject("Camera");
        go->SetTag("MainCamera");
        go->transform().SetPosition(Vec3(1.0f, 8.0f, -6.0f));
        // Turned about two axes and away from the origin, so that a mixed-up axis or a missing
        // translation cannot cancel out.
        go->transform().SetRotation(Euler(50.0f, 10.0f, 0.0f));
        camera = go->AddComponent<Camera>();
    }
    void TearDown() override { Input::Reset(); }

    Scene scene;
    Camera* camera = nullptr;
};

void ExpectNear(const Vec3& a, const Vec3& b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST_F(CameraTest, WorldViewportAndScreenRoundTrip) {
    const Vec3 points[] = {{0, 0, 0}, {3, 0.5f, 4}, {-2, 1, 10}, {1, 8, -4}, {5, -1, 2}};
    for (const Vec3& p : points) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y << "," << p.z);
        // The way back works because z carries the depth; x and y alone would fix only a ray.
        ExpectNear(camera->ViewportToWorldPoint(camera->WorldToViewportPoint(p)), p);
        ExpectNear(camera->ScreenToWorldPoint(camera->WorldToScreenPoint(p)), p);
        const Vec3 v = camera->WorldToViewportPoint(p);
        // Looser than the default, as pixel values are up to about a thousand times larger than
        // viewport ones.
        ExpectNear(camera->WorldToScreenPoint(p), Vec3(v.x * 768.0f, v.y * 1024.0f, v.z), 1e-2f);
    }
}

TEST_F(CameraTest, ViewportAxesAndDepthFollowTheCamera) {
    Transform& t = camera->transform();
    const Vec3 ahead = t.position() + t.forward() * 7.0f;
    ExpectNear(camera->WorldToViewportPoint(ahead), Vec3(0.5f, 0.5f, 7.0f));
    // Right of the view centre is x > 0.5, above it y > 0.5 (bottom-left origin).
    EXPECT_GT(camera->WorldToViewportPoint(ahead + t.right()).x, 0.5f);
    EXPECT_GT(camera->WorldToViewportPoint(ahead + t.up()).y, 0.5f);
    // Corners of the viewport at depth d lie on the frustum edges.
    const Vec3 topRight = camera->ViewportToWorldPoint(Vec3(1, 1, 2));
    const Vec3 local = t.InverseTransformPoint(topRight);
    // Half the view's height at depth 2, for a vertical field of view of 60 degrees: 2 x tan 30 =
    // 1.155. Half the width is that times 768 / 1024, or 0.866.
    const float halfH = 2.0f * std::tan(30.0f * kDeg2Rad);
    ExpectNear(local, Vec3(halfH * 768.0f / 1024.0f, halfH, 2.0f));
}

TEST_F(CameraTest, ScreenRayPassesThroughTheScreenPoint) {
    const Vec3 screen(100.0f, 900.0f, 0.0f);
    const Ray ray = camera->ScreenPointToRay(screen);
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    ExpectNear(ray.origin, camera->transform().position());
    const Vec3 p = camera->ScreenToWorldPoint(Vec3(screen.x, screen.y, 5.0f));
    // Depth is measured along the camera's forward axis, so away from the centre the distance
    // along the ray is more than 5 and has to be projected.
    const float along = glm::dot(p - ray.origin, ray.direction);
    ExpectNear(ray.GetPoint(along), p);
}

TEST_F(CameraTest, AspectFollowsTheScreenUnlessSet) {
    EXPECT_FLOAT_EQ(camera->aspect(), 0.75f);
    // The camera follows without being told, until SetAspect fixes a value.
    Input::SetScreenSize({1000, 500});
    EXPECT_FLOAT_EQ(camera->aspect(), 2.0f);
    camera->SetAspect(1.5f);
    EXPECT_FLOAT_EQ(camera->aspect(), 1.5f);
}

TEST_F(CameraTest, MainPrefersTheTaggedEnabledCamera) {
    GameObject* other = scene.CreateObject("Other");
    Camera* untagged = other->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), camera);
    // A disabled camera loses its place even with the tag, and an untagged one takes over. With no
    // usable camera left the result is null, so callers must check it.
    camera->SetEnabled(false);
    EXPECT_EQ(Camera::main(), untagged);
    other->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
