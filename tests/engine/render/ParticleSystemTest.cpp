/*
 * Runs particle effects through their cycle of emitting, living on and ending, mostly by calling
 * Simulate with chosen steps, and in two tests through the scene. Play starts a cycle, particles
 * appear only as time passes, and an effect counts as playing until it has stopped emitting and
 * its last particle is gone. Play, Stop and Clear also reach child effects unless told not to.
 */
#include "engine/render/ParticleSystem.h"

#include <gtest/gtest.h>

#include "engine/render/AnimationSystem.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Scene.h"

using namespace engine;

namespace {

class ParticleSystemTest : public ::testing::Test {
protected:
    // Makes a short one-shot effect: ten particles at once, each living 0.5 s, in a cycle of 0.2
    // s. The settings are made in the initialiser because playOnAwake has to be off before the
    // component wakes; set afterwards, the effect would already be playing.
    ParticleSystem* Make(const char* name, Transform* parent = nullptr) {
        return scene.CreateObject(name, parent)
            ->AddComponent<ParticleSystem>([](ParticleSystem& p) {
                p.main().playOnAwake = false;
                p.main().startLifetime = 0.5f;
                p.main().duration = 0.2f;
                p.emission().burstCount = 10;
            });
    }
    Scene scene;
};

TEST_F(ParticleSystemTest, BurstLivesItsLifetimeThenTheEffectStops) {
    ParticleSystem* ps = Make("P");
    EXPECT_FALSE(ps->isPlaying());
    ps->Play();
    EXPECT_TRUE(ps->isPlaying());
    ps->Simulate(0.1f);
    EXPECT_EQ(ps->particleCount(), 10);
    // At 0.4 s the 0.2 s cycle is over, but the particles have not reached 0.5 s. The next step
    // takes the time to 0.55 s and ends them.
    ps->Simulate(0.3f);
    EXPECT_EQ(ps->particleCount(), 10);
    EXPECT_FALSE(ps->isEmitting()) << "a non-looping effect stops emitting after its duration";
    EXPECT_TRUE(ps->isPlaying()) << "but plays on while particles live";
    ps->Simulate(0.15f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(ParticleSystemTest, ParticlesMoveAndFall) {
    ParticleSystem* ps = Make("P");
    // With no speed and no radius the particles start at one point at rest, so only the fall can
    // move them.
    ps->main().startSpeed = 0.0f;
    ps->shape().radius = 0.0f;
    ps->Play();
    // A tiny first step makes the particles, so that the longer one below acts on all ten.
    ps->Simulate(0.01f);
    ASSERT_EQ(ps->particleCount(), 10);
    ps->Simulate(0.2f);
    for (const Particle& p : ps->particles()) EXPECT_LT(p.position.y, -0.1f);
}

TEST_F(ParticleSystemTest, StopBehaviours) {
    ParticleSystem* ps = Make("P");
    ps->Play();
    ps->Simulate(0.05f);
    ps->Stop(true, StopBehavior::StopEmitting);
    EXPECT_EQ(ps->particleCount(), 10) << "live particles finish";
    // Reaches 0.25 s, past the cycle but short of the 0.5 s lifetime, so the particles are still
    // there.
    ps->Simulate(0.2f);
    EXPECT_EQ(ps->particleCount(), 10);
    ps->Play();
    ps->Stop();
    EXPECT_EQ(ps->particleCount(), 0) << "the default clears at once";
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(ParticleSystemTest, ChildrenFollowPlayStopAndClear) {
    ParticleSystem* root = Make("Root");
    ParticleSystem* child = Make("Child", &root->transform());
    // Passing false keeps the call to this effect alone; the default includes the children.
    root->Play(false);
    EXPECT_FALSE(child->isPlaying());
    root->Play();
    EXPECT_TRUE(child->isPlaying());
    root->Simulate(0.05f);
    child->Simulate(0.05f);
    root->Clear(false);
    EXPECT_EQ(root->particleCount(), 0);
    EXPECT_EQ(child->particleCount(), 10);
    EXPECT_TRUE(root->IsAlive());
    root->Stop(false);
    EXPECT_TRUE(root->IsAlive()) << "the child is still alive";
    // Asked about itself alone, the root is dead: its particles were cleared and it has stopped.
    EXPECT_FALSE(root->IsAlive(false));
    root->Stop();
    EXPECT_FALSE(child->isPlaying());
}

TEST_F(ParticleSystemTest, StartColorAppliesToNewParticlesAndTheSceneSimulates) {
    ParticleSystem* ps = Make("P");
    ps->SetStartColor(Color(1, 0, 0, 1));
    ps->Play();
    Random::Seed(7);
    // Counted just before the step that makes the particles, so any draw made for them from the
    // game's source would show.
    const auto draws = Random::DrawCount();
    scene.Advance(0.05f, 0.05f);
    ASSERT_EQ(ps->particleCount(), 10);
    for (const Particle& p : ps->particles()) EXPECT_EQ(p.color, Color(1, 0, 0, 1));
    EXPECT_EQ(Random::DrawCount(), draws) << "effects never draw from the game's random source";
}

TEST_F(ParticleSystemTest, AnUndrawnSceneRunsTheCyclesWithoutMakingParticles) {
    ParticleSystem* once = Make("Once");
    ParticleSystem* looping = Make("Loop");
    looping->main().loop = true;
    looping->emission().rateOverTime = 50.0f;
    once->Play();
    looping->Play();
    // Time still runs for both effects, but no particles are made.
    AnimationSystem::Ensure(scene).SetParticlesDrawn(false);
    scene.Advance(0.1f, 0.05f);
    EXPECT_EQ(once->particleCount() + looping->particleCount(), 0);
    EXPECT_TRUE(once->isEmitting());
    EXPECT_NEAR(once->time(), 0.1f, 1e-5f);
    // At 0.25 s the one-shot is past its 0.2 s cycle. It ends at once, as it has no particles to
    // wait for.
    scene.Advance(0.15f, 0.05f);
    EXPECT_FALSE(once->isPlaying()) << "the cycle ended as when drawn, and nothing lives";
    EXPECT_TRUE(looping->isEmitting());
    AnimationSystem::Ensure(scene).SetParticlesDrawn(true);
    scene.Advance(0.1f, 0.05f);
    // 50 per second for 0.1 s. The step runs from 0.25 s to 0.35 s, inside the second 0.2 s cycle,
    // so no burst of ten falls into it, and nothing is made up for the undrawn time.
    EXPECT_EQ(looping->particleCount(), 5) << "drawn again: the rate's particles from now on";
}

TEST_F(ParticleSystemTest, LoopingRateEmission) {
    ParticleSystem* ps = Make("P");
    ps->main().loop = true;
    ps->main().duration = 1.0f;
    ps->main().startLifetime = 10.0f;
    ps->emission().burstCount = 0;
    ps->emission().rateOverTime = 20.0f;
    ps->Play();
    // 2.5 s at 20 per second makes 50. The 10 s lifetime keeps them all alive to be counted, and
    // the run crosses two ends of the 1 s cycle, where the rate must neither stop nor lose a
    // particle.
    for (int i = 0; i < 25; ++i) ps->Simulate(0.1f);
    EXPECT_EQ(ps->particleCount(), 50);
    EXPECT_TRUE(ps->isEmitting());
}

TEST_F(ParticleSystemTest, PlayOnAwake) {
    // Uses the default settings, unlike Make, so the effect starts without a call to Play.
    auto* ps = scene.CreateObject("Auto")->AddComponent<ParticleSystem>();
    EXPECT_TRUE(ps->isEmitting());
}

}  // namespace
