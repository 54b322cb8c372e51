/*
 * Exercises the process-wide listener registry, which maps integer ids to holders of listeners,
 * and then one holder directly under threads. In most registry tests, fixture recorders are
 * wrapped as listeners, added under an id and triggered, and the names they append to a shared
 * list show who ran and in what order. The registry is static, so its contents would carry over
 * between tests unless cleared. The last test builds its own holder and checks listener counts
 * instead of call order.
 */
#include "services/EventManager.h"

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Records the order in which its receivers are called.
struct Recorder {
    // Not owned: it points at the fixture's list, which all three recorders share, so one vector
    // captures their relative order.
    std::vector<std::string>* calls;
    std::string name;
    void Hit() { calls->push_back(name); }
};

class EventManagerTest : public ::testing::Test {
protected:
    // Tests reuse id 5, so a listener left behind would run in the next test through a pointer to
    // a destroyed fixture. Clearing on both sides prevents that.
    void SetUp() override { EventManager::ClearListeners(); }
    void TearDown() override { EventManager::ClearListeners(); }

    // The listener refers to the recorder by address, so two calls with the same recorder give
    // listeners that match each other for removal.
    Listener<> Of(Recorder& r) { return Listener<>::Of(&r, &Recorder::Hit); }

    std::vector<std::string> calls;
    Recorder a{&calls, "a"};
    Recorder b{&calls, "b"};
    Recorder c{&calls, "c"};
};

TEST_F(EventManagerTest, ListenersRunInOrderOfAdditionAndOnlyForTheirId) {
    EventManager::AddAction(5, Of(a));
    EventManager::AddAction(5, Of(b));
    EventManager::AddAction(6, Of(c));
    EventManager::TriggerAction(5);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));

    // Triggering only looks the id up: it calls nothing and does not create a holder as a side
    // effect.
    EventManager::TriggerAction(42);  // never used
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(EventManager::Holder(42), nullptr);
}

TEST_F(EventManagerTest, RemovalTakesOneOccurrenceFoundByReceiverAndOperation) {
    EventManager::AddAction(5, Of(a));
    EventManager::AddAction(5, Of(b));
    EventManager::AddAction(5, Of(a));
    // Fresh listeners, equal to the added ones by receiver and operation.
    EventManager::RemoveAction(5, Listener<>::Of(&a, &Recorder::Hit));
    EventManager::RemoveAction(5, Of(c));  // not present
    EventManager::RemoveAction(7, Of(a));  // no holder
    EventManager::TriggerAction(5);
    // The occurrence added last went.
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));

    EventManager::RemoveAction(5, Of(a));
    EventManager::RemoveAction(5, Of(b));
    ASSERT_NE(EventManager::Holder(5), nullptr);  // an empty holder stays
    EXPECT_EQ(EventManager::Holder(5)->ListenerCount(), 0u);
}

TEST_F(EventManagerTest, NextIndexCountsOnRegardlessOfHoldersAndClearing) {
    // The counter is never reset between tests, so its start depends on what ran earlier; only
    // differences from the first value can be checked.
    const int first = EventManager::NextIndex();
    EXPECT_EQ(EventManager::NextIndex(), first + 1);
    EXPECT_EQ(EventManager::NextIndex(), first + 2);
    EXPECT_EQ(EventManager::Holder(first), nullptr);
    EventManager::ClearListeners();
    EXPECT_EQ(EventManager::NextIndex(), first + 3);
}

TEST_F(EventManagerTest, ClearingDropsHoldersAndANewAddStartsAFreshOne) {
    EventManager::AddAction(5, Of(a));
    const auto before = EventManager::Holder(5);
    EventManager::ClearListeners();
    EventManager::TriggerAction(5);
    EXPECT_TRUE(calls.empty());

    EventManager::AddAction(5, Of(b));
    EXPECT_NE(EventManager::Holder(5), before);
    EventManager::TriggerAction(5);
    EXPECT_EQ(calls, (std::vector<std::string>{"b"}));
}

TEST_F(EventManagerTest, ChangesDuringATriggerApplyFromTheNextOne) {
    // The first trigger runs adder and b, though adder has by then changed the list to adder, c.
    // The second runs those two and appends another c, which the third shows. Removing b again
    // after the first trigger has no effect.
    EventManager::AddAction(5, Listener<>([&] {
                                calls.push_back("adder");
                                EventManager::AddAction(5, Of(c));
                                EventManager::RemoveAction(5, Of(b));
                            }));
    EventManager::AddAction(5, Of(b));
    EventManager::TriggerAction(5);
    EXPECT_EQ(calls, (std::vector<std::string>{"adder", "b"}));

    calls.clear();
    EventManager::TriggerAction(5);
    EXPECT_EQ(calls, (std::vector<std::string>{"adder", "c"}));
    calls.clear();
    EventManager::TriggerAction(5);
    EXPECT_EQ(calls, (std::vector<std::string>{"adder", "c", "c"}));
}

TEST_F(EventManagerTest, ClearingTheRegistryFromAListenerFinishesTheTriggerSafely) {
    // The running trigger must keep its listeners usable after the registry drops their holder,
    // since a still has to be called.
    EventManager::AddAction(5, Listener<>([&] {
                                calls.push_back("clearer");
                                EventManager::ClearListeners();
                            }));
    EventManager::AddAction(5, Of(a));
    EventManager::TriggerAction(5);
    EXPECT_EQ(calls, (std::vector<std::string>{"clearer", "a"}));
    EXPECT_EQ(EventManager::Holder(5), nullptr);
}

TEST_F(EventManagerTest, AThrowingListenerEndsTheTrigger) {
    EventManager::AddAction(5, Of(a));
    EventManager::AddAction(5, Listener<>([] { throw std::runtime_error("listener failed"); }));
    EventManager::AddAction(5, Of(b));
    // The exception reaches the caller of the trigger; a has already run and b is skipped.
    EXPECT_THROW(EventManager::TriggerAction(5), std::runtime_error);
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
}

TEST(EventHolderTest, ConcurrentAddsAndRemovesAreNeverLost) {
    constexpr int kThreads = 8;
    constexpr int kPerThread = 100;
    EventHolder holder;
    std::vector<std::vector<Listener<>>> owned(kThreads);
    for (auto& list : owned)
        for (int i = 0; i < kPerThread; ++i) list.emplace_back([] {});

    // Joining before returning keeps the captured references valid and ensures every thread's work
    // is finished before the count is read.
    const auto runAll = [&](auto work) {
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) threads.emplace_back(work, t);
        for (auto& th : threads) th.join();
    };
    runAll([&](int t) {
        for (const auto& l : owned[static_cast<std::size_t>(t)]) holder.Subscribe(l);
    });
    EXPECT_EQ(holder.ListenerCount(), static_cast<std::size_t>(kThreads * kPerThread));

    // Removing half on every thread while another keeps triggering.
    std::atomic<bool> done{false};
    std::thread trigger([&] {
        while (!done) holder.Invoke();
    });
    runAll([&](int t) {
        const auto& list = owned[static_cast<std::size_t>(t)];
        // Indexes 0, 2, up to 98 give 50 removals per thread, so 8 threads remove 400 of 800 and
        // 400 remain.
        for (std::size_t i = 0; i < list.size(); i += 2) holder.Unsubscribe(list[i]);
    });
    // Stop and join come before the holder goes out of scope, as the loop uses it by reference and
    // destroying a joinable thread terminates the program.
    done = true;
    trigger.join();
    EXPECT_EQ(holder.ListenerCount(), static_cast<std::size_t>(kThreads * kPerThread / 2));
}

}  // namespace
