/*
 * Checks jitter, NaN replacement and direction conversion on vectors. The jitter cases depend on
 * the shared random generator, so each one seeds it first and then compares against replayed
 * draws, a draw count or a range. The direction case builds a small scene, because the conversion
 * takes a transform.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/runtime/Random.h"
#include "engine/runtime/Scene.h"
#include "utility/Vector3Extensions.h"

using engine::Random;
using engine::Vec3;

namespace {

TEST(Vector3ExtensionsTest, JitterDrawsXYZInOrderRelativeToEachAxis) {
    Random::Seed(99);
    const float rx = Random::Range(-0.1f, 0.1f);
    const float ry = Random::Range(-0.2f, 0.2f);
    const float rz = Random::Range(-0.3f, 0.3f);
    // Seeding again replays the same three numbers and restarts the draw count, which is why 3 is
    // expected below although six draws were made.
    Random::Seed(99);
    const Vec3 v(2.0f, -4.0f, 10.0f);
    const Vec3 jittered = Vector3Extensions::JitterVector(v, 0.1f, 0.2f, 0.3f);
    EXPECT_EQ(Random::DrawCount(), 3u);
    EXPECT_FLOAT_EQ(jittered.x, 2.0f + rx * 2.0f);
    EXPECT_FLOAT_EQ(jittered.y, -4.0f + ry * -4.0f);
    EXPECT_FLOAT_EQ(jittered.z, 10.0f + rz * 10.0f);
}

TEST(Vector3ExtensionsTest, JitterKeepsZeroAxesAndDrawsThreeTimesEvenWithoutJitter) {
    Random::Seed(4);
    const Vec3 same = Vector3Extensions::JitterVector(Vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(same, Vec3(1.0f, 2.0f, 3.0f));
    // Zero jitter still uses up three draws, so the random sequence that follows does not depend
    // on the jitter amounts.
    EXPECT_EQ(Random::DrawCount(), 3u);

    // A jitter of 1 scales an axis by a factor from 0 to 2, so 5 lands in 0..10, while a zero axis
    // stays zero whatever is drawn.
    for (unsigned seed = 1; seed <= 50; ++seed) {
        Random::Seed(seed);
        const Vec3 j = Vector3Extensions::JitterVector(Vec3(0.0f, 5.0f, 0.0f), 1.0f, 1.0f, 1.0f);
        EXPECT_EQ(j.x, 0.0f);
        EXPECT_EQ(j.z, 0.0f);
        EXPECT_GE(j.y, 0.0f);
        EXPECT_LE(j.y, 10.0f);
    }
}

TEST(Vector3ExtensionsTest, NaNSafeReplacesOnlyNaNAxes) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(Vector3Extensions::GetNaNSafeVector3(Vec3(nan, 2.0f, nan)), Vec3(0.0f, 2.0f, 0.0f));
    EXPECT_EQ(Vector3Extensions::GetNaNSafeVector3(Vec3(inf, nan, -inf)), Vec3(inf, 0.0f, -inf));
}

TEST(Vector3ExtensionsTest, LocalAndWorldDirectionsUseTheWorldRotationOnly) {
    engine::Scene scene;
    engine::GameObject* parent = scene.CreateObject("parent");
    parent->transform().SetRotation(engine::Euler(0.0f, 90.0f, 0.0f));
    // The scale and the child's offset are there to be ignored: applying the scale would turn the
    // expected length 2 into 6.
    parent->transform().SetLocalScale(Vec3(3.0f));
    engine::GameObject* child = scene.CreateObject("child", &parent->transform());
    child->transform().SetLocalPosition(Vec3(5.0f, 5.0f, 5.0f));

    // 90 deg about +Y turns +Z onto +X; position and scale do not enter.
    const Vec3 world = Vector3Extensions::LocalToWorld(Vec3(0.0f, 0.0f, 2.0f), child->transform());
    EXPECT_NEAR(world.x, 2.0f, 1e-5f);
    EXPECT_NEAR(world.y, 0.0f, 1e-5f);
    EXPECT_NEAR(world.z, 0.0f, 1e-5f);
    const Vec3 back = Vector3Extensions::WorldToLocal(world, child->transform());
    EXPECT_NEAR(back.x, 0.0f, 1e-5f);
    EXPECT_NEAR(back.z, 2.0f, 1e-5f);
}

}  // namespace
