/*
 * Checks that a label carrying AlwaysLookAt turns away from the main camera on every frame, and
 * that it keeps its rotation when there is no camera. Start picks the target and starts a routine
 * that does the turning, so each check follows a call to Frame.
 */
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Scene.h"
#include "stickmen/AlwaysLookAt.h"

using engine::Vec3;

namespace {

void ExpectVecNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(AlwaysLookAtTest, FacesAwayFromTheMainCameraEveryFrame) {
    engine::Scene scene;
    engine::GameObject* cameraObject = scene.CreateObject("camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->transform().SetPosition(Vec3(0.0f, 10.0f, -10.0f));
    cameraObject->AddComponent<engine::Camera>();

    engine::GameObject* label = scene.CreateObject("label");
    engine::GameObject* elsewhere = scene.CreateObject("elsewhere");
    label->transform().SetPosition(Vec3(4.0f, 2.0f, 3.0f));
    // A different target is set before Start runs, which shows that Start replaces it with the
    // main camera.
    auto* look = label->AddComponent<AlwaysLookAt>([&](AlwaysLookAt& l) { l.target = elsewhere; });

    scene.Frame(0.02f);  // Start runs, the routine's first step turns at once
    EXPECT_TRUE(look->target.Is(cameraObject));
    EXPECT_TRUE(look->IsRoutineRunning("LookAtRoutine"));
    // The expected direction runs from camera to label, here (4, -8, 13) before normalising;
    // facing the camera would be its opposite.
    ExpectVecNear(label->transform().forward(),
                  glm::normalize(Vec3(4.0f, 2.0f, 3.0f) - Vec3(0.0f, 10.0f, -10.0f)));

    // Moving the label shows that the routine keeps turning it after the first step.
    label->transform().SetPosition(Vec3(-6.0f, 0.0f, 0.0f));
    scene.Frame(0.02f);
    ExpectVecNear(label->transform().forward(),
                  glm::normalize(Vec3(-6.0f, 0.0f, 0.0f) - Vec3(0.0f, 10.0f, -10.0f)));
}

TEST(AlwaysLookAtTest, WithoutACameraItLogsAndLeavesTheRotation) {
    engine::Scene scene;
    engine::LogCapture log;
    engine::GameObject* label = scene.CreateObject("label");
    const engine::Quat turned = engine::Euler(0.0f, 30.0f, 0.0f);
    label->transform().SetRotation(turned);
    auto* look = label->AddComponent<AlwaysLookAt>();
    scene.Frame(0.02f);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_FALSE(look->target);
    // Without a target the routine is not started, so the error is logged once and not on every
    // frame.
    EXPECT_FALSE(look->IsRoutineRunning("LookAtRoutine"));
    EXPECT_LT(engine::Angle(label->transform().rotation(), turned), 0.01f);
}

}  // namespace
