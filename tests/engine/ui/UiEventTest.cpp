#include "engine/ui/UiEvent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

struct Receiver {
    Calls* calls;
    std::string name;
    void OnValue(int v) { calls->push_back(name + ":" + std::to_string(v)); }
};

// Changes made from inside a call apply from the next call: the running one
// walks the listeners it started with, even when the list is changed in
// place between calls.
TEST(UiEventTest, ChangesDuringACallApplyFromTheNextCall) {
    Calls calls;
    engine::UiEvent<int> event;
    Receiver a{&calls, "a"}, b{&calls, "b"}, late{&calls, "late"};
    engine::ListenerId selfRemoving = 0;
    selfRemoving = event.AddListener([&](int v) {
        calls.push_back("first:" + std::to_string(v));
        event.RemoveListener(selfRemoving);
        event.RemoveListener(&b, &Receiver::OnValue);
        event.AddListener(&late, &Receiver::OnValue);
    });
    event.AddListener(&a, &Receiver::OnValue);
    event.AddListener(&b, &Receiver::OnValue);

    event.Invoke(1);
    EXPECT_EQ(calls, (Calls{"first:1", "a:1", "b:1"}));
    calls.clear();
    event.Invoke(2);
    EXPECT_EQ(calls, (Calls{"a:2", "late:2"}));
    EXPECT_EQ(event.listenerCount(), 2);
}

// Outside a call the list is changed in place; removing by receiver and
// member, by id and all at once, then adding again, keeps the order.
TEST(UiEventTest, AddRemoveAndReAddBetweenCallsKeepOrder) {
    Calls calls;
    engine::UiEvent<int> event;
    Receiver a{&calls, "a"}, b{&calls, "b"};
    for (int round = 0; round < 3; ++round) {
        event.AddListener(&a, &Receiver::OnValue);
        const auto id =
            event.AddListener([&](int v) { calls.push_back("fn:" + std::to_string(v)); });
        event.AddListener(&b, &Receiver::OnValue);
        EXPECT_TRUE(event.RemoveListener(&a, &Receiver::OnValue));
        EXPECT_FALSE(event.RemoveListener(&a, &Receiver::OnValue));
        event.Invoke(round);
        EXPECT_TRUE(event.RemoveListener(id));
        event.Invoke(round);
        event.RemoveAllListeners();
        event.Invoke(round);
        EXPECT_EQ(calls, (Calls{"fn:" + std::to_string(round), "b:" + std::to_string(round),
                                "b:" + std::to_string(round)}));
        calls.clear();
    }
}

// A copy shares nothing that the other's changes could reach.
TEST(UiEventTest, CopiesChangeIndependently) {
    Calls calls;
    engine::UiEvent<int> original;
    Receiver a{&calls, "a"}, b{&calls, "b"};
    original.AddListener(&a, &Receiver::OnValue);
    engine::UiEvent<int> copy = original;
    copy.AddListener(&b, &Receiver::OnValue);
    original.RemoveListener(&a, &Receiver::OnValue);
    original.Invoke(1);
    copy.Invoke(2);
    EXPECT_EQ(calls, (Calls{"a:2", "b:2"}));
}

}  // namespace
