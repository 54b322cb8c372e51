/*
 * Checks an effect holder that either starts a particle system already placed in the scene or
 * spawns a copy of a template, plays it and removes it after a set lifetime. Without an effect
 * both ways log an error and leave the scene unchanged. The last test covers the SafePlay and
 * SafeStop helpers, which accept null. Each test gets its own scene and log capture from the
 * fixture.
 */
#include <gtest/gtest.h>

#include "engine/render/ParticleSystem.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Scene.h"
#include "utility/ParticleData.h"
#include "utility/ParticleSystemExtensions.h"

using engine::LogLevel;
using engine::Vec3;

namespace {

constexpr const char* kNotAssigned = "Particle effect has not been assigned";

// An effect template: a looping emitter that does not start by itself.
engine::Template Burst() {
    return engine::Template("Burst", [](engine::GameObject& root) {
        root.transform().SetLocalPosition(Vec3(0.0f, 1.0f, 0.0f));
        root.AddComponent<engine::ParticleSystem>([](engine::ParticleSystem& ps) {
            // Off, so an emitting copy proves that CreateAndPlay started it. Looping with
            // particles that live 5 seconds keeps the effect from ending early, so its removal has
            // to come from the holder's lifetime.
            ps.main().playOnAwake = false;
            ps.main().loop = true;
            ps.main().startLifetime = 5.0f;
        });
    });
}

class ParticleDataTest : public ::testing::Test {
protected:
    engine::Scene scene;
    engine::LogCapture log;
};

TEST_F(ParticleDataTest, UnassignedEffectLogsAndSpawnsNothing) {
    const ParticleData data;
    const std::size_t before = scene.objectCount();
    data.Play();
    EXPECT_EQ(data.CreateAndPlay(Vec3(1.0f), engine::Quat(1.0f, 0.0f, 0.0f, 0.0f)), nullptr);
    EXPECT_EQ(data.CreateAndPlay(), nullptr);
    // One error from Play and one from each of the two CreateAndPlay calls.
    EXPECT_EQ(log.Count(LogLevel::Error, kNotAssigned), 3);
    EXPECT_EQ(scene.objectCount(), before);
}

TEST_F(ParticleDataTest, PlayStartsThePlacedEffectWithoutACopy) {
    auto* ps = scene.CreateObject("placed")->AddComponent<engine::ParticleSystem>(
        [](engine::ParticleSystem& p) { p.main().playOnAwake = false; });
    ParticleData data;
    data.placedEffect = ps;
    const std::size_t before = scene.objectCount();
    data.Play();
    EXPECT_TRUE(ps->isEmitting());
    EXPECT_EQ(scene.objectCount(), before);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(ParticleDataTest, CreateAndPlayPlacesPlaysAndRemovesAfterItsLifetime) {
    engine::GameObject* parent = scene.CreateObject("parent");
    parent->transform().SetPosition(Vec3(10.0f, 0.0f, 0.0f));
    // The second value is the lifetime in seconds.
    ParticleData data{Burst(), 0.5f, {}};

    const engine::Quat turn = engine::Euler(0.0f, 90.0f, 0.0f);
    engine::GameObject* copy =
        data.CreateAndPlay(Vec3(1.0f, 2.0f, 3.0f), turn, &parent->transform());
    ASSERT_NE(copy, nullptr);
    // The reference turns false once the object is gone, so it can still be asked after the
    // removal, when the plain pointer must not be used.
    const engine::Ref<engine::GameObject> ref(copy);
    EXPECT_EQ(copy->transform().parent(), &parent->transform());
    // The parent stands at x = 10, so a position taken as local would end up at 11.
    EXPECT_NEAR(copy->transform().position().x, 1.0f, 1e-5f);  // world placement
    EXPECT_LT(engine::Angle(copy->transform().rotation(), turn), 0.01f);
    EXPECT_TRUE(copy->GetComponent<engine::ParticleSystem>()->isEmitting());

    // Stops at 0.45 of the 0.5 seconds; the next advance goes on to 0.55, past the end.
    scene.Advance(0.45f, 0.05f);
    EXPECT_TRUE(ref);
    scene.Advance(0.1f, 0.05f);
    EXPECT_FALSE(ref);
}

TEST_F(ParticleDataTest, CreateAndPlayUnderAParentKeepsTheTemplatePoseAsLocal) {
    engine::GameObject* parent = scene.CreateObject("parent");
    parent->transform().SetPosition(Vec3(10.0f, 0.0f, 0.0f));
    ParticleData data{Burst(), 1.0f, {}};
    engine::GameObject* copy = data.CreateAndPlay(&parent->transform());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform().localPosition(), Vec3(0.0f, 1.0f, 0.0f));
    EXPECT_NEAR(copy->transform().position().x, 10.0f, 1e-5f);

    engine::GameObject* loose = data.CreateAndPlay();
    // With no parent the template's local pose is also its world pose.
    EXPECT_EQ(loose->transform().position(), Vec3(0.0f, 1.0f, 0.0f));
}

TEST_F(ParticleDataTest, ATemplateWithoutAnEffectIsReportedByName) {
    ParticleData data{engine::Template("Empty", [](engine::GameObject&) {}), 0.1f, {}};
    // A copy is spawned even though the template holds no particle system, and the message names
    // the template.
    const engine::Ref<engine::GameObject> copy(data.CreateAndPlay());
    EXPECT_TRUE(log.Contains("\"Empty\""));
    scene.Advance(0.2f, 0.05f);
    EXPECT_FALSE(copy);  // still removed after its lifetime
}

TEST_F(ParticleDataTest, SafeStopClearsLiveParticlesByDefault) {
    auto* ps = scene.CreateObject("fx")->AddComponent<engine::ParticleSystem>();
    ParticleSystemExtensions::SafePlay(ps);
    // A frame has to pass before there are particles; without it the count of 0 after the stop
    // would prove nothing.
    scene.Frame(0.05f);
    ASSERT_GT(ps->particleCount(), 0);
    ParticleSystemExtensions::SafeStop(ps);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());

    ParticleSystemExtensions::SafePlay(ps);
    scene.Frame(0.05f);
    const int alive = ps->particleCount();
    ASSERT_GT(alive, 0);
    ParticleSystemExtensions::SafeStop(ps, true, engine::ParticleSystemStopBehavior::StopEmitting);
    // StopEmitting ends only the emission and leaves the live particles in place, whereas the
    // default stop above removed them at once.
    EXPECT_EQ(ps->particleCount(), alive);
    EXPECT_FALSE(ps->isEmitting());

    // There is nothing to compare here; the check is that both calls return.
    ParticleSystemExtensions::SafePlay(nullptr);
    ParticleSystemExtensions::SafeStop(nullptr);
}

}  // namespace
