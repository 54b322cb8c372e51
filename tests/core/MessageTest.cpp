/*
 * Checks a channel that delivers a call to its listeners, and the listener values it stores. A
 * listener pairs a receiver with an operation, and that pair is its identity: a newly built equal
 * value is enough to remove an earlier registration. Receivers write to a shared journal, so the
 * tests can compare who was called and in what order. The later tests cover changes and exceptions
 * during a send, the time stamp, and components that subscribe while enabled or are removed from
 * the scene.
 */
#include "core/Message.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/Time.h"

namespace {

// Records which receiver heard what, in order.
struct Journal {
    std::vector<std::string> calls;
};

class Receiver {
public:
    Receiver(Journal& j, std::string name) : journal(j), name(std::move(name)) {}
    virtual ~Receiver() = default;
    // Virtual, so a listener built from the base member can be shown to reach an override.
    virtual void OnLevelReset() { journal.calls.push_back(name); }
    void OnScore(int points) { journal.calls.push_back(name + ":" + std::to_string(points)); }
    // A reference, so the journal must outlive its receivers; the fixture therefore declares it
    // before them.
    Journal& journal;
    std::string name;
};

class OverridingReceiver : public Receiver {
public:
    using Receiver::Receiver;
    void OnLevelReset() override { journal.calls.push_back(name + "-override"); }
};

class MessageTest : public ::testing::Test {
protected:
    // Builds a new listener on each call, so removals in the tests work by equality and not by
    // reusing a stored value.
    Listener<> ResetOf(Receiver& r) { return Listener<>::Of(&r, &Receiver::OnLevelReset); }
    Journal journal;
    Receiver a{journal, "A"};
    Receiver b{journal, "B"};
    Message<> channel;
};

TEST_F(MessageTest, SendReachesListenersInOrderOfAdditionOncePerRegistration) {
    channel.AddListener(ResetOf(a));
    channel.AddListener(ResetOf(b));
    channel.AddListener(ResetOf(a));
    // An empty listener leaves the count at three and would otherwise be an empty call during
    // Send.
    channel.AddListener(Listener<>());  // empty: ignored
    EXPECT_EQ(channel.ListenerCount(), 3u);
    channel.Send();
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"A", "B", "A"}));
}

TEST_F(MessageTest, RemoveTakesTheNewestEqualRegistrationBuiltAfresh) {
    channel.AddListener(ResetOf(a));
    channel.AddListener(ResetOf(b));
    channel.AddListener(ResetOf(a));
    // From A, B, A the last entry goes, leaving A, B. Removing the oldest instead would leave B,
    // A, which the journal would show.
    channel.RemoveListener(ResetOf(a));  // a fresh value, equal by receiver and operation
    channel.Send();
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"A", "B"}));

    journal.calls.clear();
    Receiver stranger{journal, "C"};
    // Neither this nor the empty listener matches anything, so only the removal between them
    // changes the list.
    channel.RemoveListener(ResetOf(stranger));  // same operation, other object
    channel.RemoveListener(Listener<>::Of(&a, &Receiver::OnLevelReset));  // removes the last A
    channel.RemoveListener(Listener<>());
    channel.Send();
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"B"}));

    channel.RemoveListener(ResetOf(b));
    EXPECT_FALSE(channel.HasListeners());
    channel.RemoveListener(ResetOf(b));  // nothing left: no effect, no report
}

TEST_F(MessageTest, VirtualMemberBindsTheReceiversOverrideAndKeepsItsIdentity) {
    OverridingReceiver o{journal, "O"};
    Receiver& asBase = o;
    channel.AddListener(Listener<>::Of(&asBase, &Receiver::OnLevelReset));
    channel.Send();
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"O-override"}));
    // Built through the derived pointer: same object, same operation.
    channel.RemoveListener(Listener<>::Of(&o, &Receiver::OnLevelReset));
    EXPECT_FALSE(channel.HasListeners());
}

TEST_F(MessageTest, ListenersAreEqualByReceiverAndOperationOnly) {
    // A first base with data of its own pushes the Receiver part of Both to a later address, so
    // the same object has two different pointer values.
    struct Left {
        virtual ~Left() = default;
        int l = 0;
    };
    struct Both : Left, Receiver {
        using Receiver::Receiver;
    };
    Both both{journal, "both"};
    Receiver* viaSecondBase = &both;  // a different address than &both
    ASSERT_NE(static_cast<void*>(viaSecondBase), static_cast<void*>(&both));
    // Comparing the raw pointers would call these different; equality has to recognise the one
    // object behind both.
    EXPECT_TRUE(Listener<>::Of(viaSecondBase, &Receiver::OnLevelReset) ==
                Listener<>::Of(&both, &Receiver::OnLevelReset));

    Message<int> scores;
    scores.AddListener(Listener<int>::Of(&a, &Receiver::OnScore));
    EXPECT_FALSE(Listener<int>::Of(&a, &Receiver::OnScore) ==
                 Listener<int>::Of(&b, &Receiver::OnScore));

    // Lambdas: the same expression on the same receiver is the same
    // operation; an anonymous one is only equal to its own copies.
    auto make = [&](Receiver* r) {
        // A lambda expression has a single type however often it runs, so each call of make yields
        // the same operation, and only the receiver tells the listeners apart.
        return Listener<int>::Of(r, [r](int p) { r->OnScore(p * 10); });
    };
    EXPECT_TRUE(make(&a) == make(&a));
    EXPECT_FALSE(make(&a) == make(&b));
    const Listener<int> anon([](int) {});
    const Listener<int> copy = anon;
    EXPECT_TRUE(anon == copy);
    // Two lambdas have different types even when their text is the same, so this one cannot equal
    // the earlier one.
    EXPECT_FALSE(anon == Listener<int>([](int) {}));

    scores.AddListener(make(&b));
    scores.Send(3);
    scores.RemoveListener(make(&b));
    scores.Send(4);
    // 3 reaches A directly and B through the lambda as 3 * 10 = 30. After the removal, 4 reaches
    // only A.
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"A:3", "B:30", "A:4"}));
}

// Does nothing; it serves as a plain function whose listener can be built twice and compared.
void FreeHandler(int, std::string, float) {}

TEST_F(MessageTest, MultiArgumentChannelsPassArgumentsUnchangedAndInOrder) {
    Message<int, std::string, float> m;
    std::vector<std::string> got;
    m.AddListener(Listener<int, std::string, float>([&](int i, std::string s, float f) {
        got.push_back(std::to_string(i) + s + std::to_string(f));
    }));
    m.AddListener(Listener<int, std::string, float>::Of(&FreeHandler));
    m.AddListener(Listener<int, std::string, float>(
        [&](int i, std::string, float) { got.push_back(std::to_string(i)); }));
    m.Send(7, "x", 0.5f);
    // std::to_string writes a float with six decimals, hence "0.500000". The free function between
    // the two lambdas leaves no entry.
    EXPECT_EQ(got, (std::vector<std::string>{"7x0.500000", "7"}));
    m.RemoveListener(
        Listener<int, std::string, float>(&FreeHandler));  // free functions compare by function
    EXPECT_EQ(m.ListenerCount(), 2u);
}

TEST_F(MessageTest, ChangesDuringASendTakeEffectFromTheNextSend) {
    Listener<> self;
    Listener<> late = ResetOf(b);
    // The lambda refers to the variable and not to its value, so by the time it runs, self holds
    // the finished listener, equal to the copy stored in the channel.
    self = Listener<>([&] {
        journal.calls.push_back("self");
        channel.RemoveListener(self);
        channel.AddListener(late);
    });
    channel.AddListener(self);
    channel.AddListener(ResetOf(a));
    channel.Send();
    // B was added during this send and must wait for the next. The listener that removed itself
    // does not make the send skip A, which follows it.
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"self", "A"}));
    journal.calls.clear();
    channel.Send();
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"A", "B"}));
}

TEST_F(MessageTest, ClearDuringASendFinishesThatSend) {
    channel.AddListener(Listener<>([&] { channel.Clear(); }));
    channel.AddListener(ResetOf(a));
    channel.Send();
    channel.Send();
    // The single "A" comes from the first send, which finishes despite the Clear; the second send
    // finds no listeners.
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"A"}));
}

TEST_F(MessageTest, AThrowingListenerEndsTheSend) {
    channel.AddListener(ResetOf(a));
    channel.AddListener(Listener<>([] { throw std::runtime_error("boom"); }));
    channel.AddListener(ResetOf(b));
    EXPECT_THROW(channel.Send(), std::runtime_error);
    // A ran before the exception and B never did: the exception leaves Send at once instead of
    // being held back until the end.
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"A"}));
}

TEST(MessageTimeTest, LastCallTimeStampsSendsThatReachedAListener) {
    engine::Scene scene;
    Message<> m;
    EXPECT_EQ(m.LastCallTime(), 0.0f);
    scene.Frame(0.25f);
    m.Send();  // nobody listens: time kept
    EXPECT_EQ(m.LastCallTime(), 0.0f);

    float seenInside = -1.0f;
    m.AddListener(Listener<>([&] { seenInside = m.LastCallTime(); }));
    scene.Frame(0.25f);
    m.Send();
    EXPECT_FLOAT_EQ(m.LastCallTime(), engine::Time::time());
    // The stamp is already set while the listeners run, so they see the time of the current send:
    // 0.25 + 0.25 = 0.5.
    EXPECT_FLOAT_EQ(seenInside, 0.5f);

    m.Clear();
    scene.Frame(0.25f);
    m.Send();
    // The clock now stands at 0.75, but the channel was cleared, so the stamp of the last
    // delivered send remains.
    EXPECT_FLOAT_EQ(m.LastCallTime(), 0.5f);
}

class Subscriber : public engine::Component {
public:
    // The channel and the counter are static and outlive any one scene, so a test that uses them
    // has to reset both first.
    static inline Message<> Channel;
    static inline int heard = 0;
    void OnEnable() override {
        Channel.AddListener(Listener<>::Of(this, &Subscriber::OnLevelReset));
    }
    // Must name the same receiver and operation as OnEnable, or the registration would stay behind
    // and a later enable would add a second one.
    void OnDisable() override {
        Channel.RemoveListener(Listener<>::Of(this, &Subscriber::OnLevelReset));
    }
    void OnLevelReset() { ++heard; }
};

// Counts into the same counter as Subscriber but has no OnDisable, so its registration stays in
// the channel after the object is gone.
class Forgetful : public engine::Component {
public:
    void OnLevelReset() { ++Subscriber::heard; }
};

TEST(MessageComponentTest, EnableDisableSubscriptionAndRemovedReceiversAreSkipped) {
    engine::Scene scene;
    Subscriber::Channel.Clear();
    Subscriber::heard = 0;
    auto* sub = scene.CreateObject("sub")->AddComponent<Subscriber>();
    Subscriber::Channel.Send();
    EXPECT_EQ(Subscriber::heard, 1);
    sub->SetEnabled(false);
    Subscriber::Channel.Send();
    EXPECT_EQ(Subscriber::heard, 1);
    sub->SetEnabled(true);
    // One entry, not two: disabling had taken the first registration out.
    EXPECT_EQ(Subscriber::Channel.ListenerCount(), 1u);

    // One that never unsubscribes: once removed it is never called again.
    engine::GameObject* go = scene.CreateObject("forgetful");
    auto* f = go->AddComponent<Forgetful>();
    Subscriber::Channel.AddListener(Listener<>::Of(f, &Forgetful::OnLevelReset));
    Subscriber::Channel.Send();
    // Both components hear this send, which takes the counter from 1 to 3.
    EXPECT_EQ(Subscriber::heard, 3);
    scene.Destroy(go);
    // A frame passes between Destroy and the next send, so the removal has been carried out by
    // then.
    scene.Frame(0.1f);
    Subscriber::Channel.Send();
    // Only Subscriber adds to the counter now, 3 to 4; the stale registration is passed over
    // without a call.
    EXPECT_EQ(Subscriber::heard, 4);
    Subscriber::Channel.Clear();
}

}  // namespace
