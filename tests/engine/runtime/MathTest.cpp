#include <gtest/gtest.h>

#include "engine/runtime/Math.h"
#include "engine/runtime/Scene.h"

using namespace engine;

namespace {

void ExpectVec(const Vec3& a, const Vec3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(MathTest, AxesAreLeftHandedYUpZForward) {
    // A quarter turn about +Y takes forward (+Z) to right (+X).
    ExpectVec(Euler(0, 90, 0) * Vec3(0, 0, 1), Vec3(1, 0, 0));
    // A quarter turn about +X takes forward to down.
    ExpectVec(Euler(90, 0, 0) * Vec3(0, 0, 1), Vec3(0, -1, 0));
    // About +Z, right goes to up.
    ExpectVec(Euler(0, 0, 90) * Vec3(1, 0, 0), Vec3(0, 1, 0));
}

TEST(MathTest, EulerAppliesZThenXThenY) {
    Quat q = Euler(30, 40, 50);
    Quat manual =
        AngleAxis(40, Vec3(0, 1, 0)) * AngleAxis(30, Vec3(1, 0, 0)) * AngleAxis(50, Vec3(0, 0, 1));
    ExpectVec(q * Vec3(1, 2, 3), manual * Vec3(1, 2, 3));
}

TEST(MathTest, EulerAnglesReadBackInZeroTo360) {
    const Vec3 cases[] = {{10, 20, 30}, {-10, -20, -30}, {80, 350, 5}, {0, 270, 0}, {45, 0, 180}};
    for (const Vec3& e : cases) {
        Vec3 back = EulerAngles(Euler(e));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
        ExpectVec(Euler(back) * Vec3(0.3f, 0.5f, 0.7f), Euler(e) * Vec3(0.3f, 0.5f, 0.7f));
    }
    ExpectVec(EulerAngles(Euler(-10, -20, -30)), Vec3(350, 340, 330), 1e-3f);
}

TEST(MathTest, LookRotationAndZeroVector) {
    Quat q = LookRotation(Vec3(1, 0, 1));
    ExpectVec(q * Vec3(0, 0, 1), Normalize(Vec3(1, 0, 1)));
    ExpectVec(q * Vec3(0, 1, 0), Vec3(0, 1, 0));
    Quat id = LookRotation(Vec3(0));
    EXPECT_FLOAT_EQ(id.w, 1.0f);
    // Straight up still points +Z along the direction.
    ExpectVec(LookRotation(Vec3(0, 5, 0)) * Vec3(0, 0, 1), Vec3(0, 1, 0));
}

TEST(MathTest, NormalizeThreshold) {
    ExpectVec(Normalize(Vec3(0.00001f, 0, 0)), Vec3(0));
    ExpectVec(Normalize(Vec3(0.00002f, 0, 0)), Vec3(1, 0, 0));
    ExpectVec(Normalize(Vec3(3, 0, 4)), Vec3(0.6f, 0, 0.8f));
}

TEST(MathTest, ReparentingKeepsWorldPoseOrLocalValues) {
    Scene scene;
    GameObject* parent = scene.CreateObject("p");
    parent->transform().SetPosition(Vec3(1, 2, 3));
    parent->transform().SetRotation(Euler(0, 90, 0));
    parent->transform().SetLocalScale(Vec3(2));
    GameObject* a = scene.CreateObject("a");
    a->transform().SetPosition(Vec3(5, 0, 0));
    a->transform().SetParent(&parent->transform(), true);
    ExpectVec(a->transform().position(), Vec3(5, 0, 0));
    ExpectVec(a->transform().lossyScale(), Vec3(1));
    GameObject* b = scene.CreateObject("b");
    b->transform().SetPosition(Vec3(1, 0, 0));
    b->transform().SetParent(&parent->transform(), false);
    ExpectVec(b->transform().localPosition(), Vec3(1, 0, 0));
    // Local (1,0,0), scaled by 2, turned a quarter about Y: (0,0,-2) from the parent.
    ExpectVec(b->transform().position(), Vec3(1, 2, 1));
    parent->transform().SetPosition(Vec3(0));
    ExpectVec(b->transform().position(), Vec3(0, 0, -2));
}

// The world rotation and inverse are kept between reads: a change anywhere
// above, including above a child that is already out of date, must show.
TEST(MathTest, WorldValuesFollowChangesAboveAfterBeingRead) {
    Scene scene;
    GameObject* root = scene.CreateObject("root");
    GameObject* mid = scene.CreateObject("mid", &root->transform());
    GameObject* leaf = scene.CreateObject("leaf", &mid->transform());
    Transform& t = leaf->transform();
    t.SetLocalPosition(Vec3(1, 0, 0));
    auto expectFresh = [&](const char* step) {
        SCOPED_TRACE(step);
        Quat q = t.localRotation();
        for (const Transform* p = t.parent(); p; p = p->parent()) q = p->localRotation() * q;
        const Vec3 probe(0.3f, -2.0f, 4.0f);
        ExpectVec(t.rotation() * Vec3(0, 0, 1), glm::normalize(q) * Vec3(0, 0, 1));
        ExpectVec(t.InverseTransformPoint(t.TransformPoint(probe)), probe);
        ExpectVec(t.InverseTransformPoint(Vec3(t.localToWorldMatrix() * Vec4(probe, 1.0f))), probe);
    };
    expectFresh("first read");
    root->transform().SetRotation(Euler(0, 90, 0));
    expectFresh("root turned");
    // The leaf is out of date and not read; a second change above must not
    // leave an older rotation or inverse in place.
    t.SetLocalPosition(Vec3(0, 1, 0));
    mid->transform().SetLocalRotation(Euler(30, 0, 0));
    root->transform().SetLocalScale(Vec3(2));
    expectFresh("leaf moved, then mid turned and root scaled");
    t.SetLocalPosition(Vec3(0, 0, 1));
    (void)t.rotation();  // read while the leaf's matrix is out of date
    root->transform().SetLocalRotation(Euler(0, 0, 45));
    expectFresh("root turned after a rotation read");
    leaf->transform().SetParent(&root->transform(), true);
    expectFresh("re-parented");
}

}  // namespace
