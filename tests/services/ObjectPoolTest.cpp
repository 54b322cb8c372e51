/*
 * Drives object pools at two levels: ObjectPool instances built directly in a scene, and the
 * PoolingManager that finds pools by template or id and releases queued objects as game time
 * passes. Objects are followed from the available stack to the in-use list and back, while sizes,
 * parents, active flags and counted log lines show what each call changed. The fixture owns the
 * scene and a ball template. Idle shrinking and queued releases depend on game time, so tests step
 * the scene through Advance or Frame before checking them.
 */
#include "services/ObjectPool.h"

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/runtime/Component.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/Time.h"
#include "services/PoolingManager.h"

using engine::GameObject;
using engine::LogCapture;
using engine::LogLevel;
using engine::Quat;
using engine::Vec3;
using Pooled = std::shared_ptr<PoolableObject>;

namespace {

// An infinite time never comes due, so a pool built with it keeps its objects in use until the
// test returns them.
constexpr float kNever = std::numeric_limits<float>::infinity();

// Counts the hooks of a pooled object's component.
struct Probe : engine::Component {
    int awakes = 0;
    int enables = 0;
    // Awake runs at the first activation, so a count of zero proves that a copy has not been
    // active yet.
    void Awake() override { ++awakes; }
    void OnEnable() override { ++enables; }
};

class PoolTest : public ::testing::Test {
protected:
    // A fixed seed makes the random shift of colliding release times repeat from run to run.
    void SetUp() override { engine::Random::Seed(77); }
    // The time scale is global. A test that sets it to zero and then stops at a fatal assertion
    // would otherwise leave time frozen for the tests after it.
    void TearDown() override { engine::Time::SetTimeScale(1.0f); }

    // Frames of a quarter second, under the engine's longest accepted frame.
    void Advance(float seconds) { scene.Advance(seconds, 0.25f); }

    // Counts the use and release events an object sends.
    struct EventCount {
        int uses = 0;
        int releases = 0;
    };
    // The listeners keep the counter's address. Each counter therefore has its own heap
    // allocation: when the vector grows it moves the unique_ptrs, while the counters stay where
    // they are.
    EventCount& Watch(const Pooled& obj) {
        counts.push_back(std::make_unique<EventCount>());
        EventCount* c = counts.back().get();
        obj->OnUseEvent.AddListener(Listener<>([c] { ++c->uses; }));
        obj->OnReleasedEvent.AddListener(Listener<>([c] { ++c->releases; }));
        return *c;
    }

    // Must stay declared before holder, whose initialiser calls CreateObject on it; members are
    // initialised in declaration order.
    engine::Scene scene;
    engine::Template ball{"Ball", [](GameObject& root) { root.AddComponent<Probe>(); }};
    GameObject* holder = scene.CreateObject("Holder");
    std::vector<std::unique_ptr<EventCount>> counts;
};

// Five hand-outs cover the three sources in turn: two objects from the stack, one newly made, then
// two taken back from the in-use list.
TEST_F(PoolTest, HandOutOrderAndExhaustion) {
    ObjectPool pool("p", ball, 2, 3, false, kNever, &holder->transform());
    ASSERT_TRUE(pool.initialized());
    // The references are copied before the first hand-out because GetObject takes entries off this
    // list.
    const Pooled made0 = pool.availableObjects()[0];
    const Pooled made1 = pool.availableObjects()[1];
    EventCount& uses1 = Watch(made1);

    EXPECT_EQ(pool.GetObject(), made1);  // the stack's top: made last
    EXPECT_EQ(pool.GetObject(), made0);
    const Pooled made2 = pool.GetObject();  // a new one, up to maxSize
    EXPECT_NE(made2, made0);
    EXPECT_NE(made2, made1);
    EXPECT_EQ(pool.currentSize(), 3);

    // Exhausted: the first in-use object goes out again, without a release;
    // the last one takes its place at the front.
    EXPECT_EQ(pool.GetObject(), made1);
    // The list was {made1, made0, made2}. Taking made1 from the front moves made2 into its slot,
    // and made1 is then appended as the newest.
    EXPECT_EQ(pool.inUseObjects(), (std::vector<Pooled>{made2, made0, made1}));
    // Recycling sends a second use event with no release between the two, so a listener cannot
    // count on the events alternating.
    EXPECT_EQ(uses1.uses, 2);
    EXPECT_EQ(uses1.releases, 0);
    EXPECT_EQ(pool.GetObject(), made2);
    // The same step again: made2 leaves the front, made1 fills the gap from the end, and made2 is
    // appended.
    EXPECT_EQ(pool.inUseObjects(), (std::vector<Pooled>{made1, made0, made2}));
    EXPECT_EQ(pool.currentSize(), 3);
    // Recycled or not, the objects keep their pool id and stay active while in use.
    for (const Pooled& p : {made0, made1, made2}) {
        EXPECT_EQ(p->PoolId(), "p");
        EXPECT_TRUE(p->sceneObject()->activeSelf());
    }
}

TEST_F(PoolTest, CopiesStartInactiveAndWakeWhenFirstHandedOut) {
    ObjectPool pool("p", ball, 3, 3, false, kNever, &holder->transform());
    ASSERT_NE(pool.templateObject(), nullptr);
    // The template is itself a scene object under the pool's parent; being inactive, it does not
    // take part in the scene like a handed-out copy.
    EXPECT_FALSE(pool.templateObject()->activeSelf());
    EXPECT_EQ(pool.templateObject()->transform().parent(), &holder->transform());
    for (const Pooled& p : pool.availableObjects()) {
        GameObject* go = p->sceneObject();
        EXPECT_FALSE(go->activeSelf());
        EXPECT_EQ(go->transform().parent(), &holder->transform());
        // Copies are inactive from the moment they are made, so their components have not woken
        // although the objects already exist.
        EXPECT_EQ(go->GetComponent<Probe>()->awakes, 0);
    }
    const Pooled first = pool.GetObject();
    // The hand-out activates the object, and that first activation is what runs Awake.
    EXPECT_EQ(first->sceneObject()->GetComponent<Probe>()->awakes, 1);
    EXPECT_TRUE(first->sceneObject()->activeInHierarchy());
}

TEST_F(PoolTest, SizesAreValidated) {
    // A maximum below the minimum is raised to it: 4 and 1 give a limit of 4, and all four objects
    // are made at once.
    ObjectPool raised("a", ball, 4, 1, false, kNever, &holder->transform());
    EXPECT_EQ(raised.maxSize(), 4);
    EXPECT_EQ(raised.currentSize(), 4);

    LogCapture log;
    // A minimum of -3 is logged once and becomes 0. The maximum of 2 still leaves room, so the
    // first GetObject makes an object on demand.
    ObjectPool negative("b", ball, -3, 2, false, kNever, &holder->transform());
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(negative.minSize(), 0);
    EXPECT_EQ(negative.currentSize(), 0);
    EXPECT_TRUE(negative.GetObject());

    // A huge maximum reserves a bounded number of slots, not maxSize.
    ObjectPool huge("c", ball, 1, std::numeric_limits<int>::max(), false, kNever,
                    &holder->transform());
    // Reserving the full maximum would ask for more than two billion slots before a second object
    // exists, so the capacity is checked rather than the size.
    EXPECT_LE(huge.availableObjects().capacity(), ObjectPool::MaxReservedSlots);

    ObjectPool empty("d", ball, 0, 0, false, kNever, &holder->transform());
    // The error from the negative minimum is still recorded; clearing it makes the next count
    // belong to the empty pool alone.
    log.Clear();
    // With nothing available, nothing in use to recycle and no room to grow, the hand-out gives
    // null and logs one error.
    EXPECT_EQ(empty.GetObject(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST_F(PoolTest, ReturnDeactivatesUnderTheParentKeepingTheWorldPose) {
    ObjectPool pool("p", ball, 1, 2, false, kNever, &holder->transform());
    // The holder is moved off the origin so that local and world positions differ. If the return
    // kept the local position instead, the object would end at (11, 2, 3) and not at (1, 2, 3).
    holder->transform().SetPosition(Vec3(10, 0, 0));
    GameObject* elsewhere = scene.CreateObject("Elsewhere");
    const Pooled obj = pool.GetObject();
    EventCount& events = Watch(obj);
    // The user moves the object to another parent, so the return has a parent to restore.
    obj->transform()->SetParent(&elsewhere->transform());
    obj->transform()->SetPosition(Vec3(1, 2, 3));

    EXPECT_TRUE(pool.TryPoolObject(obj));
    EXPECT_EQ(events.releases, 1);
    EXPECT_FALSE(obj->sceneObject()->activeSelf());
    EXPECT_EQ(obj->transform()->parent(), &holder->transform());
    EXPECT_EQ(obj->transform()->position(), Vec3(1, 2, 3));
    // The returned object goes on top of the stack, which makes it the next one to be handed out.
    EXPECT_EQ(pool.availableObjects().back(), obj);
    EXPECT_TRUE(pool.inUseObjects().empty());

    // A second release is ignored, so the object is never on the stack twice.
    LogCapture log;
    EXPECT_FALSE(pool.TryPoolObject(obj));
    // A repeated return counts as a harmless slip: it is logged as information, not as an error,
    // and sends no second release event.
    EXPECT_EQ(log.Count(LogLevel::Info), 1);
    EXPECT_EQ(events.releases, 1);
    EXPECT_EQ(pool.availableObjects().size(), 1u);
}

TEST_F(PoolTest, RefusedReturnsAreLoggedAndChangeNothing) {
    // Both pools use the same template, so the foreign object can be told apart by its pool but
    // not by what it was made from.
    ObjectPool mine("mine", ball, 1, 1, false, kNever, &holder->transform());
    ObjectPool other("other", ball, 1, 1, false, kNever, &holder->transform());
    GameObject* elsewhere = scene.CreateObject("Elsewhere");
    const Pooled foreign = other.GetObject();
    foreign->transform()->SetParent(&elsewhere->transform());

    LogCapture log;
    EXPECT_FALSE(mine.TryPoolObject(foreign));
    EXPECT_FALSE(mine.TryPoolObject(nullptr));
    EXPECT_EQ(
        log.Count(LogLevel::Error,
                  "You want to put an object back in this pool, but it doesn't belong here!!"),
        1);
    EXPECT_EQ(log.Count(LogLevel::Error, "The object you want to pool is null!!"), 1);
    // The refusal comes before any change: the object is still active, still under its user's
    // parent and still listed as in use by its own pool.
    EXPECT_TRUE(foreign->sceneObject()->activeSelf());
    EXPECT_EQ(foreign->transform()->parent(), &elsewhere->transform());
    EXPECT_EQ(other.inUseObjects().size(), 1u);

    // A pool id can be set once. The second Init logs an error and keeps the first id, so an
    // object cannot be moved to another pool this way.
    foreign->Init("mine");
    EXPECT_EQ(log.Count(LogLevel::Error,
                        "You are attempting to initialize a poolable object, but it's already "
                        "initialized!!"),
              1);
    EXPECT_EQ(foreign->PoolId(), "other");
}

TEST_F(PoolTest, PoolWithoutTemplateIsUnusable) {
    LogCapture log;
    // A default-constructed Template stands for a null object. The constructor logs it and leaves
    // the pool uninitialised instead of throwing.
    ObjectPool pool("p", engine::Template(), 2, 3, false, kNever, &holder->transform());
    EXPECT_EQ(log.Count(LogLevel::Error,
                        "You want to create an object pool for an object that is null!!"),
              1);
    EXPECT_FALSE(pool.initialized());
    EXPECT_EQ(pool.GetObject(), nullptr);
    EXPECT_FALSE(pool.TryPoolObject(std::make_shared<PoolableObject>(holder)));
    // One error comes from GetObject and one from TryPoolObject; both check the initialised state
    // before doing anything else.
    EXPECT_EQ(
        log.Count(LogLevel::Error, "This pool can not be used, it's not initialized properly!"), 2);
}

TEST_F(PoolTest, ShrinkSheddsOneSurplusObjectPerHalfSecondAfterAMinuteIdle) {
    ObjectPool pool("p", ball, 1, 5, true, kNever, &holder->transform());
    // These shared pointers outlive the pool's own, so the test can still find the shed object and
    // try to return it after the pool has dropped it.
    std::vector<Pooled> out;
    // One object is ready and three more are made on demand, which leaves three above the minimum
    // of 1.
    for (int i = 0; i < 4; ++i) out.push_back(pool.GetObject());
    for (const Pooled& p : out) pool.TryPoolObject(p);
    ASSERT_EQ(pool.availableObjects().size(), 4u);

    Advance(59.0f);
    pool.ShrinkStep();
    EXPECT_EQ(pool.currentSize(), 4);

    // The total idle time is now 59 + 1.25 = 60.25 seconds.
    Advance(1.25f);  // past the idle minute
    pool.ShrinkStep();
    pool.ShrinkStep();  // same moment: the half-second pause holds it
    EXPECT_EQ(pool.currentSize(), 3);
    GameObject* shed = nullptr;
    // The shed object is the one of the four that the pool no longer lists as available.
    for (const Pooled& p : out)
        if (std::find(pool.availableObjects().begin(), pool.availableObjects().end(), p) ==
            pool.availableObjects().end())
            shed = p->sceneObject();
    ASSERT_NE(shed, nullptr);
    // Removal is marked now and carried out at the end of a frame. No frame has run since the
    // shrink, so the scene object can still be read.
    EXPECT_TRUE(shed->pendingRemoval());
    for (const Pooled& p : out)
        if (p->sceneObject() == shed) {
            LogCapture log;
            // The user may not know that the object was shed, so this return is refused without an
            // error and does not put it back on the stack.
            EXPECT_FALSE(pool.TryPoolObject(p));  // a late release of a shed object
            EXPECT_EQ(log.Count(LogLevel::Error), 0);
        }
    EXPECT_EQ(pool.availableObjects().size(), 3u);

    // Only a quarter second has passed since the last shrink, so the pause still holds; the next
    // half second brings it to 0.75 and another object goes.
    Advance(0.25f);
    pool.ShrinkStep();
    EXPECT_EQ(pool.currentSize(), 3);
    Advance(0.5f);
    pool.ShrinkStep();
    EXPECT_EQ(pool.currentSize(), 2);
    // Each step is longer than the pause, so four more objects could go by time alone. Two remain
    // and one of them is the minimum, so just one is shed.
    for (int i = 0; i < 4; ++i) {
        Advance(0.75f);
        pool.ShrinkStep();
    }
    EXPECT_EQ(pool.currentSize(), 1);  // never below minSize
    EXPECT_EQ(pool.availableObjects().size(), 1u);

    // A hand-out restarts the idle minute.
    pool.GetObject();
    pool.TryPoolObject(pool.inUseObjects().front());
    ObjectPool still("q", ball, 0, 5, false, kNever, &holder->transform());
    // The second round reuses the object returned by the first, so the pool holds one object,
    // which is one more than its minimum of 0.
    still.TryPoolObject(still.GetObject());
    still.TryPoolObject(still.GetObject());
    Advance(61.0f);
    still.ShrinkStep();
    EXPECT_EQ(still.currentSize(), 1);  // autoShrink off
}

TEST_F(PoolTest, ObjectsRemovedBySomeoneElseLeaveThePool) {
    ObjectPool pool("p", ball, 2, 2, false, kNever, &holder->transform());
    // The last entry is the one GetObject would take next, so destroying it forces the pool to
    // deal with a marked object at once.
    const Pooled top = pool.availableObjects().back();
    scene.Destroy(top->sceneObject());  // marked now, removed at the end of the frame

    const Pooled got = pool.GetObject();
    ASSERT_NE(got, nullptr);
    EXPECT_NE(got, top);
    // The marked object was dropped from the pool during the hand-out, taking the size from 2 to
    // 1.
    EXPECT_EQ(pool.currentSize(), 1);
    // Room was freed, so the next hand-out makes a new object.
    EXPECT_NE(pool.GetObject(), got);
    // Once the frame has ended the scene object is gone. The shared PoolableObject survives
    // through this test's pointer, but its scene object now reads as null.
    scene.Frame(0.1f);
    EXPECT_EQ(top->sceneObject(), nullptr);
}

class PoolingManagerTest : public PoolTest {
protected:
    PoolingManager& manager() { return PoolingManager::Instance(); }
};

TEST_F(PoolingManagerTest, CreatePoolIsKeyedByTemplateUnderTheManager) {
    ObjectPool* pool = manager().CreatePool(ball, 2, 4, false);
    ASSERT_NE(pool, nullptr);
    // A template that already has a pool gets that pool back. The new sizes 7 and 9 are ignored,
    // and 2 and 4 stay in force.
    EXPECT_EQ(manager().CreatePool(ball, 7, 9, true), pool);
    EXPECT_EQ(pool->currentSize(), 2);
    EXPECT_EQ(pool->maxSize(), 4);
    // The id is the template's identity written as a decimal number, so pools are not matched by
    // template name.
    EXPECT_EQ(pool->Id(), std::to_string(reinterpret_cast<std::uintptr_t>(ball.id())));
    EXPECT_EQ(pool->templateObject()->transform().parent(), &manager().transform());

    const engine::Template copyOfBall = ball;  // copies of one template share a pool
    EXPECT_EQ(manager().CreatePool(copyOfBall, 1, 1, false), pool);
    // The name and recipe are the same, but this is a separately made template with an identity of
    // its own, so it gets its own pool.
    const engine::Template other{"Ball", ball.recipe()};
    EXPECT_NE(manager().CreatePool(other, 1, 1, false), pool);

    LogCapture log;
    EXPECT_EQ(manager().CreatePool(engine::Template(), 1, 1, false), nullptr);
    EXPECT_EQ(manager().GetObject(engine::Template(), Vec3(0), Quat()), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

TEST_F(PoolingManagerTest, GetObjectFormsPlaceTheObject) {
    const Quat turned = engine::Euler(0, 90, 0);
    GameObject* parent = scene.CreateObject("Parent");
    // A parent away from the origin shows that the position is meant in world space: taken as
    // local, (1, 2, 3) would end at (6, 2, 3).
    parent->transform().SetPosition(Vec3(5, 0, 0));

    const Pooled a = manager().GetObject(ball, Vec3(1, 2, 3), turned, &parent->transform());
    ASSERT_NE(a, nullptr);
    // The template had no pool before this hand-out, so GetObject made one with the default sizes.
    ObjectPool* pool = manager().Pool(a->PoolId());
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->currentSize(), PoolingManager::DefaultMinSize);
    EXPECT_EQ(pool->maxSize(), PoolingManager::DefaultMaxSize);
    EXPECT_EQ(a->transform()->parent(), &parent->transform());
    // The position passes through the parent's space and back, so it is compared with a small
    // tolerance.
    EXPECT_NEAR(glm::distance(a->transform()->position(), Vec3(1, 2, 3)), 0.0f, 1e-5f);
    EXPECT_LT(engine::Angle(a->transform()->rotation(), turned), 0.01f);

    const Pooled b = manager().GetObject(a->PoolId(), Vec3(4, 4, 4), Quat());
    ASSERT_NE(b, nullptr);
    // Without a parent argument the object is placed under the manager.
    EXPECT_EQ(b->transform()->parent(), &manager().transform());
    EXPECT_NEAR(glm::distance(b->transform()->position(), Vec3(4, 4, 4)), 0.0f, 1e-5f);

    const Pooled c = manager().GetObject(a->PoolId());
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->sceneObject()->activeSelf());
    // An unknown id gives null and does not create a pool, since an id alone names no template to
    // copy.
    EXPECT_EQ(manager().GetObject("no such pool"), nullptr);
    EXPECT_EQ(manager().GetObject("no such pool", Vec3(0), Quat(), nullptr), nullptr);
}

TEST_F(PoolingManagerTest, ReleaseObjectFindsThePoolById) {
    const Pooled obj = manager().GetObject(ball, Vec3(0), Quat());
    LogCapture log;
    EXPECT_TRUE(manager().ReleaseObject(obj));
    EXPECT_FALSE(obj->sceneObject()->activeSelf());
    EXPECT_FALSE(manager().ReleaseObject(nullptr));
    // Neither the successful release nor the null one writes to the log.
    EXPECT_TRUE(log.entries().empty());

    // This object was made by hand and names a pool that does not exist, so the lookup fails and
    // the id is logged as information.
    auto stray = std::make_shared<PoolableObject>(holder);
    stray->Init("123456");
    EXPECT_FALSE(manager().ReleaseObject(stray));
    EXPECT_EQ(log.Count(LogLevel::Info, "KeyNotFound: 123456"), 1);
}

TEST_F(PoolingManagerTest, DueReleasesGoOnePerFrame) {
    std::vector<Pooled> out;
    for (int i = 0; i < 3; ++i) out.push_back(manager().GetObject(ball, Vec3(0), Quat()));
    ObjectPool* pool = manager().Pool(out[0]->PoolId());
    // The delays are 0.01, 0.02 and 0.03 seconds, all shorter than the quarter-second frame that
    // follows.
    for (std::size_t i = 0; i < 3; ++i)
        manager().QueueObjectRelease(out[i], 0.01f * static_cast<float>(i + 1));

    // One frame carries game time past all three release times.
    for (std::size_t frame = 1; frame <= 3; ++frame) {
        scene.Frame(0.25f);
        // The in-use count goes 2, 1, 0 over the three frames, and the queue shrinks with it.
        EXPECT_EQ(pool->inUseObjects().size(), 3 - frame);
        EXPECT_EQ(manager().objectsToRelease().size(), 3 - frame);
        // Earliest first.
        EXPECT_FALSE(out[frame - 1]->sceneObject()->activeSelf());
    }
}

TEST_F(PoolingManagerTest, ReleaseAtATakenTimeIsNudgedLater) {
    const Pooled a = manager().GetObject(ball, Vec3(0), Quat());
    const Pooled b = manager().GetObject(ball, Vec3(0), Quat());
    const Pooled c = manager().GetObject(ball, Vec3(0), Quat());
    // Built from the same clock value and delay as the queued entry, so the exact comparison with
    // the first key below holds.
    const float base = engine::Time::time() + 2.0f;
    manager().QueueObjectRelease(a, 2.0f);
    const auto draws = engine::Random::DrawCount();
    manager().QueueObjectRelease(b, 2.0f);
    // The queue is keyed by release time, so the second object needs a time of its own. One random
    // draw shifts it.
    EXPECT_EQ(engine::Random::DrawCount() - draws, 1u);
    manager().QueueObjectRelease(c, 2.0f);

    ASSERT_EQ(manager().objectsToRelease().size(), 3u);
    auto it = manager().objectsToRelease().begin();
    EXPECT_EQ(it->first, base);
    // The queue holds weak references and does not keep an object alive by itself.
    EXPECT_EQ(it->second.lock(), a);
    for (++it; it != manager().objectsToRelease().end(); ++it) {
        // The small margin allows for rounding when two nearby float times are subtracted.
        EXPECT_GE(it->first - base, PoolingManager::ReleaseNudgeMin - 1e-6f);
        EXPECT_LE(it->first - base, PoolingManager::ReleaseNudgeMax + 1e-6f);
    }
}

TEST_F(PoolingManagerTest, QueuedReleasesWaitWhileTimeStandsStill) {
    const Pooled obj = manager().GetObject(ball, Vec3(0), Quat());
    manager().QueueObjectRelease(obj, 0.5f);
    engine::Time::SetTimeScale(0.0f);
    // At time scale zero these frames add nothing to game time, so the half-second delay does not
    // run down.
    Advance(5.0f);
    EXPECT_TRUE(obj->sceneObject()->activeSelf());
    engine::Time::SetTimeScale(1.0f);
    Advance(1.0f);
    EXPECT_FALSE(obj->sceneObject()->activeSelf());
}

TEST_F(PoolingManagerTest, AutoReleaseAndVanishedObjects) {
    // The last argument is the delay after which a handed-out object is released. That is why two
    // hand-outs fill the queue without a call to QueueObjectRelease.
    ObjectPool* pool = manager().CreatePool(ball, 2, 2, true, 1.0f);
    const Pooled kept = manager().GetObject(ball, Vec3(0), Quat());
    const Pooled gone = manager().GetObject(ball, Vec3(0), Quat());
    EXPECT_EQ(manager().objectsToRelease().size(), 2u);
    // One leaves the scene before its release comes due.
    scene.Destroy(gone->sceneObject());
    // Six quarter-second frames reach past the delay and leave room for both entries, which are
    // handled one per frame.
    Advance(1.5f);
    EXPECT_FALSE(kept->sceneObject()->activeSelf());
    // The destroyed object's entry is used up without putting it back; only the survivor is
    // available again.
    EXPECT_EQ(pool->availableObjects(), (std::vector<Pooled>{kept}));
    EXPECT_TRUE(manager().objectsToRelease().empty());

    // A queued entry whose object the pool no longer holds is skipped.
    auto dropped = std::make_shared<PoolableObject>(holder);
    manager().QueueObjectRelease(dropped, 0.0f);
    // This was the last shared pointer. The queued weak reference now locks to null, and the entry
    // must still leave the queue.
    dropped.reset();
    Advance(0.5f);
    EXPECT_TRUE(manager().objectsToRelease().empty());
}

}  // namespace
