/*
 * Puts stickmen into a small arena and checks what splats, enemies, hazards, the arena's edge and
 * the end of a level do to them. A StickmenWorld creates the stickmen, frames or counted physics
 * steps are run, and the outcome is read from the animator state, the owner's list, the effect
 * copies and the position. Steps suits checks that count movement, Seconds suits clips and tweens.
 * A Ref held across frames turns false once its object is gone, which is how removal is observed.
 * Several tests build a world per case, so stickmen and effects of one case do not count in the
 * next.
 */
#include "stickmen/Humanoid.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/runtime/Log.h"
#include "stickmen/StickmanTemplate.h"
#include "stickmen/StickmenWorld.h"

using engine::Vec3;
using stickmentest::StickmenWorld;

namespace {

// Distance on the ground plane: y is dropped, so a difference in height does not count. From (0,
// 5, 0) to (3, 0, 4) it gives 5.
float Horizontal(const Vec3& a, const Vec3& b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

// Looks for this very object through Ref::Is, not for an equal name or place. An empty list gives
// false.
bool Owns(const User& user, const Humanoid* h) {
    return std::any_of(user.humanoids.begin(), user.humanoids.end(),
                       [&](const engine::Ref<Humanoid>& r) { return r.Is(h); });
}

// The test framework builds a new fixture for each test, so w starts with both sides and no
// stickmen of an earlier test.
class HumanoidTest : public ::testing::Test {
protected:
    StickmenWorld w;
};

// Who painted the splat against whom the stickman belongs to.
TEST_F(HumanoidTest, PaintDecidesByThePainter) {
    // None stands for a neutral start. No row uses it as ownerAfter: the choice of expectedOwner
    // below would take it for the AI.
    enum Side { None, PlayerSide, AiSide };
    struct Case {
        const char* name;
        Side side;
        bool killFirst;
        Side ownerAfter;
        // Length of the player's list afterwards. It is 0 in the AI rows because those stickmen
        // were never the player's.
        std::size_t playerStickmen;
        bool dead;
        bool splatUsed;
    };
    const Case cases[] = {
        {"neutral joins the painter", None, false, PlayerSide, 1, false, true},
        {"own stickman brings one more", PlayerSide, false, PlayerSide, 2, false, true},
        {"enemy dies", AiSide, false, AiSide, 0, true, true},
        {"dead one leaves the splat", AiSide, true, AiSide, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StickmenWorld world;
        // The AI's stickman starts at z = 2 and the others at z = -2, so a runner of either side
        // has the middle of the arena ahead of it.
        const Vec3 start(0.0f, 0.0f, c.side == AiSide ? 2.0f : -2.0f);
        Humanoid* h = c.side == None         ? world.Neutral(start)
                      : c.side == PlayerSide ? world.Owned(start, world.player)
                                             : world.Owned(start, world.ai);
        engine::Ref<Humanoid> ref(h);
        world.Frames(1);
        // The kill uses up a splat of its own. The one created after it therefore meets a stickman
        // that was already dead.
        if (c.killFirst) {
            world.Splat(h->transform().position(), world.player);
            world.Steps(1);
            ASSERT_TRUE(h->isDead());
        }
        engine::Ref<Paint> splat(world.Splat(h->transform().position(), world.player));
        // Taken before the step, while the splat still exists. Once the splat is used up, its
        // parentBlock can no longer be read.
        engine::Ref<PaintBlock> block(splat->parentBlock);
        world.Steps(1);
        // Read right after the step that handles the splat and before the next frame moves
        // anything, so it is the point around which the extra stickman is placed.
        const Vec3 spot = h->transform().position();
        world.Frames(1);

        ASSERT_TRUE(ref);
        User* expectedOwner = c.ownerAfter == PlayerSide ? static_cast<User*>(world.player)
                                                         : static_cast<User*>(world.ai);
        EXPECT_TRUE(h->owner.Is(expectedOwner));
        EXPECT_EQ(h->isDead(), c.dead);
        EXPECT_EQ(world.player->humanoids.size(), c.playerStickmen);
        EXPECT_EQ(!splat, c.splatUsed);
        ASSERT_TRUE(block);
        // The block's list has to agree with the splat itself: a used splat leaves the list, an
        // unused one stays in it, and the block outlives both outcomes.
        EXPECT_EQ(block->paints.empty(), c.splatUsed);

        // Calling the trigger hook directly on a dead stickman shows the
        // guard, not only the disabled colliders.
        if (c.killFirst && splat) {
            h->OnTriggerEnter(*splat->GetComponent<engine::Collider>());
            world.Frames(1);
            EXPECT_TRUE(splat);
            EXPECT_EQ(block->paints.size(), 1u);
        }

        if (c.side == None) {
            EXPECT_EQ(h->gameObject().tag(), "Player");
            EXPECT_EQ(h->gameObject().layer(), stickmentest::kPlayerLayer);
            EXPECT_EQ(h->plusText->color, world.player->stickmanColor);
            EXPECT_EQ(h->textAnimator->currentStateName(), "PlusOne");
            EXPECT_EQ(StickmenWorld::State(*h), "Running");
            // The stickman stands at x = 0, level with the base, so the way there is straight
            // along z.
            EXPECT_NEAR(h->targetDirection().z, 1.0f, 1e-4f) << "runs at the computer's base";
            // A wobble, not a grow-in from zero: y swings, x stays, never
            // far from full size.
            float minY = 10.0f, maxDev = 0.0f;
            // Fifteen frames must cover the whole wobble, as y has to be exactly 1 right after the
            // loop. The 0.7 bound rules out a scale that starts at zero, and the 0.01 bound rules
            // out no movement at all.
            for (int i = 0; i < 15; ++i) {
                const Vec3 s = h->transform().localScale();
                EXPECT_FLOAT_EQ(s.x, 1.0f);
                minY = std::min(minY, s.y);
                maxDev = std::max(maxDev, std::abs(s.y - 1.0f));
                world.Frames(1);
            }
            EXPECT_GT(minY, 0.7f);
            EXPECT_GT(maxDev, 0.01f);
            EXPECT_FLOAT_EQ(h->transform().localScale().y, 1.0f);
        }
        if (c.side == PlayerSide) {
            // The new stickman is appended to the list, so index 1 is the addition and index 0 the
            // one that was hit.
            Humanoid* extra = world.player->humanoids[1].get();
            ASSERT_NE(extra, nullptr);
            EXPECT_FALSE(extra == h);
            // Created on the spot, it glides to a point within 1.5 units.
            for (int i = 0; i < 60 && StickmenWorld::State(*extra) != "Running"; ++i)
                world.Frames(1);
            ASSERT_EQ(StickmenWorld::State(*extra), "Running");
            EXPECT_LE(Horizontal(extra->transform().position(), spot), 1.5f + 1e-4f);
            EXPECT_EQ(StickmenWorld::State(*h), "Running");
            // At 0.1 units a step, one unit of lead takes about ten steps. The first stickman must
            // have kept running while the extra one was gliding.
            EXPECT_GT(h->transform().position().z, spot.z + 1.0f) << "the first one runs on";
        }
        if (c.side == AiSide && !c.killFirst) {
            EXPECT_EQ(StickmenWorld::State(*h), "Death");
            const auto effects = world.Effects(stickmentest::kContactEffect);
            ASSERT_EQ(effects.size(), 1u);
            // The effect takes the colour of the dead stickman's owner, not that of the painter
            // who killed it.
            EXPECT_EQ(effects[0]->main().startColor, world.ai->stickmanColor);
        }
    }
}

TEST_F(HumanoidTest, JoiningTakesTheOwnersLookAndPlace) {
    for (User* owner : {static_cast<User*>(w.player), static_cast<User*>(w.ai)}) {
        SCOPED_TRACE(owner->stickmanTag);
        const Vec3 at(1.5f, 0.0f, 0.5f);
        Humanoid* h = w.Neutral(at);
        // Both velocities start non-zero so that the zero checks below prove that joining clears
        // them.
        h->rigidbody->SetVelocity(Vec3(1.0f, 2.0f, 3.0f));
        h->rigidbody->SetAngularVelocity(Vec3(0.5f));
        h->Initialize(owner, true, false);

        EXPECT_EQ(h->gameObject().tag(), owner->stickmanTag);
        EXPECT_EQ(h->gameObject().layer(), engine::Layers::NameToLayer(owner->stickmanTag));
        // Passing true includes inactive children. Without it the hat would be missed, and a
        // recolouring that skips inactive renderers would pass.
        const auto renderers = h->GetComponentsInChildren<engine::Renderer>(true);
        ASSERT_GE(renderers.size(), 2u) << "the rig and the inactive hat";
        for (engine::Renderer* r : renderers) {
            // The label is a renderer too, but it does not wear the owner's material, so it is
            // left out.
            if (r->gameObject().name() != "PlusOne") {
                EXPECT_EQ(r->sharedMaterial(), owner->stickmanMaterial);
            }
        }
        EXPECT_EQ(h->rigidbody->velocity(), Vec3(0.0f));
        EXPECT_EQ(h->rigidbody->angularVelocity(), Vec3(0.0f));
        EXPECT_EQ(h->transform().parent(), &owner->transform());
        // Becoming a child of the owner must keep the world position. If the old coordinates were
        // taken as local ones, the stickman would jump by the owner's offset.
        EXPECT_NEAR(glm::length(h->transform().position() - at), 0.0f, 1e-5f);
        EXPECT_TRUE(Owns(*owner, h));
        // Rescaled: from nothing to full size in scaleDuration; not running.
        EXPECT_EQ(h->transform().localScale(), Vec3(0.0f));
        // The extra 0.05 s lets the last frame of the scaling run, whatever the rounding of the
        // frame times.
        w.Seconds(h->scaleDuration + 0.05f);
        EXPECT_NEAR(h->transform().localScale().x, 1.0f, 1e-5f);
        EXPECT_NE(StickmenWorld::State(*h), "Running");
        EXPECT_NEAR(glm::length(h->transform().position() - at), 0.0f, 1e-5f);
    }
}

TEST_F(HumanoidTest, JoiningDuringTheFactoryGrowInCancelsTheSidewaysWalk) {
    StickmanFactory& f = w.Factory();
    // Both combatants are switched off before the level start, so that their own play does not
    // interfere with the one stickman the factory makes.
    w.player->SetEnabled(false);
    w.ai->SetEnabled(false);
    GameManager::OnLevelStartEvent.Send();
    ASSERT_EQ(f.generatedHumanoids().size(), 1u);
    engine::Ref<Humanoid> h = f.generatedHumanoids()[0];
    // Stops partway through the grow-in, so that joining has to cut off a tween that is still
    // running.
    w.Seconds(0.2f);
    h->Initialize(w.player, false, true);
    EXPECT_TRUE(f.generatedHumanoids().empty());
    // Waits the full grow-in time again, counted from the joining. The moment at which the grow-in
    // would have ended, 0.2 s sooner, is then surely past, and a leftover sideways walk would show
    // in the direction.
    w.Seconds(f.scaleUpDuration);
    ASSERT_TRUE(h);
    // Still heading for the computer's base, not along x.
    const Vec3 toBase = w.player->GetOpponentDirection(h->transform().position());
    EXPECT_NEAR(glm::dot(h->targetDirection(), toBase), 1.0f, 1e-3f);
    EXPECT_EQ(StickmenWorld::State(*h), "Running");
    // The cut grow-in leaves it full size once the wobble is over.
    EXPECT_EQ(h->transform().localScale(), Vec3(1.0f));
}

// Dying, falling or electrocution while gliding to a placement point ends
// the glide where it happened; the stickman never starts to run.
TEST_F(HumanoidTest, HitWhileGlidingEndsTheGlide) {
    struct Case {
        const char* name;
        // The tag also picks the slab's height: 1.4 for "Electric", 0.3 for lava.
        std::string hazard;  // empty: an enemy stands on the spot
        const char* state;
    };
    for (const Case& c : {Case{"enemy", "", "Death"}, Case{"lava", "Lava", "Wobbling"},
                          Case{"electric", "Electric", "Electrocut"}}) {
        SCOPED_TRACE(c.name);
        StickmenWorld world;
        const Vec3 spot(0.0f, 0.0f, -2.0f);
        if (!c.hazard.empty())
            world.Hazard(c.hazard, spot, Vec3(4.0f, c.hazard == "Electric" ? 1.4f : 0.3f, 4.0f));
        else
            world.Owned(spot, world.ai, false);
        // Seeding, drawing and seeding again shows in advance the offset the factory will draw.
        // This holds as long as the circle point is the first random value SpawnStickmanCircular
        // takes. The check on its length keeps the test from passing on a glide too short to be
        // interrupted.
        engine::Random::Seed(12);
        const glm::vec2 r = engine::Random::InsideUnitCircle();
        ASSERT_GT(glm::length(r), 0.5f) << "a glide long enough to see";
        engine::Random::Seed(12);
        world.Factory().SpawnStickmanCircular(spot, world.player, 1);
        engine::Ref<Humanoid> h = world.player->humanoids[0];

        // Goes one step at a time and stops at the first step in the expected state, so that the
        // position read next is the place of the hit.
        for (int i = 0; i < 15 && StickmenWorld::State(*h) != c.state; ++i) world.Steps(1);
        ASSERT_EQ(StickmenWorld::State(*h), c.state);
        const Vec3 hit = h->transform().position();
        world.Seconds(0.6f);
        ASSERT_TRUE(h);
        EXPECT_NE(StickmenWorld::State(*h), "Running");
        // Height is left out because the lava case goes on falling. Sideways, the stickman must
        // not move even there.
        EXPECT_NEAR(glm::length(glm::vec2(h->transform().position().x - hit.x,
                                          h->transform().position().z - hit.z)),
                    0.0f, 1e-5f);
        if (c.hazard == "Lava") {
            // A kinematic body ignores gravity, so the glide's kinematic mode has to be off for
            // the fall below the ground.
            EXPECT_FALSE(h->rigidbody->isKinematic());
            EXPECT_LT(h->transform().position().y, -0.5f);
        }
    }
}

TEST_F(HumanoidTest, RunnersOfTwoSidesDieTogetherOnce) {
    engine::Ref<Humanoid> mine(w.Owned(Vec3(0.0f, 0.0f, -1.0f), w.player));
    engine::Ref<Humanoid> theirs(w.Owned(Vec3(0.0f, 0.0f, 1.0f), w.ai));
    // The two start 2 units apart and close in by 0.2 a step, so their centres would meet after 10
    // steps. Thirty is a generous limit that ends the loop if they pass each other.
    for (int i = 0; i < 30 && !mine->isDead(); ++i) w.Steps(1);
    ASSERT_TRUE(mine->isDead());
    EXPECT_TRUE(theirs->isDead());
    EXPECT_EQ(StickmenWorld::State(*mine), "Death");
    EXPECT_EQ(StickmenWorld::State(*theirs), "Death");
    // One effect each, in its owner's colour: the second contact handler
    // found both dead and did nothing.
    const auto effects = w.Effects(stickmentest::kContactEffect);
    ASSERT_EQ(effects.size(), 2u);
    // The order in which the two effects were created is not fixed, so both colours are searched
    // for instead of compared by index.
    std::vector<engine::Color> colors{effects[0]->main().startColor, effects[1]->main().startColor};
    EXPECT_NE(std::find(colors.begin(), colors.end(), w.player->stickmanColor), colors.end());
    EXPECT_NE(std::find(colors.begin(), colors.end(), w.ai->stickmanColor), colors.end());
    for (const auto& h : {mine, theirs})
        for (engine::Collider* c : h->GetComponentsInChildren<engine::Collider>(true))
            EXPECT_FALSE(c->enabled());

    // The "Death" clip (1 s), then the shared shrink (0.3 s, removed 0.45 s
    // later).
    w.Seconds(1.2f);
    // Removal is due 1 + 0.45 = 1.45 s after the contact. The checks at 1.2 s and 1.6 s enclose
    // it, so a removal that comes too early fails as well as one that comes too late.
    EXPECT_TRUE(mine && theirs);
    w.Seconds(0.4f);
    EXPECT_FALSE(mine);
    EXPECT_FALSE(theirs);
}

TEST_F(HumanoidTest, LavaAndWaterDropTheStickmanThroughTheGround) {
    for (const char* tag : {"Lava", "Water"}) {
        SCOPED_TRACE(tag);
        StickmenWorld world;
        // The slab reaches from z = -0.5 to 0.5 and the runner starts at z = -1.5. At 0.1 units a
        // step its centre is at the edge after 10 steps, well within the limit of 20.
        world.Hazard(tag, Vec3(0.0f, 0.0f, 0.0f), Vec3(2.0f, 0.3f, 1.0f));
        engine::Ref<Humanoid> h(world.Owned(Vec3(0.0f, 0.0f, -1.5f), world.player));
        for (int i = 0; i < 20 && StickmenWorld::State(*h) == "Running"; ++i) world.Steps(1);
        ASSERT_EQ(StickmenWorld::State(*h), "Wobbling");
        // A fall is not a death: isDead stays false and, as checked at the end, no contact effect
        // appears.
        EXPECT_FALSE(h->isDead());
        EXPECT_FALSE(h->rigidbody->isKinematic());
        EXPECT_TRUE(h->rigidbody->useGravity());
        world.Seconds(1.5f);
        ASSERT_TRUE(h) << "not removed before the reset";
        // With no collider left the ground cannot hold the body, which is why it can sink below
        // -2.
        EXPECT_EQ(h->GetComponent<engine::Collider>(), nullptr);
        EXPECT_LT(h->transform().position().y, -2.0f);
        EXPECT_TRUE(world.Effects(stickmentest::kContactEffect).empty());
    }
}

TEST_F(HumanoidTest, ElectrocutionWaitsAThirdOfTheClipThenDies) {
    w.Hazard("Electric", Vec3(0.0f, 0.0f, 0.0f), Vec3(1.0f, 1.4f, 1.0f));
    engine::Ref<Humanoid> h(w.Owned(Vec3(0.0f, 0.0f, -1.5f), w.player));
    // Unlike a fall, electrocution counts as dead from the first contact, although the "Death"
    // state comes later.
    for (int i = 0; i < 20 && !h->isDead(); ++i) w.Steps(1);
    ASSERT_TRUE(h->isDead());
    EXPECT_EQ(StickmenWorld::State(*h), "Electrocut");
    const Vec3 at = h->transform().position();
    const auto sparks = w.Effects(stickmentest::kSparkEffect);
    ASSERT_EQ(sparks.size(), 1u);
    // The spark appears one unit above the stickman's origin, not at its feet.
    EXPECT_NEAR(glm::length(sparks[0]->transform().position() - (at + Vec3(0.0f, 1.0f, 0.0f))),
                0.0f, 1e-4f);
    EXPECT_EQ(sparks[0]->main().startColor, ShippedArena().stickman.spark.color)
        << "not tinted by the owner";

    // "Electrocut" is 1 s long; with electrocutAnimSpeed 3 the wait is 1/3 s.
    w.Seconds(0.3f);
    // The checks at 0.3 s and 0.37 s lie on both sides of the 1/3 s wait. The contact effect
    // belongs to the death that follows, so there is none before it.
    EXPECT_EQ(StickmenWorld::State(*h), "Electrocut");
    EXPECT_TRUE(w.Effects(stickmentest::kContactEffect).empty());
    w.Seconds(0.07f);
    EXPECT_EQ(StickmenWorld::State(*h), "Death");
    ASSERT_EQ(w.Effects(stickmentest::kContactEffect).size(), 1u);
    EXPECT_NEAR(Horizontal(h->transform().position(), at), 0.0f, 1e-4f)
        << "it stopped where it was hit";
    EXPECT_EQ(h->GetComponent<engine::Collider>(), nullptr);
    // Death began at most 0.04 s ago and removal comes 1.45 s after its start, so 1.5 s is enough.
    w.Seconds(1.5f);
    EXPECT_FALSE(h);
}

TEST_F(HumanoidTest, NeutralCrossesTheArenaAndShrinksAwayPastTheFarEdge) {
    // Both directions are run, since a limit checked on one side of x alone would pass in one of
    // them.
    for (float sign : {1.0f, -1.0f}) {
        SCOPED_TRACE(sign);
        StickmenWorld world(false);
        engine::Ref<Humanoid> h(world.Neutral(Vec3(sign * Humanoid::GameAreaLimit, 0.0f, 1.0f)));
        h->StartMove(Vec3(-sign, 0.0f, 0.0f));
        int steps = 0;
        float last = h->transform().position().x;
        // The shrink is the first tween on this stickman, so a non-zero count marks the step in
        // which it left the area. The limit of 200 ends the loop if it never does.
        while (steps < 200 && engine::Tweens::ActiveCount(h->gameObject()) == 0) {
            world.Steps(1);
            ++steps;
            const float x = h->transform().position().x;
            // The step that begins the shrink is not recorded, so last keeps the position from
            // which that step started.
            if (engine::Tweens::ActiveCount(h->gameObject()) == 0) {
                EXPECT_NEAR(std::abs(x - last), 0.1f, 1e-4f) << "step " << steps;
                last = x;
            }
        }
        // 10.5 units at 0.1 a step; the step that starts beyond the edge
        // makes its move and begins the shrink.
        EXPECT_GE(steps, 106);
        EXPECT_LE(steps, 107);
        EXPECT_GT(std::abs(last), Humanoid::GameAreaLimit);
        EXPECT_LE(std::abs(last) - 0.1f, Humanoid::GameAreaLimit + 1e-4f)
            << "the first position past the edge";
        // Start and end lie on opposite sides of x = 0, so their product is negative for both
        // signs.
        EXPECT_LT(last * sign, 0.0f) << "left at the other side";
        EXPECT_EQ(h->GetComponent<engine::Collider>(), nullptr);
        world.Seconds(0.5f);
        EXPECT_FALSE(h);
    }
}

TEST_F(HumanoidTest, OwnedStickmanLeavingTheAreaLeavesItsOwnersList) {
    // The computer's base moved out sideways: the runner heads off the area.
    const float z = w.ai->transform().position().z;
    w.ai->transform().SetPosition(Vec3(20.0f, 0.0f, z));
    // Half of the 10.5 unit crossing gives an edge at 5.25. From x = 5 the runner is at 5.3 after
    // three steps, and the fourth step starts beyond the edge, so five are enough.
    engine::Ref<Humanoid> h(w.Owned(Vec3(5.0f, 0.0f, z), w.player));
    ASSERT_EQ(w.player->humanoids.size(), 1u);
    w.Steps(5);
    EXPECT_TRUE(w.player->humanoids.empty());
    w.Seconds(0.5f);
    EXPECT_FALSE(h);
    // Leaving the area is not an arrival at the base and must not cost the opponent health.
    EXPECT_EQ(w.ai->Health.Get(), User::MaxHealth);
}

// 0.1 units at every physics step, whatever the frame rate; the step length
// sets the speed per second.
TEST_F(HumanoidTest, TravelIsPerPhysicsStep) {
    struct Case {
        float frame, fixed;
    };
    // The step length is global to the engine, so it is kept here and put back after each case.
    // Otherwise the later cases and tests would run at 0.01.
    const float defaultStep = engine::Time::fixedDeltaTime();
    for (const Case c :
         {Case{1.0f / 30.0f, 0.02f}, Case{1.0f / 60.0f, 0.02f}, Case{1.0f / 144.0f, 0.02f},
          Case{0.05f, 0.02f}, Case{1.0f / 60.0f, 0.01f}}) {
        SCOPED_TRACE(testing::Message() << "frame " << c.frame << " step " << c.fixed);
        StickmenWorld world(false);
        engine::Time::SetFixedDeltaTime(c.fixed);
        Humanoid* h = world.Neutral(Vec3(-4.0f, 0.0f, 0.0f));
        h->StartMove(Vec3(1.0f, 0.0f, 0.0f));
        int steps = 0;
        float elapsed = 0.0f;
        // The small slack keeps rounding in the summed frame times from adding one more frame.
        while (elapsed < 0.6f - 1e-4f) {
            // Calls the scene directly because StickmenWorld::Steps insists on one physics step a
            // frame. Here a frame of 1/144 s may run none and one of 0.05 s two or three.
            world.world.scene->Frame(c.frame);
            steps += world.world.scene->lastFrameFixedSteps();
            elapsed += c.frame;
        }
        engine::Time::SetFixedDeltaTime(defaultStep);
        const int expected = static_cast<int>(std::lround(0.6f / c.fixed));
        // Time left over between frames can shift the count a little, hence the tolerance of 2.
        // The position is then checked against the steps really run: 30 steps end at x = -1, 60
        // steps at x = 2.
        EXPECT_NEAR(steps, expected, 2);
        EXPECT_NEAR(h->transform().position().x, -4.0f + 0.1f * static_cast<float>(steps), 1e-3f);
    }
}

TEST_F(HumanoidTest, RunnerReaimsAtTheBaseAndStandsWithinReach) {
    // With the base's collider on, the runner could touch the base before it comes within
    // minDistanceToReach, and the stop by distance would not be tested.
    w.ai->GetComponent<engine::BoxCollider>()->SetEnabled(false);
    engine::Ref<Humanoid> h(w.Owned(Vec3(3.0f, 0.0f, 4.0f), w.player));
    const Vec3 base = w.ai->transform().position();
    int steps = 0;
    while (steps < 200 && StickmenWorld::State(*h) == "Running") {
        // The aim is worked out from where the step begins, so the expected direction needs the
        // position before the move.
        const Vec3 before = h->transform().position();
        w.Steps(1);
        ++steps;
        // The step that ends the run is left out of the direction checks, which hold for a running
        // stickman.
        if (StickmenWorld::State(*h) != "Running") break;
        const Vec3 expected = glm::normalize(Vec3(base.x - before.x, 0.0f, base.z - before.z));
        EXPECT_NEAR(glm::dot(h->targetDirection(), expected), 1.0f, 1e-4f);
        EXPECT_NEAR(glm::dot(h->transform().forward(), expected), 1.0f, 1e-3f);
    }
    EXPECT_EQ(StickmenWorld::State(*h), "Idle");
    const Vec3 stood = h->transform().position();
    EXPECT_LT(Horizontal(stood, base), h->minDistanceToReach);
    w.Steps(10);
    EXPECT_EQ(h->transform().position(), stood);
}

TEST_F(HumanoidTest, CompletionStopsEveryStickmanInItsEndState) {
    engine::Ref<Humanoid> winner(w.Owned(Vec3(-2.0f, 0.0f, -3.0f), w.player));
    engine::Ref<Humanoid> loser(w.Owned(Vec3(2.0f, 0.0f, 3.0f), w.ai));
    engine::Ref<Humanoid> neutral(w.Neutral(Vec3(0.0f, 0.0f, -5.0f)));
    neutral->StartMove(Vec3(1.0f, 0.0f, 0.0f));
    engine::Ref<Humanoid> dying(w.Owned(Vec3(-3.0f, 0.0f, 0.0f), w.ai, false));
    // This one is killed just before completion, so that the level ends in the middle of its
    // death.
    w.Splat(dying->transform().position(), w.player);
    w.Steps(2);
    ASSERT_TRUE(dying->isDead());

    w.Complete(w.player);
    const struct {
        engine::Ref<Humanoid> h;
        const char* state;
    } expected[] = {
        {winner, "Cheering"}, {loser, "SadIdle"}, {neutral, "Idle"}, {dying, "SadIdle"}};
    std::vector<Vec3> at;
    for (const auto& e : expected) at.push_back(e.h->transform().position());
    // Three seconds is longer than the 1.45 s a death takes, so finding the dying one still there
    // shows that its removal was called off.
    w.Seconds(3.0f);
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].state);
        ASSERT_TRUE(expected[i].h) << "stays until the reset";
        EXPECT_EQ(StickmenWorld::State(*expected[i].h), expected[i].state);
        EXPECT_TRUE(expected[i].h->rigidbody->isKinematic());
        EXPECT_EQ(expected[i].h->transform().position(), at[i]);
    }

    // The reset clears neutral and owned stickmen alike, within one frame.
    GameManager::OnLevelResetEvent.Send();
    w.Frames(1);
    EXPECT_TRUE(w.world.All<Humanoid>().empty());
}

TEST_F(HumanoidTest, StickmanGlidingAtCompletionTakesItsEndStateWhenItStartsToRun) {
    w.Factory().SpawnStickmanCircular(Vec3(0.0f, 0.0f, -3.0f), w.player, 1);
    ASSERT_EQ(w.player->humanoids.size(), 1u);
    engine::Ref<Humanoid> h = w.player->humanoids[0];
    EXPECT_TRUE(h->rigidbody->isKinematic());
    w.Seconds(0.1f);
    w.Complete(w.player);
    EXPECT_EQ(StickmenWorld::State(*h), "Cheering");

    // The capture starts after completion, so it can count just what is logged from here on. The
    // "Name: " line is the sign that the run began. If its text changes, this test has to change
    // too.
    engine::LogCapture log;
    const std::string line = "Name: " + h->gameObject().name();
    for (int i = 0; i < 60 && log.Count(engine::LogLevel::Info, line) == 0; ++i) w.Frames(1);
    ASSERT_EQ(log.Count(engine::LogLevel::Info, line), 1) << "the glide ended and the run began";
    EXPECT_EQ(StickmenWorld::State(*h), "Cheering");
    const Vec3 glideEnd = h->transform().position();
    // Ten steps of running would cover a whole unit, so an exactly equal position proves that no
    // step was made.
    w.Steps(10);
    EXPECT_EQ(h->transform().position(), glideEnd) << "the run ended at its first step";
}

}  // namespace
