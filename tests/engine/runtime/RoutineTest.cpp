/*
 * Drives coroutine routines on a component through a real Scene and reads their progress from the
 * strings they append. StartRoutine runs a routine up to its first co_await; after that it moves
 * on only while the scene advances through Frame or Advance. Stopping a routine, by name, by
 * deactivating its object or by removing that object, destroys the coroutine frame and the locals
 * in it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/Scene.h"
#include "engine/runtime/Time.h"

using namespace engine;

namespace {

class Runner : public Component {
public:
    std::vector<std::string> steps;

    // Appends before it waits: with count 2, "frame0" comes from the start itself, "frame1" from
    // the next frame and "end" from the one after.
    Routine Frames(int count) {
        for (int i = 0; i < count; ++i) {
            steps.push_back("frame" + std::to_string(i));
            co_await NextFrame();
        }
        steps.push_back("end");
    }
    Routine Seconds(float s) {
        steps.push_back("before");
        co_await WaitSeconds(s);
        steps.push_back("after");
    }
    Routine Inner() {
        steps.push_back("inner-start");
        co_await NextFrame();
        steps.push_back("inner-end");
    }
    Routine Outer() {
        steps.push_back("outer-start");
        co_await Inner();
        steps.push_back("outer-end");
    }
    // Has no end of its own, so only a stop or the scene's teardown finishes it. The counter must
    // outlive it.
    Routine Fixed(int* counter) {
        for (;;) {
            ++*counter;
            co_await NextFixedStep();
        }
    }
    Routine WaitFor(WaitHandle h) {
        co_await h;
        steps.push_back("handle-done");
    }
    Routine Guarded(std::shared_ptr<int> witness) {
        auto keep = witness;  // destroyed with the frame when stopped
        co_await WaitSeconds(100.0f);
        steps.push_back("never");
    }
};

class RoutineTest : public ::testing::Test {
protected:
    Scene scene;
    // Uses scene in its initializer, so it has to stay declared after it.
    Runner* runner = scene.CreateObject("r")->AddComponent<Runner>();
};

TEST_F(RoutineTest, FirstStepRunsAtOnceThenOncePerFrame) {
    runner->StartRoutine("Frames", runner->Frames(2));
    EXPECT_EQ(runner->steps, (std::vector<std::string>{"frame0"}));
    scene.Frame(0.016f);
    EXPECT_EQ(runner->steps.back(), "frame1");
    scene.Frame(0.016f);
    EXPECT_EQ(runner->steps.back(), "end");
    EXPECT_FALSE(runner->IsRoutineRunning("Frames"));
}

TEST_F(RoutineTest, SecondsUseScaledTime) {
    runner->StartRoutine("S", runner->Seconds(0.5f));
    scene.Advance(0.45f);
    EXPECT_EQ(runner->steps.back(), "before");
    Time::SetTimeScale(0.0f);
    scene.Advance(2.0f);
    EXPECT_EQ(runner->steps.back(), "before");
    Time::SetTimeScale(1.0f);
    // Scaled time is now 0.45 + 0 + 0.1 = 0.55 s, past the 0.5 s wait; the 2 s at scale zero added
    // nothing.
    scene.Advance(0.1f);
    EXPECT_EQ(runner->steps.back(), "after");
}

TEST_F(RoutineTest, NestedRoutineRunsInline) {
    runner->StartRoutine("Outer", runner->Outer());
    EXPECT_EQ(runner->steps, (std::vector<std::string>{"outer-start", "inner-start"}));
    // One frame finishes Inner and carries on into Outer, with no extra frame lost on the return.
    scene.Frame(0.016f);
    EXPECT_EQ(runner->steps,
              (std::vector<std::string>{"outer-start", "inner-start", "inner-end", "outer-end"}));
}

TEST_F(RoutineTest, StopMidWaitDestroysTheFrame) {
    auto witness = std::make_shared<int>(0);
    runner->StartRoutine("G", runner->Guarded(witness));
    EXPECT_EQ(witness.use_count(), 3);  // test, parameter, local
    runner->StopRoutine("G");
    EXPECT_EQ(witness.use_count(), 1);
    scene.Advance(1.0f);
    EXPECT_TRUE(runner->steps.empty());
}

TEST_F(RoutineTest, StopAllStopsOnlyThatComponent) {
    auto* other = scene.CreateObject("o")->AddComponent<Runner>();
    runner->StartRoutine("A", runner->Frames(5));
    other->StartRoutine("A", other->Frames(5));
    runner->StopAllRoutines();
    scene.Frame(0.016f);
    // Both have "frame0" from the start; only the other component's routine lives on to add
    // "frame1".
    EXPECT_EQ(runner->steps.size(), 1u);
    EXPECT_EQ(other->steps.size(), 2u);
}

TEST_F(RoutineTest, DeactivationStopsRoutinesAndInactiveCannotStart) {
    runner->StartRoutine("A", runner->Frames(5));
    runner->gameObject().SetActive(false);
    EXPECT_FALSE(runner->IsRoutineRunning("A"));
    // Starting on an inactive object still gives a handle that can be asked, but nothing runs
    // behind it.
    auto h = runner->StartRoutine("B", runner->Frames(5));
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(RoutineTest, RemovalStopsRoutines) {
    auto witness = std::make_shared<int>(0);
    runner->StartRoutine("G", runner->Guarded(witness));
    scene.Destroy(&runner->gameObject());
    // Destroy only marks the object, so the routine's copies of the witness are released by this
    // frame's removal.
    scene.Frame(0.016f);
    EXPECT_EQ(witness.use_count(), 1);
}

TEST_F(RoutineTest, FixedStepWaitsFollowPhysicsSteps) {
    int count = 0;
    runner->StartRoutine("F", runner->Fixed(&count));
    EXPECT_EQ(count, 1);
    scene.Frame(0.05f);  // two steps
    // One count from the start plus one for each of the two steps.
    EXPECT_EQ(count, 3);
}

TEST_F(RoutineTest, WaitHandleAndOtherRoutine) {
    auto h = WaitHandle::Make();
    runner->StartRoutine("W", runner->WaitFor(h));
    scene.Frame(0.016f);
    EXPECT_TRUE(runner->steps.empty());
    h.Complete();
    scene.Frame(0.016f);
    EXPECT_EQ(runner->steps, (std::vector<std::string>{"handle-done"}));
}

}  // namespace
