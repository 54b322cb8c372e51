// Event semantics, bodies and queries of the physics world, around a small
// scene fixture and a component that records every physics callback.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/Time.h"

namespace engine {
namespace {

using Log = std::vector<std::string>;

// Writes "<own object> <kind> <other object>" for every callback, and runs an
// optional reaction inside the callback.
class Recorder : public Component {
public:
    // Must be set before the first event, since both callbacks dereference it unchecked; the
    // fixture's Object() and RunCrowd() set it as they add the component.
    Log* log = nullptr;
    // Runs after the entry is logged, so the event that triggers a reaction is on record even when
    // the reaction destroys the object or collider it came from.
    std::function<void(Collider& other)> react;
    // Copies of the contact events, so a test can look at points and normals after Step() has
    // returned. Trigger events carry a collider alone and are not kept here.
    std::vector<Collision> collisions;

    void OnCollisionEnter(const Collision& c) override {
        log->push_back(gameObject().name() + " contact " + c.collider->gameObject().name());
        collisions.push_back(c);
        if (react) react(*c.collider);
    }
    void OnTriggerEnter(Collider& other) override {
        log->push_back(gameObject().name() + " trigger " + other.gameObject().name());
        if (react) react(other);
    }
};

// Each test builds objects in its own scene through Object(), Sphere() and Body(), drives the
// physics with Step(), and compares `log`, which the recorders of all objects share, so the order
// of entries is the order of delivery across objects.
class PhysicsWorldTest : public ::testing::Test {
protected:
    // The layer matrix and gravity are static state of Physics, not of the scene, so values left
    // by another test in the same process would carry over without this.
    void SetUp() override {
        Physics::ResetLayerMatrix();
        Physics::SetGravity(Vec3(0.0f, -9.81f, 0.0f));
    }
    void TearDown() override { Physics::ResetLayerMatrix(); }

    // Every object gets a Recorder wired to the shared log, so an unexpected event on a bystander
    // shows up in the log comparison too.
    GameObject* Object(const std::string& name, const Vec3& position, int layer = 0) {
        GameObject* go = scene.CreateObject(name);
        go->transform().SetPosition(position);
        go->SetLayer(layer);
        go->AddComponent<Recorder>([&](Recorder& r) { r.log = &log; });
        return go;
    }
    // Adding the collider also enables it, so the order in which a test calls this fixes the order
    // of events and of overlap results.
    SphereCollider* Sphere(GameObject* go, float radius, bool trigger = false) {
        return go->AddComponent<SphereCollider>([&](SphereCollider& c) {
            c.radius = radius;
            c.SetTrigger(trigger);
        });
    }
    // Gravity is off unless asked for, so a body moves in a test only by what the test itself
    // does.
    Rigidbody* Body(GameObject* go, bool kinematic, bool gravity = false) {
        return go->AddComponent<Rigidbody>([&](Rigidbody& b) {
            b.SetKinematic(kinematic);
            b.SetUseGravity(gravity);
        });
    }
    // One unit thick and centred at y = -0.5, so the top face lies at y = 0: a ball of radius 0.5
    // at height 0.4 sinks in by 0.1.
    BoxCollider* Ground() {
        GameObject* g = Object("ground", Vec3(0, -0.5f, 0));
        return g->AddComponent<BoxCollider>(
            [](BoxCollider& b) { b.size = Vec3(10.5f, 1.0f, 16.0f); });
    }
    PhysicsWorld& world() { return PhysicsWorld::Of(scene); }
    // Steps the world directly, bypassing the scene's frame. Destroyed objects and components
    // therefore stay until EndFrame(), which lets tests look at the state in between.
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) world().Step(0.02f);
    }
    // Ends the frame without a physics step, so removals take place.
    void EndFrame() { scene.Frame(0.0f); }

    Scene scene;
    Log log;
};

TEST_F(PhysicsWorldTest, FirstTouchIsReportedOnceToBothSidesAndAgainAfterSeparating) {
    GameObject* a = Object("a", Vec3(0, 1, 0));
    Sphere(a, 0.5f);
    Body(a, true);
    GameObject* b = Object("b", Vec3(3, 1, 0));
    Sphere(b, 0.5f);

    Step();
    EXPECT_TRUE(log.empty());
    // Centres 0.8 apart against a radius sum of 1.0. Three steps in lasting contact must give the
    // two entries of a single touch.
    a->transform().SetPosition(Vec3(2.2f, 1, 0));
    Step(3);
    EXPECT_EQ(log, (Log{"a contact b", "b contact a"}));

    a->transform().SetPosition(Vec3(0, 1, 0));
    // The step while apart is needed: the world learns of the separation here, and without it the
    // next step would see a touch that never ended.
    Step();
    a->transform().SetPosition(Vec3(2.2f, 1, 0));
    Step();
    EXPECT_EQ(log.size(), 4u) << "a touch after separating is a new touch";
}

// New touches come in the order of the pairs' enable serials, the earlier
// collider of each pair first: with serials close together, and far apart
// (one collider enabled tens of thousands of times between two others).
TEST_F(PhysicsWorldTest, NewTouchesComeInEnableOrderOfThePairs) {
    for (const int churns : {0, 40000, 150000}) {
        SCOPED_TRACE(churns);
        // Destroy() leaves the removal to EndFrame(), so walking the object list while calling it
        // is fine. The world itself lives on through the rounds.
        for (const auto& go : scene.objects()) scene.Destroy(go.get());
        EndFrame();
        log.clear();
        const std::vector<std::string> statics = {"s0", "s1", "s2", "s3", "s4"};
        // The x positions come out as 0, 0.6, 0.2, 0.8, 0.4, deliberately not ascending, so an
        // order taken from position would not pass for enable order. With radius 1 every static
        // overlaps both movers.
        for (std::size_t i = 0; i < statics.size(); ++i)
            Sphere(Object(statics[i], Vec3(float((i * 3) % 5) * 0.2f, 1, 0)), 1.0f);
        GameObject* early = Object("early", Vec3(0.4f, 1, 0.1f));
        Sphere(early, 1.0f);
        Body(early, true);
        // Far from the rest and without a body, so it yields no events; its one effect is to use
        // up serials between early and late.
        SphereCollider* churn = Sphere(Object("churn", Vec3(50, 1, 0)), 0.1f);
        // Even i disables, odd i enables. The churn counts are even, so the collider ends enabled
        // after churns / 2 further enables, each taking a new serial.
        for (int i = 0; i < churns; ++i) churn->SetEnabled(i % 2 == 1);
        GameObject* late = Object("late", Vec3(0.4f, 1, -0.1f));
        Sphere(late, 1.0f);
        Body(late, true);

        Step();
        // Ten static-mover pairs and the pair of movers, two entries each: s0 with early, s0 with
        // late, s1 with early, and so on. Statics overlap one another as well but are not tested.
        Log expected;
        for (const std::string& s : statics)
            for (const char* mover : {"early", "late"})
                expected.insert(expected.end(),
                                {s + " contact " + mover, std::string(mover) + " contact " + s});
        expected.insert(expected.end(), {"early contact late", "late contact early"});
        EXPECT_EQ(log, expected);
        // The pairs as keys, lower serial first, in ascending order: serials
        // go by enable, the statics' from `first` on, then early's, the
        // churning collider's, and late's.
        const std::vector<std::uint64_t>& keys = world().touchingPairs();
        ASSERT_FALSE(keys.empty());
        // The upper 32 bits hold the lower serial of a pair. It is read from the result because
        // serials are not known in advance: earlier rounds have used some up.
        const std::uint64_t first = keys.front() >> 32;
        // The statics take first to first + 4, early first + 5, churn first + 6, then one more per
        // re-enable. For 40000 churns that is 20000 re-enables, so late gets first + 20007; for no
        // churns, first + 7.
        const std::uint64_t earlySerial = first + 5, lateSerial = first + 7 + churns / 2;
        std::vector<std::uint64_t> expectedKeys;
        for (std::uint64_t s = first; s < first + statics.size(); ++s)
            expectedKeys.insert(expectedKeys.end(), {s << 32 | earlySerial, s << 32 | lateSerial});
        // Goes last because early's serial, here the upper half of the key, is above those of all
        // the statics.
        expectedKeys.push_back(earlySerial << 32 | lateSerial);
        EXPECT_EQ(keys, expectedKeys);
    }
}

// Each side gets its own view of the same contact: the point lies on the other collider's surface
// and the normal points from the other collider towards the receiver.
TEST_F(PhysicsWorldTest, ContactCarriesTheOtherColliderItsPointAndNormal) {
    BoxCollider* ground = Ground();
    GameObject* ball = Object("ball", Vec3(1, 0.4f, 2));
    SphereCollider* ballCollider = Sphere(ball, 0.5f);
    Rigidbody* body = Body(ball, true);

    Step();
    ASSERT_EQ(log, (Log{"ground contact ball", "ball contact ground"}));
    const Collision& seenByBall = ball->GetComponent<Recorder>()->collisions.at(0);
    EXPECT_EQ(seenByBall.collider, ground);
    EXPECT_EQ(seenByBall.gameObject, &ground->gameObject());
    // The ground has no body, so the ball sees null here, while the ground sees the ball's body
    // below.
    EXPECT_EQ(seenByBall.rigidbody, nullptr);
    ASSERT_EQ(seenByBall.contacts.size(), 1u);
    EXPECT_NEAR(glm::length(seenByBall.contacts[0].point - Vec3(1, 0, 2)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(seenByBall.contacts[0].normal - Vec3(0, 1, 0)), 0.0f, 1e-5f);
    // The ball's lowest point is at 0.4 - 0.5 = -0.1 and the ground's top at 0; overlap counts as
    // negative separation.
    EXPECT_NEAR(seenByBall.contacts[0].separation, -0.1f, 1e-5f);
    EXPECT_EQ(seenByBall.contacts[0].thisCollider, ballCollider);
    EXPECT_EQ(seenByBall.contacts[0].otherCollider, ground);

    const Collision& seenByGround = ground->GetComponent<Recorder>()->collisions.at(0);
    EXPECT_EQ(seenByGround.collider, ballCollider);
    EXPECT_EQ(seenByGround.rigidbody, body);
    EXPECT_NEAR(glm::length(seenByGround.contacts[0].normal - Vec3(0, -1, 0)), 0.0f, 1e-5f);
    // Seen from the ground, the point is the ball's lowest one, 0.1 under the surface, where the
    // ball's own view had y = 0.
    EXPECT_NEAR(seenByGround.contacts[0].point.y, -0.1f, 1e-5f);
}

// The man's capsule is solid, so the trigger flag on the paint alone has to turn the pair into a
// trigger event for both. Man and rock are 1.0 apart with radii 0.25 and 0.2, so they do not meet.
TEST_F(PhysicsWorldTest, EitherSideATriggerMakesItATriggerEvent) {
    GameObject* paint = Object("paint", Vec3(0, 0, 0));
    Sphere(paint, 0.5f, /*trigger=*/true);
    GameObject* man = Object("man", Vec3(0.5f, 0, 0));
    man->AddComponent<CapsuleCollider>([](CapsuleCollider& c) {
        c.radius = 0.25f;
        c.height = 1.0f;
    });
    Body(man, true);
    GameObject* rock = Object("rock", Vec3(-0.5f, 0, 0));
    Sphere(rock, 0.2f);  // static: no event with the static trigger

    Step();
    EXPECT_EQ(log, (Log{"paint trigger man", "man trigger paint"}));
}

TEST_F(PhysicsWorldTest, LayerMatrixDecidesWhichPairsAreTested) {
    constexpr int kPlayer = 8, kAi = 9;
    // The rule is set for the layer against itself, so the pair p1-p2 is dropped while p2-ai is
    // still tested.
    Physics::IgnoreLayerCollision(kPlayer, kPlayer);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(kPlayer, kPlayer));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(kPlayer, kAi));
    for (const auto& [name, layer, x] :
         {std::tuple{"p1", kPlayer, 0.0f}, {"p2", kPlayer, 0.3f}, {"ai", kAi, 0.6f}}) {
        // Neighbours are 0.3 apart against a radius sum of 0.4, so p1 overlaps p2 and p2 overlaps
        // ai. p1 and ai are 0.6 apart and do not touch, which leaves p2-ai as the one event pair.
        GameObject* go = Object(name, Vec3(x, 0, 0), layer);
        Sphere(go, 0.2f);
        Body(go, true);
    }
    Step();
    EXPECT_EQ(log, (Log{"p2 contact ai", "ai contact p2"}));

    // Queries go by their mask, not by the matrix.
    EXPECT_EQ(Physics::OverlapSphere(Vec3(0.15f, 0, 0), 0.1f, LayerMask(1) << kPlayer).size(), 2u);
    Physics::ResetLayerMatrix();
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(kPlayer, kPlayer));
}

TEST_F(PhysicsWorldTest, KinematicBodyMeetsStaticCollidersButStaticPairsAreNeverTested) {
    GameObject* lava = Object("lava", Vec3(0, 0, 0));
    lava->AddComponent<BoxCollider>([](BoxCollider& b) { b.size = Vec3(2, 0.2f, 2); });
    GameObject* splat = Object("splat", Vec3(0, 0, 0));
    Sphere(splat, 0.5f, true);
    Step();
    EXPECT_TRUE(log.empty());
    // Zero candidates, not merely zero events: the overlapping pair of statics is dropped before
    // any shape test.
    EXPECT_EQ(world().lastCandidateCount(), 0u);

    GameObject* man = Object("man", Vec3(5, 0.5f, 0));
    man->AddComponent<CapsuleCollider>([](CapsuleCollider& c) {
        c.radius = 0.25f;
        c.height = 1.0f;
    });
    Rigidbody* body = Body(man, true);
    // The capsule then spans y = 0 to 1 and dips into the lava, whose top is at 0.1. It starts at
    // x = 5, clear of both, so the events can come only from the requested move.
    body->MovePosition(Vec3(0.2f, 0.5f, 0));
    Step();
    EXPECT_EQ(log, (Log{"lava contact man", "man contact lava", "splat trigger man",
                        "man trigger splat"}));
}

TEST_F(PhysicsWorldTest, MovePositionAndRotationTakeEffectAtTheNextStep) {
    GameObject* wall = Object("wall", Vec3(0, 0, 0));
    wall->AddComponent<BoxCollider>([](BoxCollider& b) { b.size = Vec3(0.2f, 2, 2); });
    GameObject* man = Object("man", Vec3(-2, 0, 0));
    Sphere(man, 0.3f);
    Rigidbody* body = Body(man, true);

    body->MovePosition(Vec3(-0.3f, 0, 0));
    body->MoveRotation(AngleAxis(90.0f, Vec3(0, 1, 0)));
    // The request is merely stored; the transform must still show the old place until the step.
    EXPECT_EQ(man->transform().position(), Vec3(-2, 0, 0));
    Step();
    EXPECT_NEAR(glm::length(man->transform().position() - Vec3(-0.3f, 0, 0)), 0.0f, 1e-6f);
    EXPECT_NEAR(Angle(man->transform().rotation(), AngleAxis(90.0f, Vec3(0, 1, 0))), 0.0f, 1e-2f);
    // The touch at the new place is found in the same step.
    EXPECT_EQ(log, (Log{"wall contact man", "man contact wall"}));
    // The velocity comes from the distance covered, 2 - 0.3 = 1.7, over the step's 0.02 s, that is
    // 85 units per second, although nobody set a velocity.
    EXPECT_NEAR(body->stepVelocity().x, 1.7f / 0.02f, 1e-2f);
    // The request is used up by the step, so a later step does not apply it again.
    EXPECT_FALSE(body->hasPendingMove());
}

TEST_F(PhysicsWorldTest, MoveFromAFixedUpdateRoutineAppliesInTheSameFrameStep) {
    GameObject* man = Object("man", Vec3(0, 0, 0));
    Sphere(man, 0.3f);
    Rigidbody* body = Body(man, true);
    struct Mover : Component {
        Rigidbody* body = nullptr;
        // Reads the position at the time of the call, so one fixed step moves the body by 0.1 and
        // two would move it by 0.2.
        void FixedUpdate() override { body->MovePosition(body->position() + Vec3(0.1f, 0, 0)); }
    };
    man->AddComponent<Mover>([&](Mover& m) { m.body = body; });
    Time::SetFixedDeltaTime(0.02f);
    // 0.025 s holds one step of 0.02 s with 0.005 s left over. The move shows up at once only if
    // FixedUpdate runs before that step's physics.
    scene.Frame(0.025f);  // one fixed step
    ASSERT_EQ(scene.lastFrameFixedSteps(), 1);
    EXPECT_NEAR(man->transform().position().x, 0.1f, 1e-6f);
}

TEST_F(PhysicsWorldTest, FreeBodyFallsUnderGravityThroughTheGround) {
    Ground();
    GameObject* man = Object("man", Vec3(0, 1, 0));
    Sphere(man, 0.25f);
    Rigidbody* body = Body(man, false, true);
    body->SetVelocity(Vec3(1, 0, 0));

    float y = 1.0f, vy = 0.0f, x = 0.0f;
    for (int i = 0; i < 100; ++i) {
        Step();
        // Velocity first, then position with the new velocity. This order matters: the world
        // integrates the same way, and over 100 steps the opposite order would end about 0.39
        // units higher, far outside the 1e-3 tolerance.
        vy -= 9.81f * 0.02f;
        y += vy * 0.02f;
        x += 0.02f;
    }
    EXPECT_NEAR(man->transform().position().y, y, 1e-3f);
    EXPECT_NEAR(man->transform().position().x, x, 1e-4f);
    EXPECT_LT(y, -10.0f) << "nothing holds a body up";
    // The body passes right through the one-unit slab over many steps, yet that is a single touch,
    // and x = 2 at the end is still over the slab.
    EXPECT_EQ(log, (Log{"ground contact man", "man contact ground"}));

    // Kinematic or gravity off: it stays.
    body->SetKinematic(true);
    // The body still has the velocity it gathered while falling, so an unchanged position shows
    // that a kinematic body ignores it.
    const Vec3 before = man->transform().position();
    Step(5);
    EXPECT_EQ(man->transform().position(), before);
}

TEST_F(PhysicsWorldTest, ConstraintsHoldFrozenAxesUntilCleared) {
    GameObject* man = Object("man", Vec3(0, 1, 0));
    Rigidbody* body = Body(man, false, true);
    // Gravity is on and Y is frozen, so the height tests the constraint against a real pull. The
    // object has no collider; a body moves without one.
    body->SetConstraints(RigidbodyConstraints::FreezePositionY |
                         RigidbodyConstraints::FreezeRotation);
    body->SetVelocity(Vec3(1, 0, 2));
    body->SetAngularVelocity(Vec3(0, 3, 0));
    // Ten steps make 0.2 s: x = 1 * 0.2 = 0.2 and z = 2 * 0.2 = 0.4, while the spin about Y is
    // held by FreezeRotation.
    Step(10);
    EXPECT_NEAR(man->transform().position().y, 1.0f, 1e-6f);
    EXPECT_NEAR(man->transform().position().x, 0.2f, 1e-5f);
    EXPECT_NEAR(man->transform().position().z, 0.4f, 1e-5f);
    EXPECT_NEAR(Angle(man->transform().rotation(), Quat(1, 0, 0, 0)), 0.0f, 1e-3f);

    // Replaces the earlier set rather than adding to it: Y position and Y rotation are free again,
    // so the body starts to fall and can turn.
    body->SetConstraints(RigidbodyConstraints::FreezeRotationX |
                         RigidbodyConstraints::FreezeRotationZ);
    body->SetAngularVelocity(Vec3(5, 3, 5));
    Step(10);
    EXPECT_LT(man->transform().position().y, 1.0f);
    // Only the free Y axis turned: 3 rad/s for 0.2 s.
    EXPECT_NEAR(Angle(man->transform().rotation(), Quat(1, 0, 0, 0)), 0.6f * kRad2Deg, 1e-2f);
    // The frozen X and Z parts are removed from the stored velocity itself, not just skipped when
    // turning.
    EXPECT_EQ(body->angularVelocity(), Vec3(0, 3, 0));

    body->SetConstraints(RigidbodyConstraints::None);
    EXPECT_EQ(body->constraints(), RigidbodyConstraints::None);
    EXPECT_TRUE(HasAll(RigidbodyConstraints::FreezeAll, RigidbodyConstraints::FreezePositionZ));
}

TEST_F(PhysicsWorldTest, DisablingOrRemovingInsideACallbackSkipsLaterEventsOfTheBatch) {
    // a touches b, c and d in the same step; the pairs are delivered in enable
    // order, so (a, b) comes first and its handler acts on c and d.
    GameObject* a = Object("a", Vec3(0, 0, 0));
    Sphere(a, 0.5f);
    Body(a, true);
    GameObject* b = Object("b", Vec3(0.6f, 0, 0));
    Sphere(b, 0.2f);
    GameObject* c = Object("c", Vec3(-0.6f, 0, 0));
    SphereCollider* cCollider = Sphere(c, 0.2f);
    GameObject* d = Object("d", Vec3(0, 0.6f, 0));
    Sphere(d, 0.2f);
    // b is the second side of the first pair, so a's entry is already logged when this runs. The
    // pairs of a with c and d are found by then but not yet delivered.
    b->GetComponent<Recorder>()->react = [&](Collider&) {
        cCollider->SetEnabled(false);
        // Unlike the disabled c, d stays registered until the frame ends; its pending event must
        // be dropped all the same.
        scene.Destroy(d);
        Destroy(b->GetComponent<SphereCollider>());  // its own collider, mid-callback
    };
    Step();
    EXPECT_EQ(log, (Log{"a contact b", "b contact a"}));
    // a, b and d remain. Once EndFrame() has removed d and b's collider, a is the only one left.
    EXPECT_EQ(world().colliderCount(), 3u);  // c unregistered; b's removal waits
    EndFrame();
    EXPECT_EQ(world().colliderCount(), 1u);
    Step();
    EXPECT_EQ(log.size(), 2u);

    // Enabled again: a new touch.
    cCollider->SetEnabled(true);
    Step();
    // Enabling c again gives it a later place than a, so a's entry comes first and c's is the last
    // in the log.
    EXPECT_EQ(log.back(), "c contact a");
}

TEST_F(PhysicsWorldTest, ReEnablingOrReAddingAColliderReportsTheTouchAnew) {
    GameObject* a = Object("a", Vec3(0, 0, 0));
    SphereCollider* ac = Sphere(a, 0.5f);
    Body(a, true);
    GameObject* b = Object("b", Vec3(0.5f, 0, 0));
    Sphere(b, 0.5f);
    Step(2);
    EXPECT_EQ(log.size(), 2u);

    // No step runs between the two calls, so the world never sees the pair apart. The touch is
    // still new, because enabling starts the collider afresh.
    ac->SetEnabled(false);
    ac->SetEnabled(true);
    Step();
    EXPECT_EQ(log.size(), 4u);

    Destroy(b->GetComponent<SphereCollider>());
    Sphere(b, 0.5f);
    Step();  // the old collider is marked for removal and no longer takes part
    EXPECT_EQ(log.size(), 6u);
    // Removing the old collider must not disturb the touch already reported for its replacement,
    // hence no new entries in the next step.
    EndFrame();
    Step();
    EXPECT_EQ(log.size(), 6u);

    a->SetActive(false);
    Step();
    a->SetActive(true);
    Step();
    EXPECT_EQ(log.size(), 8u);
}

// The body sits on the parent, which has no collider of its own. The event goes to the collider's
// object first, then to the body's object, and the other side names the hand, not the man.
TEST_F(PhysicsWorldTest, ChildColliderReportsToItsBodyObjectToo) {
    GameObject* man = Object("man", Vec3(0, 0, 0));
    Body(man, true);
    GameObject* hand = Object("hand", Vec3(0.5f, 0, 0));
    hand->transform().SetParent(&man->transform());
    SphereCollider* handCollider = Sphere(hand, 0.1f);
    GameObject* rock = Object("rock", Vec3(0.6f, 0, 0));
    Sphere(rock, 0.1f);
    EXPECT_EQ(handCollider->attachedRigidbody(), man->GetComponent<Rigidbody>());
    Step();
    EXPECT_EQ(log, (Log{"hand contact rock", "man contact rock", "rock contact hand"}));
}

// A collider keeps the body it found until a body is added above it, the
// body goes, or the collider's object or a parent moves elsewhere.
TEST_F(PhysicsWorldTest, ColliderFollowsItsBodyThroughHierarchyChanges) {
    GameObject* man = Object("man", Vec3(0, 0, 0));
    GameObject* arm = Object("arm", Vec3(0, 0, 0));
    arm->transform().SetParent(&man->transform());
    GameObject* hand = Object("hand", Vec3(0.5f, 0, 0));
    hand->transform().SetParent(&arm->transform());
    SphereCollider* c = Sphere(hand, 0.1f);
    EXPECT_EQ(c->attachedRigidbody(), nullptr);
    // A new body that is no ancestor of the hand must not be picked up.
    Body(Object("elsewhere", Vec3(5, 0, 0)), true);
    EXPECT_EQ(c->attachedRigidbody(), nullptr);

    Rigidbody* manBody = Body(man, true);
    EXPECT_EQ(c->attachedRigidbody(), manBody) << "a body added on a grandparent";
    Rigidbody* armBody = Body(arm, true);
    EXPECT_EQ(c->attachedRigidbody(), armBody) << "a nearer body added";
    // The body is gone only after EndFrame(); the collider then has to search upwards again and
    // finds the man's body behind the arm.
    Destroy(armBody);
    EndFrame();
    EXPECT_EQ(c->attachedRigidbody(), manBody) << "the nearer body removed";

    GameObject* cart = Object("cart", Vec3(2, 0, 0));
    Rigidbody* cartBody = Body(cart, true);
    // The hand's own parent does not change here, only the one above it, so the collider has to
    // notice a change further up the chain.
    arm->transform().SetParent(&cart->transform());
    EXPECT_EQ(c->attachedRigidbody(), cartBody) << "a parent moved under another body";
    hand->transform().SetParent(nullptr);
    EXPECT_EQ(c->attachedRigidbody(), nullptr) << "the object moved out of every body";

    hand->transform().SetParent(&man->transform());
    EXPECT_EQ(c->attachedRigidbody(), manBody);
    Destroy(man->GetComponent<Rigidbody>());
    EndFrame();
    EXPECT_EQ(c->attachedRigidbody(), nullptr) << "the only body removed";

    // Changes made while the collider is not registered are seen too.
    c->SetEnabled(false);
    Rigidbody* handBody = Body(hand, true);
    EXPECT_EQ(c->attachedRigidbody(), handBody);
    c->SetEnabled(true);
    EXPECT_EQ(c->attachedRigidbody(), handBody);
}

TEST_F(PhysicsWorldTest, CollidersFollowPositionRotationAndScale) {
    GameObject* box = Object("box", Vec3(1, 2, 3));
    BoxCollider* bc = box->AddComponent<BoxCollider>([](BoxCollider& b) {
        b.size = Vec3(1, 2, 4);
        b.center = Vec3(0, 1, 0);
    });
    box->transform().SetLocalScale(Vec3(2, 1, 1));
    box->transform().SetRotation(AngleAxis(90.0f, Vec3(0, 1, 0)));
    // Local x (scaled to 2) now runs along world z, local z (4) along world x.
    const Aabb bounds = bc->bounds();
    // The half extents are (1, 1, 2) after scaling and the centre is (1, 3, 3). The quarter turn
    // swaps x and z, so x runs 1 ± 2, y 3 ± 1 and z 3 ± 1.
    EXPECT_NEAR(glm::length(bounds.min - Vec3(-1, 2, 2)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(bounds.max - Vec3(3, 4, 4)), 0.0f, 1e-5f);

    GameObject* cap = Object("cap", Vec3(0, 0, 0));
    auto* cc = cap->AddComponent<CapsuleCollider>([](CapsuleCollider& c) {
        c.radius = 0.5f;
        c.height = 2.0f;
    });
    // The height follows the y scale, 2 * 2 = 4, and the radius the larger of |x| and |z|. The
    // core's half length is then (4 - 2 * 0.5) / 2 = 1.5, and the top is at 1.5 + 0.5 = 2.
    cap->transform().SetLocalScale(Vec3(0.5f, 2.0f, -1.0f));
    const Shape s = cc->worldShape();
    EXPECT_FLOAT_EQ(s.radius, 0.5f);       // max(|x|, |z|) = 1
    EXPECT_FLOAT_EQ(s.halfSegment, 1.5f);  // height 4, minus the caps
    EXPECT_NEAR(glm::length(cc->ClosestPoint(Vec3(0, 10, 0)) - Vec3(0, 2, 0)), 0.0f, 1e-5f);

    GameObject* ball = Object("ball", Vec3(0, 0, 0));
    auto* sc = Sphere(ball, 0.5f);
    // A ball stays a ball under uneven scale: the largest absolute factor counts, here 3, giving
    // 0.5 * 3 = 1.5.
    ball->transform().SetLocalScale(Vec3(1, -3, 2));
    EXPECT_FLOAT_EQ(sc->worldShape().radius, 1.5f);
}

TEST_F(PhysicsWorldTest, AKeptShapeIsPlacedAgainAfterEveryChangeThatMovesIt) {
    GameObject* top = Object("top", Vec3(0, 0, 0));
    GameObject* mid = Object("mid", Vec3(1, 0, 0));
    GameObject* other = Object("other", Vec3(0, 0, 5));
    GameObject* go = Object("box", Vec3(0, 0, 0));
    // false keeps the local values, so the box takes its place relative to mid, and mid relative
    // to top. This builds the three-level chain through which the changes below must reach the
    // colliders.
    go->transform().SetParent(&mid->transform(), false);
    mid->transform().SetParent(&top->transform(), false);
    auto* box = go->AddComponent<BoxCollider>();
    auto* ball = go->AddComponent<SphereCollider>();
    auto* capsule = go->AddComponent<CapsuleCollider>();
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"own position", [&] { go->transform().SetLocalPosition(Vec3(0, 1, 0)); }},
        {"parent rotation", [&] { mid->transform().SetRotation(AngleAxis(30.0f, Vec3(0, 0, 1))); }},
        {"grandparent scale", [&] { top->transform().SetLocalScale(Vec3(2, 1, 3)); }},
        {"parent moved twice, read between",
         [&] {
             // The read in between brings the parent's position up to date after the first move,
             // so the second one must be noticed on its own and not be taken as already seen.
             mid->transform().SetLocalPosition(Vec3(2, 0, 0));
             (void)mid->transform().position();
             mid->transform().SetLocalPosition(Vec3(3, 0, 0));
         }},
        {"new parent, local values kept",
         [&] { go->transform().SetParent(&other->transform(), false); }},
        {"collider values",
         [&] {
             // These are direct assignments to fields, with no setter call to announce them, so
             // the difference has to be found when the shape is next asked for.
             box->size = Vec3(1, 2, 4);
             box->center = Vec3(0, 1, 0);
             ball->radius = 0.75f;
             capsule->height = 3.0f;
         }},
    };
    // worldShape() serves as the yardstick for what bounds() and currentShape() have kept. The
    // comparison is exact, so a stale value cannot hide within a tolerance.
    auto expectFresh = [&](const Collider& c) {
        const Aabb fresh = c.worldShape().bounds();
        EXPECT_EQ(c.bounds().min, fresh.min);
        EXPECT_EQ(c.bounds().max, fresh.max);
        EXPECT_EQ(c.currentShape().shape.center, c.worldShape().center);
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        // Without this read there might be no kept shape for the change to make stale, and the
        // checks would pass without testing anything.
        for (const Collider* c : {static_cast<Collider*>(box), static_cast<Collider*>(ball),
                                  static_cast<Collider*>(capsule)})
            (void)c->bounds();  // kept from here
        const Aabb before = box->bounds();
        change.apply();
        EXPECT_NE(box->bounds().max, before.max) << "the change moves the box";
        expectFresh(*box);
        expectFresh(*ball);
        expectFresh(*capsule);
    }
}

// The step keeps each collider's placed shape and flags between steps: every
// change to a still collider, after the colliders' places in the registry
// moved (one removed), is seen by the next step.
TEST_F(PhysicsWorldTest, TheStepSeesEveryChangeToAStillCollider) {
    // The probe stays on layer 0, so moving the rock to this layer in the last case has to silence
    // the pair.
    constexpr int kIgnored = 12;
    Physics::IgnoreLayerCollision(kIgnored, 0);
    GameObject* holder = Object("holder", Vec3(0, 0, 20));
    // Registered before the others and touched by nobody; it is here to be removed, so that places
    // in the registry shift before the cases run.
    Sphere(Object("gone", Vec3(-3, 0, 0)), 0.5f);
    GameObject* splat = Object("splat", Vec3(0, 0, 0));
    SphereCollider* splatCollider = Sphere(splat, 0.5f, true);
    GameObject* rock = Object("rock", Vec3(3, 0, 0));
    SphereCollider* rockCollider = Sphere(rock, 0.5f);
    GameObject* wall = Object("wall", Vec3(6, 0, 0));
    wall->transform().SetParent(&holder->transform());
    Sphere(wall, 0.5f);
    GameObject* probe = Object("probe", Vec3(0, 10, 0));
    Sphere(probe, 0.1f);
    Rigidbody* body = Body(probe, true);
    Step();
    scene.Destroy(scene.Find("gone"));
    EndFrame();  // the last registered collider takes the removed one's place

    struct Case {
        const char* what;
        std::function<void()> change;
        Vec3 probeAt;
        Log expected;
    };
    // Changes add up from case to case: the rock stays at z = 5 once moved and keeps radius 2 once
    // grown. At z = 7 the probe is 2.0 away, within 2.0 + 0.1 but beyond the old 0.5 + 0.1, and
    // the last case reuses that spot to show silence.
    const Case cases[] = {
        {"as placed", [] {}, Vec3(0, 0, 0), {"splat trigger probe", "probe trigger splat"}},
        {"turned solid",
         [&] { splatCollider->SetTrigger(false); },
         Vec3(0, 0, 0),
         {"splat contact probe", "probe contact splat"}},
        {"moved",
         [&] { rock->transform().SetPosition(Vec3(3, 0, 5)); },
         Vec3(3, 0, 5),
         {"rock contact probe", "probe contact rock"}},
        {"grown",
         [&] { rockCollider->radius = 2.0f; },
         Vec3(3, 0, 7),
         {"rock contact probe", "probe contact rock"}},
        {"its parent moved",
         [&] { holder->transform().SetPosition(Vec3(0, 0, 30)); },
         Vec3(6, 0, 10),
         {"wall contact probe", "probe contact wall"}},
        {"to an ignored layer", [&] { rock->SetLayer(kIgnored); }, Vec3(3, 0, 7), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        log.clear();
        body->MovePosition(c.probeAt);
        Step();
        EXPECT_EQ(log, c.expected);
        // Takes the probe away and lets a step see it apart. Otherwise a case that touches the
        // same collider as the one before, such as the first two, would log nothing.
        body->MovePosition(Vec3(0, 10, 0));
        Step();
    }
}

// Whether a collider has a body decides which pairs are tested (static
// against static never): a body added makes it a mover at the next step, a
// body removed makes it static again.
TEST_F(PhysicsWorldTest, AColliderTurnsMoverOrStaticWithItsBody) {
    GameObject* crate = Object("crate", Vec3(0, 0, 0));
    Sphere(crate, 0.5f);
    Sphere(Object("rock", Vec3(0.5f, 0, 0)), 0.5f);
    Step();
    EXPECT_TRUE(log.empty());

    Rigidbody* body = Body(crate, true);
    Step();
    EXPECT_EQ(log, (Log{"crate contact rock", "rock contact crate"}));

    Destroy(body);
    EndFrame();
    log.clear();
    // A new collider is needed: crate and rock touched before, so their silence alone could mean a
    // continuing touch. The stone overlaps the crate and would report at once if the crate still
    // counted as a mover.
    Sphere(Object("stone", Vec3(-0.5f, 0, 0)), 0.5f);
    Step();
    EXPECT_TRUE(log.empty()) << "two statics";
    EXPECT_EQ(world().lastCandidateCount(), 0u);
}

TEST_F(PhysicsWorldTest, OverlapSphereReturnsCollidersInEnableOrderTriggersIncluded) {
    GameObject* late = Object("late", Vec3(0.2f, 0, 0));
    GameObject* early = Object("early", Vec3(-0.2f, 0, 0));
    GameObject* far = Object("far", Vec3(5, 0, 0));
    GameObject* other = Object("other", Vec3(0, 0, 0), 3);
    // The object called late was created first, but early's collider is enabled first, so the
    // result shows that enabling counts and not creation.
    SphereCollider* e = Sphere(early, 0.1f, true);
    SphereCollider* l = Sphere(late, 0.1f);
    Sphere(far, 0.1f);
    Sphere(other, 0.1f);

    // Reach is 0.15 + 0.1 = 0.25, enough for the two at distance 0.2. The mask 1u admits layer 0
    // alone, which leaves out the collider on layer 3 at the centre.
    EXPECT_EQ(Physics::OverlapSphere(Vec3(0, 0, 0), 0.15f, 1u), (std::vector<Collider*>{e, l}));
    e->SetEnabled(false);
    e->SetEnabled(true);  // enabled again: now after `late`
    EXPECT_EQ(Physics::OverlapSphere(Vec3(0, 0, 0), 0.15f, 1u), (std::vector<Collider*>{l, e}));
    EXPECT_EQ(Physics::OverlapSphere(Vec3(0, 0, 0), 0.15f).size(), 3u);
    EXPECT_TRUE(Physics::OverlapSphere(Vec3(0, 0, 0), 0.05f).size() == 1u);  // only `other`
    // Objects moved since the last step are seen where they are now.
    far->transform().SetPosition(Vec3(0, 0.1f, 0));
    // No step has run in this test, so the new place of far, now 0.1 from the centre, can only
    // come from the query itself.
    EXPECT_EQ(Physics::OverlapSphere(Vec3(0, 0, 0), 0.15f, 1u).size(), 3u);
}

TEST_F(PhysicsWorldTest, SphereCastFindsTheNearestHitOnTheMaskedLayers) {
    BoxCollider* ground = Ground();
    GameObject* crate = Object("crate", Vec3(0, 0.5f, 0), 4);
    BoxCollider* crateCollider = crate->AddComponent<BoxCollider>([](BoxCollider&) {});

    RaycastHit hit;
    // The direction has length 2, yet the distance is in world units: the ball's centre travels 5
    // - 0.25 - 1 = 3.75 down to the crate's top at y = 1.
    ASSERT_TRUE(Physics::SphereCast(Vec3(0, 5, 0), 0.25f, Vec3(0, -2, 0), hit, 10.0f));
    EXPECT_EQ(hit.collider, crateCollider);
    EXPECT_NEAR(hit.distance, 3.75f, 1e-5f);
    EXPECT_NEAR(glm::length(hit.point - Vec3(0, 1, 0)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(hit.normal - Vec3(0, 1, 0)), 0.0f, 1e-5f);

    // The mask leaves out the crate on layer 4, so the cast passes through it to the ground: 5 -
    // 0.25 = 4.75. The same cast limited to 4.0 below must therefore miss.
    ASSERT_TRUE(Physics::SphereCast(Vec3(0, 5, 0), 0.25f, Vec3(0, -1, 0), hit, 10.0f, 1u));
    EXPECT_EQ(hit.collider, ground);
    EXPECT_NEAR(hit.distance, 4.75f, 1e-5f);
    EXPECT_FALSE(Physics::SphereCast(Vec3(0, 5, 0), 0.25f, Vec3(0, -1, 0), hit, 4.0f, 1u));
    EXPECT_FALSE(
        Physics::SphereCast(Vec3(0, 5, 0), 0.25f, Vec3(0, 0, 0), hit, 4.0f));  // logged misuse

    // x = 3 is beside the crate and still over the ground, and a ray has no radius to subtract,
    // hence exactly 5.
    ASSERT_TRUE(Physics::Raycast(Vec3(3, 5, 0), Vec3(0, -1, 0), hit, 10.0f));
    EXPECT_NEAR(hit.distance, 5.0f, 1e-5f);
    EXPECT_EQ(Physics::gravity(), Vec3(0, -9.81f, 0));
}

// The same scripted scene run twice gives the same events in the same order.
Log RunCrowd(unsigned seed) {
    Physics::ResetLayerMatrix();
    Physics::IgnoreLayerCollision(8, 8);
    Physics::IgnoreLayerCollision(9, 9);
    Scene scene;
    Log log;
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(-4.0f, 4.0f);
    struct Runner {
        // Checked before each move, because a runner stays in the list after its object has been
        // destroyed.
        Ref<Rigidbody> body;
        Vec3 step;
    };
    std::vector<Runner> runners;
    for (int i = 0; i < 200; ++i) {
        // fmt rather than "m" + std::to_string: GCC 12 at -O3 reads that
        // concatenation as an overlapping copy (-Wrestrict, a false positive: GCC bug 105329).
        GameObject* go = scene.CreateObject(fmt::format("m{}", i));
        // Layers alternate and each ignores itself, so events arise only between an even-numbered
        // and an odd-numbered runner.
        go->SetLayer(8 + i % 2);
        const float x = u(rng);  // one draw per statement: the same crowd with any compiler
        go->transform().SetPosition(Vec3(x, 0.5f, u(rng)));
        go->AddComponent<Recorder>([&](Recorder& r) {
            r.log = &log;
            r.react = [&scene, go](Collider&) {
                // One runner in ten, m7, m17 and so on up to m197, destroys itself on being
                // touched, so the comparison also covers removals in the middle of a batch.
                if (go->name().back() == '7') scene.Destroy(go);
            };
        });
        go->AddComponent<CapsuleCollider>([](CapsuleCollider& c) {
            c.radius = 0.2f;
            c.height = 1.0f;
        });
        Rigidbody* b = go->AddComponent<Rigidbody>([](Rigidbody& r) { r.SetKinematic(true); });
        const float dx = u(rng);
        // Up to 0.04 per axis and step, at most 2.4 over the 60 steps, so runners keep meeting and
        // parting within the crowd.
        runners.push_back({b, Vec3(dx, 0, u(rng)) * 0.01f});
    }
    PhysicsWorld& world = PhysicsWorld::Of(scene);
    for (int s = 0; s < 60; ++s) {
        for (auto& r : runners)
            if (r.body) r.body->MovePosition(r.body->position() + r.step);
        world.Step(0.02f);
        // Carries out the removals asked for during the step; with zero time no further physics
        // step is added.
        scene.Frame(0.0f);
    }
    Physics::ResetLayerMatrix();
    return log;
}

TEST(PhysicsDeterminism, SameInputsGiveTheSameEventsInTheSameOrder) {
    const Log first = RunCrowd(5);
    // Two empty or nearly empty logs would be equal without proving anything.
    EXPECT_GT(first.size(), 50u);
    EXPECT_EQ(first, RunCrowd(5));
    // Another seed must change the log, which shows that the comparison can tell different runs
    // apart.
    EXPECT_NE(first, RunCrowd(6));
}

}  // namespace
}  // namespace engine
