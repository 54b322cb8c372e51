/*
 * Checks an on/off state whose changes must be approved by a tryer, a callback that answers yes or
 * no. TryStart and TryStop ask it, ForceStart and ForceStop do not, and start listeners run once
 * the state has changed. The tests advance game time through a scene to follow the stamps, and
 * capture the log to count warnings. A variant with a parameter follows the same path and keeps
 * the value it was started with.
 */
#include "core/Activity.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/Log.h"
#include "engine/runtime/Scene.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;

// Matched as a whole against the log, so any change to the wording of the warning has to be
// repeated here.
const char* const kWarning =
    "[Activity] - You tried to start an activity which has no tryer (if no one checks if the "
    "activity "
    "can start, it won't start).";

class ActivityTest : public ::testing::Test {
protected:
    engine::Scene scene;  // game time
    LogCapture log;
};

TEST_F(ActivityTest, StartWithoutTryerWarnsEachTimeAndRefuses) {
    Activity<> a;
    EXPECT_FALSE(a.TryStart(false));
    // The bypass flag skips the check for an already active state, not the need for a tryer.
    EXPECT_FALSE(a.TryStart(true));
    EXPECT_EQ(log.Count(LogLevel::Warning, kWarning), 2);
    EXPECT_FALSE(a.IsActive());
    a.ForceStart(false);
    EXPECT_TRUE(a.IsActive());
    // Still the two warnings from above: a forced start asks nobody and reports nothing.
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
}

TEST_F(ActivityTest, StopWithoutTryerRefusesSilently) {
    Activity<> a;
    a.ForceStart(false);
    EXPECT_FALSE(a.TryStop());
    EXPECT_TRUE(a.IsActive());
    EXPECT_TRUE(log.entries().empty());
    a.ForceStop();
    EXPECT_FALSE(a.IsActive());
}

TEST_F(ActivityTest, FirstRefusingTryerEndsTheAsking) {
    // SetStartTryer replaces the list; a chain is written as one tryer over
    // several checks, so here we check the replacing itself and the refusal.
    Activity<> a;
    std::vector<char> asked;
    a.SetStartTryer([&] {
        asked.push_back('X');
        return true;
    });
    a.SetStartTryer([&] {
        asked.push_back('B');
        return false;
    });
    EXPECT_FALSE(a.TryStart(false));
    // Only 'B' was asked, so the first tryer is gone and not merely outvoted.
    EXPECT_EQ(asked, std::vector<char>{'B'});
    a.SetStartTryer(nullptr);  // no tryer again
    EXPECT_FALSE(a.TryStart(false));
    // Exactly one warning: the refusal by a tryer a few lines above is a normal answer and is not
    // logged.
    EXPECT_EQ(log.Count(LogLevel::Warning, kWarning), 1);
}

TEST_F(ActivityTest, StartCallbacksSeeTheNewStateAndStampTheTimeAfterwards) {
    Activity<> a;
    a.SetStartTryer([] { return true; });
    a.SetStopTryer([] { return true; });
    bool activeInCallback = false;
    float startTimeInCallback = -1.0f;
    a.AddStartListener(Listener<>([&] {
        activeInCallback = a.IsActive();
        startTimeInCallback = a.LastStartTime();
    }));
    scene.Frame(0.25f);
    EXPECT_TRUE(a.TryStart(false));
    EXPECT_TRUE(activeInCallback);
    EXPECT_EQ(startTimeInCallback, 0.0f);  // stamped after the callbacks
    EXPECT_FLOAT_EQ(a.LastStartTime(), 0.25f);

    scene.Frame(0.25f);
    // Already active, so the start is refused and the stamp stays at 0.25.
    EXPECT_FALSE(a.TryStart(false));
    EXPECT_FLOAT_EQ(a.LastStartTime(), 0.25f);
    EXPECT_TRUE(a.TryStart(true));  // bypass: starts again, callbacks again
    EXPECT_FLOAT_EQ(a.LastStartTime(), 0.5f);

    // No stop callbacks: the end time is not stamped.
    EXPECT_TRUE(a.TryStop());
    EXPECT_FALSE(a.IsActive());
    EXPECT_EQ(a.LastEndTime(), 0.0f);
    EXPECT_FALSE(a.TryStop());  // already inactive
}

TEST_F(ActivityTest, ListenersAreRemovedByReceiverAndOperation) {
    struct Hud {
        int starts = 0;
        void OnStart() { ++starts; }
    } hud;
    Activity<> a;
    a.AddStartListener(Listener<>::Of(&hud, &Hud::OnStart));
    a.ForceStart(false);
    a.RemoveStartListener(Listener<>::Of(&hud, &Hud::OnStart));
    // Time moves on by 0.5 after this copy, so a new stamp on the forced restart would differ from
    // it.
    const float stamped = a.LastStartTime();
    scene.Frame(0.5f);
    a.ForceStart(true);
    EXPECT_EQ(hud.starts, 1);
    EXPECT_EQ(a.LastStartTime(), stamped);  // no callbacks left: time kept
}

TEST_F(ActivityTest, ParameterisedActivityTakesItsParameterOnlyOnApproval) {
    Activity<int> a;
    std::vector<int> startAsked;
    std::vector<int> stopAsked;
    bool approve = false;
    a.SetStartTryer([&](const int& p) {
        startAsked.push_back(p);
        return approve;
    });
    a.SetStopTryer([&](const int& p) {
        stopAsked.push_back(p);
        return true;
    });
    int parameterInCallback = 0;
    a.AddStartListener(Listener<>([&] { parameterInCallback = a.Parameter(); }));

    EXPECT_FALSE(a.TryStart(5));
    // The refused 5 was shown to the tryer but not stored, so the parameter keeps its initial 0.
    EXPECT_EQ(a.Parameter(), 0);
    approve = true;
    EXPECT_TRUE(a.TryStart(7));
    EXPECT_EQ(parameterInCallback, 7);
    EXPECT_FALSE(a.TryStart(8));  // no bypass for the parameterised kind
    EXPECT_TRUE(a.TryStop());
    // The stop tryer is handed the parameter of the running activity, which is the approved 7 and
    // not the 8 tried last.
    EXPECT_EQ(stopAsked, std::vector<int>{7});
    // Stopping does not clear the parameter; it remains readable until another start replaces it.
    EXPECT_EQ(a.Parameter(), 7);
    // The 8 is absent: while the activity is active, the start is refused before the tryer is
    // asked.
    EXPECT_EQ(startAsked, (std::vector<int>{5, 7}));

    a.ForceStart(9);
    EXPECT_EQ(a.Parameter(), 9);
    a.ForceStart(10);  // already active: ignored
    EXPECT_EQ(a.Parameter(), 9);
}

TEST_F(ActivityTest, ParameterisedStartWithoutTryerWarns) {
    Activity<std::string> a;
    EXPECT_FALSE(a.TryStart("run"));
    EXPECT_EQ(log.Count(LogLevel::Warning, kWarning), 1);
    EXPECT_EQ(a.Parameter(), "");
}

}  // namespace
