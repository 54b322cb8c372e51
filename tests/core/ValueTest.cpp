/*
 * Exercises Value, which holds a current and a previous value and calls its listeners when a write
 * changes the current one. A write passes through the optional filter first, and the filter's
 * result is what gets stored and compared. The fixture starts health at 10 and can record the
 * notifications in heard, so the tests check both the stored state and the exact calls. Pointer
 * values are covered separately, because for them Is() compares identity and treats null as no
 * match.
 */
#include "core/Value.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

class ValueTest : public ::testing::Test {
protected:
    // Recording is opt-in: a test that does not call this leaves heard empty whatever it writes.
    void Listen() {
        health.AddChangeListener(Listener<int>([this](int v) { heard.push_back(v); }));
    }
    Value<int> health{10};
    std::vector<int> heard;
};

TEST_F(ValueTest, SetNotifiesOnlyOnRealChange) {
    Listen();
    health.Set(10);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(health.PreviousValue(), 10);
    health.Set(9);
    EXPECT_EQ(heard, std::vector<int>{9});
    EXPECT_EQ(health.Get(), 9);
    EXPECT_EQ(health.GetPreviousValue(), 10);
    health.Set(9);  // the previous value moves on even without a change
    EXPECT_EQ(health.PreviousValue(), 9);
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(ValueTest, ForceAndDontUpdate) {
    Listen();
    health.Set(9);
    health.SetAndForceUpdate(9);
    // The second 9 comes from the forced write, which notifies although the value is unchanged.
    EXPECT_EQ(heard, (std::vector<int>{9, 9}));
    health.SetAndDontUpdate(3);
    EXPECT_EQ(health.CurrentValue(), 3);
    // A silent write skips the listeners but still moves the current value, 9, into the previous
    // one.
    EXPECT_EQ(health.PreviousValue(), 9);
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(ValueTest, FilterSeesPreviousAndPassedValueAndDecidesWhatIsStored) {
    Listen();
    std::vector<std::pair<int, int>> filterCalls;
    // Makes 2 the current value without a notification, so the first filter call sees 2 as its
    // previous value.
    health.SetAndDontUpdate(2);
    health.SetFilter([&](int prev, int next) {
        filterCalls.emplace_back(prev, next);
        return std::max(next, 0);
    });
    health.Set(-4);
    EXPECT_EQ(health.Get(), 0);
    // The filter turns -4 into 0, and listeners receive that stored value, not the one passed to
    // Set.
    EXPECT_EQ(heard, std::vector<int>{0});
    health.Set(-1);  // stores 0 again: no change, no call
    EXPECT_EQ(heard.size(), 1u);
    EXPECT_EQ(filterCalls, (std::vector<std::pair<int, int>>{{2, -4}, {0, -1}}));

    // A null filter removes the old one, so the -1 that was raised to 0 before is now stored as it
    // is.
    health.SetFilter(nullptr);
    health.Set(-1);
    EXPECT_EQ(health.Get(), -1);
}

TEST_F(ValueTest, WritesWithoutListenersStillUpdateBothFields) {
    Value<int> v;
    EXPECT_EQ(v.Get(), 0);
    v.Set(4);
    v.Set(6);
    EXPECT_EQ(v.Get(), 6);
    EXPECT_EQ(v.PreviousValue(), 4);
    EXPECT_TRUE(v.Is(6));
    EXPECT_FALSE(v.Is(4));
}

TEST_F(ValueTest, NestedWriteFromAListenerRunsItsOwnNotification) {
    std::vector<std::pair<char, int>> log;
    health.AddChangeListener(Listener<int>([&](int v) {
        log.emplace_back('a', v);
        // The condition ends the recursion: the inner write calls this listener again with 8,
        // which writes nothing further.
        if (v == 9) health.Set(8);
    }));
    health.AddChangeListener(Listener<int>([&](int v) { log.emplace_back('b', v); }));
    health.Set(9);
    // The inner write is delivered in full, then the outer one goes on with 9.
    EXPECT_EQ(log, (std::vector<std::pair<char, int>>{{'a', 9}, {'a', 8}, {'b', 8}, {'b', 9}}));
}

TEST_F(ValueTest, RemoveChangeListenerByReceiverAndOperation) {
    struct Bar {
        std::vector<int> shown;
        void Show(int v) { shown.push_back(v); }
    } bar;
    health.AddChangeListener(Listener<int>::Of(&bar, &Bar::Show));
    health.Set(5);
    // This is a newly built Listener, not the one that was added, so removal has to match on the
    // object and the method.
    health.RemoveChangeListener(Listener<int>::Of(&bar, &Bar::Show));
    health.Set(4);
    EXPECT_EQ(bar.shown, std::vector<int>{5});
}

TEST(ValueReferenceTest, AbsentValuesAndIdentity) {
    struct Thing {
        int id;
    };
    // Equal ids make the two things alike in content, so only their addresses can tell them apart.
    Thing t1{1}, t2{1};
    Value<Thing*> v;
    std::vector<Thing*> heard;
    v.AddChangeListener(Listener<Thing*>([&](Thing* t) { heard.push_back(t); }));
    EXPECT_FALSE(v.Is(nullptr));  // absent is never "is", even of absent
    // The pointer starts out null, so writing null is no change and nobody is called.
    v.Set(nullptr);
    EXPECT_TRUE(heard.empty());
    v.Set(&t1);
    EXPECT_EQ(heard, std::vector<Thing*>{&t1});
    EXPECT_TRUE(v.Is(&t1));
    EXPECT_FALSE(v.Is(&t2));  // identity, not value
    v.Set(&t2);
    EXPECT_EQ(heard.size(), 2u);

    Value<std::shared_ptr<int>> shared;
    EXPECT_FALSE(shared.Is(nullptr));
    shared.Set(std::make_shared<int>(3));
    EXPECT_FALSE(shared.Is(nullptr));
}

}  // namespace
