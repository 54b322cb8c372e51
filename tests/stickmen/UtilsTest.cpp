/*
 * Pins down the results of the stickman helpers, from ring positions and rotations to particle
 * effects, shrinking removal and renderer colouring. The pure functions are compared with vectors
 * worked out by hand and need no scene. The others run in a fixture with its own scene and log
 * capture, where time is advanced in small steps so that tweens and delayed destruction take
 * effect. Live references tell when an object has gone, and repeated colouring shows that one call
 * leaves nothing behind for the next.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Shader.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Scene.h"
#include "engine/tween/Tween.h"
#include "stickmen/Utils.h"

using engine::Color;
using engine::LogLevel;
using engine::Quat;
using engine::Vec3;

namespace {

// Checks each axis separately with a tolerance, since sines, cosines and normalising are not exact
// in floating point; a failure then names the axis.
void ExpectVecNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The scalar part comes first, so this is the rotation that turns nothing.
const Quat kIdentity(1.0f, 0.0f, 0.0f, 0.0f);

TEST(UtilsTest, CircularPositionsStartAtMinus45DegreesAndTurnClockwise) {
    const Vec3 centre(1.0f, 0.5f, -2.0f);
    // The distance from the centre is twice the radius times the step: 2 x 0.5 x 1 = 1. Four
    // points lie 90 degrees apart, and each offset component is the sine or cosine of 45 degrees.
    const std::vector<Vec3> points = Utils::GetCircularPositions(centre, 4, 0.5f, 1);
    ASSERT_EQ(points.size(), 4u);
    const float h = 0.70710677f;
    const Vec3 offsets[] = {{h, 0, -h}, {-h, 0, -h}, {-h, 0, h}, {h, 0, h}};
    for (std::size_t i = 0; i < 4; ++i) {
        ExpectVecNear(points[i] - centre, offsets[i]);
        EXPECT_EQ(points[i].y, centre.y);
    }
}

TEST(UtilsTest, CircularPositionsStepScalesCountAndDistance) {
    // The count is 4 x 2 = 8, which puts the points 45 degrees apart, and the distance is 2 x 0.5
    // x 2 = 2.
    const std::vector<Vec3> points = Utils::GetCircularPositions(Vec3(0.0f), 4, 0.5f, 2);
    ASSERT_EQ(points.size(), 8u);
    for (const Vec3& p : points) EXPECT_NEAR(glm::length(p), 2.0f, 1e-5f);
    ExpectVecNear(points[0], Vec3(2.0f * 0.70710677f, 0.0f, -2.0f * 0.70710677f));
    // 45 deg further clockwise (seen from +Y): straight along -Z.
    ExpectVecNear(points[1], Vec3(0.0f, 0.0f, -2.0f));

    // A single point still goes to the first angle, not to the centre: 2 x 3 x 1 = 6 away at -45
    // degrees.
    const std::vector<Vec3> single = Utils::GetCircularPositions(Vec3(0.0f), 1, 3.0f, 1);
    ASSERT_EQ(single.size(), 1u);
    ExpectVecNear(single[0], Vec3(6.0f * 0.70710677f, 0.0f, -6.0f * 0.70710677f));
}

TEST(UtilsTest, CircularPositionsEmptyAndDegenerateCases) {
    struct Case {
        int amount, step;
    };
    // Each of these products is zero or negative, and the answer is an empty list rather than an
    // error.
    for (const Case c : {Case{0, 1}, Case{3, 0}, Case{-2, 1}, Case{2, -1}, Case{0, 0}})
        EXPECT_TRUE(Utils::GetCircularPositions(Vec3(1.0f), c.amount, 1.0f, c.step).empty())
            << c.amount << " x " << c.step;
    // A negative product beyond the int range stays negative (a wrapped
    // 32-bit product would be a count of about two billion).
    EXPECT_TRUE(Utils::GetCircularPositions(Vec3(0.0f), 46341, 1.0f, -46341).empty());

    const Vec3 centre(3.0f, 4.0f, 5.0f);
    // A zero radius does not reduce the count: three points come back, all exactly on the centre.
    const std::vector<Vec3> zeroRadius = Utils::GetCircularPositions(centre, 3, 0.0f, 1);
    ASSERT_EQ(zeroRadius.size(), 3u);
    for (const Vec3& p : zeroRadius) EXPECT_EQ(p, centre);
}

TEST(UtilsTest, DirectionsAndLookRotations) {
    // The direction runs from the second point to the first. (3, 4, 0) has length 5, which gives
    // (0.6, 0.8, 0).
    ExpectVecNear(Utils::GetDirection(Vec3(3.0f, 4.0f, 0.0f), Vec3(0.0f), false),
                  Vec3(0.6f, 0.8f, 0.0f));
    // Flat drops y before normalising.
    ExpectVecNear(Utils::GetDirection(Vec3(3.0f, 40.0f, 4.0f), Vec3(0.0f), true),
                  Vec3(0.6f, 0.0f, 0.8f));
    // Equal points, or points that differ only in height when flat, have no direction. The result
    // is the zero vector instead of a division by zero length, and LookAt turns that case into the
    // identity.
    EXPECT_EQ(Utils::GetDirection(Vec3(1.0f), Vec3(1.0f), false), Vec3(0.0f));
    EXPECT_EQ(Utils::GetDirection(Vec3(0.0f, 5.0f, 0.0f), Vec3(0.0f), true), Vec3(0.0f));
    EXPECT_EQ(Utils::LookAt(Vec3(0.0f, 5.0f, 0.0f), Vec3(0.0f), true), kIdentity);

    // Forward is +z, so facing +x is a quarter turn about the vertical; the second check makes
    // sure that up stays up.
    const Quat facingX = Utils::LookAt(Vec3(5.0f, 1.0f, 0.0f), Vec3(0.0f, 1.0f, 0.0f), false);
    ExpectVecNear(facingX * Vec3(0.0f, 0.0f, 1.0f), Vec3(1.0f, 0.0f, 0.0f));
    ExpectVecNear(facingX * Vec3(0.0f, 1.0f, 0.0f), Vec3(0.0f, 1.0f, 0.0f));
}

TEST(UtilsTest, LookAtXIgnoresXAndTurnsWithANegativeMultiplier) {
    const Quat a = Utils::LookAtX(Vec3(0.0f, 1.0f, 1.0f), Vec3(0.0f), 1.0f);
    // The x values differ by 53 here and by 0 above, yet both pairs are (1, 1) apart in y and z,
    // so the rotations must agree.
    const Quat b = Utils::LookAtX(Vec3(50.0f, 1.0f, 1.0f), Vec3(-3.0f, 0.0f, 0.0f), 1.0f);
    EXPECT_LT(engine::Angle(a, b), 0.01f);
    const float h = 0.70710677f;
    ExpectVecNear(a * Vec3(0.0f, 0.0f, 1.0f), Vec3(0.0f, h, h));
    // The multiplier's sign reverses the view while its size does not matter: (0, -2, -2)
    // normalises to (0, -h, -h).
    const Quat back = Utils::LookAtX(Vec3(0.0f, 1.0f, 1.0f), Vec3(0.0f), -2.0f);
    ExpectVecNear(back * Vec3(0.0f, 0.0f, 1.0f), Vec3(0.0f, -h, -h));
}

TEST(UtilsTest, ForEachVisitsInOrderAndPassesFailuresOn) {
    const std::vector<int> values = {3, 1, 2};
    std::vector<int> seen;
    Utils::ForEach(values, [&](int v) { seen.push_back(v); });
    EXPECT_EQ(seen, values);
    seen.clear();
    EXPECT_THROW(Utils::ForEach(values,
                                [&](int v) {
                                    // Recorded before the throw, so the failing value counts as
                                    // visited; the missing 2 then proves that the loop stopped
                                    // there.
                                    seen.push_back(v);
                                    if (v == 1) throw std::runtime_error("stop");
                                }),
                 std::runtime_error);
    EXPECT_EQ(seen, (std::vector<int>{3, 1}));
}

// An effect with one child effect and one child on an inactive object.
engine::Template TwoLevelEffect() {
    return engine::Template("Splash", [](engine::GameObject& root) {
        auto authored = [](Color c) {
            // The colour is captured by value because this function is called after the outer one
            // has returned and its parameter is gone.
            return [c](engine::ParticleSystem& ps) {
                // With automatic play off, any emission seen in a test comes from PlayParticle
                // starting the effect.
                ps.main().playOnAwake = false;
                ps.main().startColor = c;
            };
        };
        root.AddComponent<engine::ParticleSystem>(authored(Color(0.1f, 0.2f, 0.3f, 1.0f)));
        auto* child = root.scene().CreateObject("child", &root.transform());
        child->AddComponent<engine::ParticleSystem>(authored(Color(0.4f, 0.5f, 0.6f, 1.0f)));
        auto* hidden = root.scene().CreateObject("hidden", &root.transform());
        hidden->AddComponent<engine::ParticleSystem>(authored(Color(0.7f, 0.8f, 0.9f, 1.0f)));
        hidden->SetActive(false);
    });
}

class UtilsSceneTest : public ::testing::Test {
protected:
    engine::Scene scene;
    engine::LogCapture log;
};

TEST_F(UtilsSceneTest, PlayParticleRecoloursActiveEffectsOnlyWhenAsked) {
    const Color paint(1.0f, 0.0f, 0.5f, 1.0f);
    ParticleData data{TwoLevelEffect(), 2.0f, {}};

    engine::GameObject* kept = Utils::PlayParticle(data, Vec3(1.0f, 0.0f, 2.0f), false, paint);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->transform().position(), Vec3(1.0f, 0.0f, 2.0f));
    EXPECT_EQ(kept->transform().rotation(), kIdentity);
    EXPECT_EQ(kept->transform().parent(), nullptr);
    // Passing true includes inactive objects. The order is root, child, hidden, which the indices
    // below rely on.
    auto keptEffects = kept->GetComponentsInChildren<engine::ParticleSystem>(true);
    ASSERT_EQ(keptEffects.size(), 3u);
    // The paint colour was passed in this call too, but with the flag false the authored colours
    // have to survive.
    EXPECT_EQ(keptEffects[0]->main().startColor, Color(0.1f, 0.2f, 0.3f, 1.0f));
    EXPECT_EQ(keptEffects[1]->main().startColor, Color(0.4f, 0.5f, 0.6f, 1.0f));
    EXPECT_TRUE(keptEffects[0]->isEmitting());
    EXPECT_TRUE(keptEffects[1]->isEmitting());  // children play with it

    engine::GameObject* recoloured = Utils::PlayParticle(data, Vec3(0.0f), true, paint);
    auto effects = recoloured->GetComponentsInChildren<engine::ParticleSystem>(true);
    ASSERT_EQ(effects.size(), 3u);
    EXPECT_EQ(effects[0]->main().startColor, paint);
    EXPECT_EQ(effects[1]->main().startColor, paint);
    EXPECT_EQ(effects[2]->main().startColor, Color(0.7f, 0.8f, 0.9f, 1.0f));  // inactive
    EXPECT_EQ(log.Count(LogLevel::Error), 0);

    const engine::Ref<engine::GameObject> ref(recoloured);
    // The effect's data gives it 2 s. It must still exist at 1.9 s and be gone at 2.1 s, margins
    // wider than the 0.05 s step.
    scene.Advance(1.9f, 0.05f);
    EXPECT_TRUE(ref);
    scene.Advance(0.2f, 0.05f);
    EXPECT_FALSE(ref);
}

TEST_F(UtilsSceneTest, PlayParticleWithoutAnEffectLogsAndSpawnsNothing) {
    const std::size_t before = scene.objectCount();
    // Default data carries no effect. The caller gets null and one logged error, so a result must
    // be checked before use.
    EXPECT_EQ(Utils::PlayParticle(ParticleData{}, Vec3(0.0f), true, Color(1.0f)), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "Particle effect has not been assigned"), 1);
    EXPECT_EQ(scene.objectCount(), before);
}

TEST_F(UtilsSceneTest, ScaleDownAndDestroyShrinksThenRemovesAtOneAndAHalfTimes) {
    engine::GameObject* go = scene.CreateObject("stickman");
    const engine::Ref<engine::GameObject> ref(go);
    // A running tween on the object is stopped, not completed.
    bool completed = false;
    // Ten seconds is far longer than this test runs, so the callback could fire only if the helper
    // completed the tween instead of dropping it.
    engine::Tweens::Move(go->transform(), Vec3(100.0f, 0.0f, 0.0f), 10.0f).OnComplete([&] {
        completed = true;
    });
    scene.Frame(0.05f);

    Utils::ScaleDownAndDestroy(*go, 0.4f, engine::Ease::Linear);
    // Read right after the call; an unchanged x later on shows that the move no longer runs.
    const float movedX = go->transform().position().x;
    // Half of the 0.4 s has passed, so linear easing gives a scale of 0.5. One step of 0.01 s
    // changes it by 0.025, which the tolerance covers.
    scene.Advance(0.2f, 0.01f);
    EXPECT_NEAR(go->transform().localScale().x, 0.5f, 0.03f);
    scene.Advance(0.22f, 0.01f);
    EXPECT_EQ(go->transform().localScale(), Vec3(0.0f));
    EXPECT_EQ(go->transform().position().x, movedX);
    EXPECT_FALSE(completed);
    // Removal is due at 1.5 x 0.4 = 0.6 s, after the scale has reached zero at 0.4 s. The two
    // checks sit 0.02 s on either side.
    scene.Advance(0.16f, 0.01f);  // 0.58 s in
    EXPECT_TRUE(ref);
    scene.Advance(0.04f, 0.01f);  // 0.62 s in
    EXPECT_FALSE(ref);
}

TEST_F(UtilsSceneTest, SetColorsReplacesEveryRenderersBlockIncludingInactiveOnes) {
    engine::GameObject* root = scene.CreateObject("ball");
    auto* top = root->AddComponent<engine::MeshRenderer>();
    engine::GameObject* child = scene.CreateObject("shell", &root->transform());
    auto* inner = child->AddComponent<engine::MeshRenderer>();
    child->SetActive(false);
    const auto sharedMaterial = engine::Material::Create("shared");
    top->SetMaterials({sharedMaterial});

    // An unrelated property is set beforehand. The count of 2 below then proves that the block was
    // replaced, since merging would leave 3.
    engine::MaterialPropertyBlock stale;
    stale.SetColor("_MainTex_ST", engine::Vec4(2.0f, 2.0f, 0.0f, 0.0f));
    top->SetPropertyBlock(stale);

    const Color colour(0.2f, 0.4f, 0.6f, 1.0f);
    const Color glow(1.0f, 0.5f, 0.0f, 1.0f);
    Utils::SetColors(root->transform(), colour, glow, true);
    for (auto* r : {top, inner}) {
        const engine::MaterialPropertyBlock& block = r->propertyBlock();
        EXPECT_EQ(block.count(), 2);
        EXPECT_EQ(block.GetColor(engine::Shader::PropertyToID("_Color")), colour);
        EXPECT_EQ(block.GetColor(engine::Shader::PropertyToID("_EmissionColor")), glow);
    }
    // The colours live in each renderer's block. The shared material must stay white, or
    // everything else using it would be tinted too.
    EXPECT_EQ(top->sharedMaterial(), sharedMaterial);
    EXPECT_EQ(sharedMaterial->GetColor("_Color"), Color(1.0f));

    // Without emission, nothing of the earlier call stays.
    Utils::SetColors(root->transform(), glow, colour, false);
    for (auto* r : {top, inner}) {
        EXPECT_EQ(r->propertyBlock().count(), 1);
        EXPECT_EQ(r->propertyBlock().GetColor("_Color"), glow);
        EXPECT_FALSE(r->propertyBlock().HasProperty("_EmissionColor"));
    }
}

TEST(UtilsSharedStateTest, OneBlockAndFixedPropertyIds) {
    // Both calls return the same object, so whatever one user puts in the block lasts only until
    // the next one changes it.
    EXPECT_EQ(&Utils::Mpb(), &Utils::Mpb());
    EXPECT_EQ(Utils::ColorProp(), engine::Shader::PropertyToID("_Color"));
    EXPECT_EQ(Utils::EmissionColorProp(), engine::Shader::PropertyToID("_EmissionColor"));
}

}  // namespace
