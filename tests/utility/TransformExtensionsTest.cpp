/*
 * Exercises the transform helpers on a child whose parent sits at world x 10, so local and world
 * results differ. Each test runs for both values of a bool parameter: Apply hands the operation
 * either the Marker component or the game object that carries it. The checks read the object's
 * state directly, so both receiver forms must end up changing the same object.
 */
#include <gtest/gtest.h>

#include "engine/runtime/Math.h"
#include "engine/runtime/Scene.h"
#include "utility/TransformExtensions.h"

using engine::Vec3;
using TE = TransformExtensions;

namespace {

class Marker : public engine::Component {};

// Compares axis by axis with an absolute tolerance, for values that pass through world-to-local or
// rotation arithmetic and may not come back bit for bit.
void ExpectVecNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Every operation runs once through the scene-object receiver and once
// through a component on the same object.
class TransformExtensionsTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        parent = scene.CreateObject("parent");
        parent->transform().SetPosition(Vec3(10.0f, 0.0f, 0.0f));
        go = scene.CreateObject("child", &parent->transform());
        marker = go->AddComponent<Marker>();
    }
    // Applies `op` to the receiver form under test.
    template <class Op>
    void Apply(Op&& op) {
        // The parameter is a run-time value, so both branches are compiled for every operation.
        // That is why the tests pass generic lambdas: `r` must be able to bind to a Marker as well
        // as to a GameObject.
        if (GetParam())
            op(*marker);
        else
            op(*go);
    }

    engine::Scene scene;
    engine::GameObject* parent = nullptr;
    engine::GameObject* go = nullptr;
    Marker* marker = nullptr;
};

TEST_P(TransformExtensionsTest, AxisMergeKeepsTheAbsentAxes) {
    go->transform().SetLocalScale(Vec3(2.0f, 3.0f, 4.0f));
    // Only y is given: x is passed as nullopt and z is left off, and both count as absent, so (2,
    // 3, 4) becomes (2, 7, 4).
    Apply([](auto& r) { TE::SetScale(r, std::nullopt, 7.0f); });
    EXPECT_EQ(go->transform().localScale(), Vec3(2.0f, 7.0f, 4.0f));

    go->transform().SetLocalPosition(Vec3(1.0f, 2.0f, 3.0f));
    Apply([](auto& r) { TE::SetLocalPosition(r, std::nullopt, std::nullopt, -1.0f); });
    EXPECT_EQ(go->transform().localPosition(), Vec3(1.0f, 2.0f, -1.0f));

    // No axis at all writes the current value back.
    Apply([](auto& r) { TE::SetLocalPosition(r); });
    EXPECT_EQ(go->transform().localPosition(), Vec3(1.0f, 2.0f, -1.0f));
}

TEST_P(TransformExtensionsTest, WorldPositionMergeWorksInWorldSpace) {
    go->transform().SetLocalPosition(Vec3(1.0f, 2.0f, 3.0f));  // world (11, 2, 3)
    Apply([](auto& r) { TE::SetPosition(r, 5.0f); });
    ExpectVecNear(go->transform().position(), Vec3(5.0f, 2.0f, 3.0f));
    // World x 5 under a parent at x 10 is local x -5; y and z match in both spaces because the
    // parent has no offset there.
    ExpectVecNear(go->transform().localPosition(), Vec3(-5.0f, 2.0f, 3.0f));

    // The whole-vector form replaces all three axes and merges nothing.
    Apply([](auto& r) { TE::SetPosition(r, Vec3(0.0f, 1.0f, 0.0f)); });
    ExpectVecNear(go->transform().position(), Vec3(0.0f, 1.0f, 0.0f));
}

TEST_P(TransformExtensionsTest, EulerMergeReadsTheCurrentRotationBack) {
    go->transform().SetRotation(engine::Euler(30.0f, 0.0f, 0.0f));
    Apply([](auto& r) { TE::SetEulerAngles(r, std::nullopt, 90.0f); });
    // The angles are read back from a rotation, hence the looser tolerance.
    ExpectVecNear(go->transform().eulerAngles(), Vec3(30.0f, 90.0f, 0.0f), 1e-3f);

    go->transform().SetLocalRotation(engine::Euler(0.0f, 0.0f, 45.0f));
    Apply([](auto& r) { TE::SetLocalEulerAngles(r, 10.0f); });
    ExpectVecNear(go->transform().localEulerAngles(), Vec3(10.0f, 0.0f, 45.0f), 1e-3f);
}

TEST_P(TransformExtensionsTest, RotationFromEulerAnglesMatchesSetEulerAngles) {
    const Vec3 angles(20.0f, 130.0f, 5.0f);
    // Turning the parent by 40 degrees makes the child's local and world rotations differ, so a
    // helper that wrote the wrong one would miss by that angle.
    parent->transform().SetRotation(engine::Euler(0.0f, 40.0f, 0.0f));
    Apply([&](auto& r) { TE::SetRotation(r, angles); });
    const engine::Quat viaRotation = go->transform().rotation();
    // Without this reset the result of SetRotation would still be in place, and the next
    // comparison would pass even if SetEulerAngles did nothing.
    go->transform().SetRotation(engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
    Apply([&](auto& r) { TE::SetEulerAngles(r, angles); });
    EXPECT_LT(engine::Angle(viaRotation, go->transform().rotation()), 0.01f);
    EXPECT_LT(engine::Angle(viaRotation, engine::Euler(angles)), 0.01f);

    Apply([&](auto& r) { TE::SetLocalRotation(r, angles); });
    EXPECT_LT(engine::Angle(go->transform().localRotation(), engine::Euler(angles)), 0.01f);
    const engine::Quat q = engine::AngleAxis(33.0f, Vec3(0.0f, 0.0f, 1.0f));
    Apply([&](auto& r) { TE::SetLocalRotation(r, q); });
    EXPECT_LT(engine::Angle(go->transform().localRotation(), q), 0.01f);
    // q is the child's local rotation at this point, so its world rotation still includes the
    // parent's 40 degrees and the call has a real change to make.
    Apply([&](auto& r) { TE::SetRotation(r, q); });
    EXPECT_LT(engine::Angle(go->transform().rotation(), q), 0.01f);
}

TEST_P(TransformExtensionsTest, ShowAndHideTouchOnlyTheOneObjectsOwnFlag) {
    engine::GameObject* grandchild = scene.CreateObject("grandchild", &go->transform());
    go->transform().SetLocalPosition(Vec3(1.0f, 2.0f, 3.0f));
    go->transform().SetLocalScale(Vec3(2.0f));
    // Disabled beforehand so that the check after Show can tell the component's flag from the
    // object's. In the component run this also makes the receiver itself a disabled component.
    marker->SetEnabled(false);

    Apply([](auto& r) { TE::Hide(r); });
    EXPECT_FALSE(go->activeSelf());
    EXPECT_TRUE(parent->activeSelf());
    // The grandchild keeps its own flag while an inactive ancestor makes it inactive in the
    // hierarchy.
    EXPECT_TRUE(grandchild->activeSelf());
    EXPECT_FALSE(grandchild->activeInHierarchy());

    Apply([](auto& r) { TE::Show(r); });
    EXPECT_TRUE(go->activeSelf());
    EXPECT_TRUE(grandchild->activeInHierarchy());
    EXPECT_FALSE(marker->enabled());  // the component's own flag stays
    // Position and scale were set to distinctive values above, so a Hide or Show that reset the
    // transform would be caught here.
    EXPECT_EQ(go->transform().localPosition(), Vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(go->transform().localScale(), Vec3(2.0f));
}

// Bool() yields false and true, and the generator turns them into readable test name suffixes,
// which must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Receivers, TransformExtensionsTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Component" : "GameObject";
                         });

}  // namespace
