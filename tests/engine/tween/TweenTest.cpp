/*
 * Runs tweens through real scene frames and checks the values they write, the callbacks they fire
 * and the moment they end. A tween belongs to a game object and is stepped by a system that the
 * scene gains with its first tween; on each step it eases its progress, writes the value, calls
 * its update callback and, at the end, its completion callback. Much of the code probes the edges
 * of that cycle: killing, clearing or creating tweens from inside a callback, and removing the
 * target or the whole scene. Frame lengths are chosen so that the expected values can be worked
 * out by hand.
 */
#include "engine/tween/Tween.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/Time.h"
#include "engine/tween/TweenSystem.h"

namespace engine {
namespace {

// A scene with one object; frames of exactly 0.1 s.
class TweenTest : public ::testing::Test {
protected:
    // The scene owns the object; the fixture keeps a plain pointer, which is valid until the
    // object is destroyed.
    void SetUp() override { go = scene.CreateObject("target"); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Frame(0.1f);
    }
    // Looked up on each call, so it may be used only while the target exists.
    Transform& tr() { return go->transform(); }

    Scene scene;
    GameObject* go = nullptr;
};

// For values in mid-flight, where float steps add up to small errors. End values are compared with
// == instead, because a tween has to land exactly.
void ExpectVec(const Vec3& actual, const Vec3& expected, float tol = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

TEST_F(TweenTest, FirstTweenAddsTheTweenSystemAndTweensAdvanceOncePerFrame) {
    // The system is not there from the start; creating the first tween is what adds it.
    EXPECT_EQ(scene.GetSystem<TweenSystem>(), nullptr);
    std::vector<float> a;
    std::vector<float> b;
    Tweens::Float(*go, 0.0f, 1.0f, 1.0f, [&](float v) { a.push_back(v); });
    Tweens::Float(*go, 0.0f, 1.0f, 1.0f, [&](float v) { b.push_back(v); });
    EXPECT_NE(scene.GetSystem<TweenSystem>(), nullptr);
    Frames(2);
    // One system: one step of 0.1 per frame, not two.
    ASSERT_EQ(a.size(), 2u);
    EXPECT_NEAR(a[1], 0.2f, 1e-5f);
    // Both lists came from the same steps, so they agree to the last bit.
    EXPECT_EQ(b, a);
}

TEST_F(TweenTest, ScaleAdvancesByScaledFrameTimeWithItsEaseAndEndsExactly) {
    tr().SetLocalScale(Vec3(1.0f));
    int completed = 0;
    auto t = Tweens::Scale(tr(), 3.0f, 1.0f).SetEase(Ease::InQuad).OnComplete([&] { ++completed; });
    Frames(5);  // t = 0.5, eased 0.25
    ExpectVec(tr().localScale(), Vec3(1.5f));
    EXPECT_TRUE(t.IsActive());
    EXPECT_FALSE(t.WaitForCompletion().IsDone());

    // The time scale is shared by all scenes, so it goes back to 1 right after the two slow
    // frames.
    Time::SetTimeScale(0.5f);
    Frames(2);  // two frames of 0.05: t = 0.6
    Time::SetTimeScale(1.0f);
    ExpectVec(tr().localScale(), Vec3(1.0f + 2.0f * 0.36f));

    // Only 0.4 s are left and ten frames bring 1.0 s, so the surplus must neither carry the scale
    // past 3 nor complete the tween twice.
    Frames(10);
    EXPECT_EQ(tr().localScale(), Vec3(3.0f));
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(t.IsActive());
    EXPECT_TRUE(t.WaitForCompletion().IsDone());
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, MoveReachesTheWorldTargetUnderAMovedParent) {
    GameObject* parent = scene.CreateObject("parent");
    // Under this parent the world target (1, 2, 3) is the local position (-4.5, 1, 1.5); writing
    // the target as a local position would end at (12, 4, 6).
    parent->transform().SetPosition(Vec3(10.0f, 0.0f, 0.0f));
    parent->transform().SetLocalScale(Vec3(2.0f));
    tr().SetParent(&parent->transform(), false);
    Tweens::Move(tr(), Vec3(1.0f, 2.0f, 3.0f), 0.3f);
    Frames(4);
    ExpectVec(tr().position(), Vec3(1.0f, 2.0f, 3.0f));
}

TEST_F(TweenTest, StartValuesAreTakenWhenTheTweenFirstAdvances) {
    tr().SetLocalPosition(Vec3(0.0f));
    Tweens::LocalMove(tr(), Vec3(10.0f, 0.0f, 0.0f), 1.0f).SetDelay(0.2f);
    tr().SetLocalPosition(Vec3(4.0f, 0.0f, 0.0f));  // moved before the tween begins
    Frames(2);                                      // the delay runs out
    ExpectVec(tr().localPosition(), Vec3(4.0f, 0.0f, 0.0f));
    // Half of the duration after the delay: 4 + 6 * 0.5 = 7. A start taken at creation would give
    // 5.
    Frames(5);
    ExpectVec(tr().localPosition(), Vec3(7.0f, 0.0f, 0.0f));
}

TEST_F(TweenTest, FloatTweenFeedsItsSetterAndCallsUpdateAfterEachWrite) {
    std::vector<float> values;
    int updates = 0;
    float lastSeenByUpdate = -1.0f;
    Tweens::Float(*go, 10.0f, 20.0f, 0.35f, [&](float v) { values.push_back(v); }).OnUpdate([&] {
        ++updates;
        // Reading the last element relies on the setter having run before this callback.
        lastSeenByUpdate = values.back();
    });
    // The writes come at 0.1, 0.2, 0.3 and, cut to the duration, 0.35. The last two frames find
    // the tween finished, so there are four values for six frames.
    Frames(6);
    ASSERT_EQ(values.size(), 4u);
    EXPECT_NEAR(values[0], 10.0f + 10.0f / 3.5f, 1e-4f);
    EXPECT_NEAR(values[1], 10.0f + 20.0f / 3.5f, 1e-4f);
    EXPECT_EQ(values[3], 20.0f);
    EXPECT_EQ(updates, 4);
    EXPECT_EQ(lastSeenByUpdate, 20.0f);
}

TEST_F(TweenTest, AlphaFadeStartsFromThePresentValueAndReleasesItsWaitHandle) {
    float alpha = 0.3f;
    // This form is given a getter as well, because it has no start argument and must read the
    // value to fade from.
    auto fade = Tweens::Alpha(
                    *go, [&] { return alpha; }, [&](float a) { alpha = a; }, 1.0f, 1.0f)
                    .SetEase(Ease::InOutSine);
    // Taken while the tween runs and kept past its end, so the handle must be able to answer after
    // the tween is gone.
    const WaitHandle handle = fade.WaitForCompletion();
    Frames(5);
    // InOutSine is 0.5 at half time, so alpha has covered half of the way from 0.3 to 1.
    EXPECT_NEAR(alpha, 0.3f + 0.7f * 0.5f, 1e-5f);
    EXPECT_FALSE(handle.IsDone());
    Frames(6);
    EXPECT_EQ(alpha, 1.0f);
    EXPECT_TRUE(handle.IsDone());
}

// One elasticity setting and whether the motion should then go to the far side of the start.
struct PunchCase {
    float elasticity;
    bool swingsBelowStart;
};

// Takes the scene and frame helpers from the tween fixture and adds the parameter, so the test
// body runs once per case.
class PunchTest : public TweenTest, public ::testing::WithParamInterface<PunchCase> {};

TEST_P(PunchTest, PunchOscillatesAroundTheStartAndReturnsToItExactly) {
    const Vec3 start(2.0f, 2.0f, 2.0f);
    tr().SetLocalScale(start);
    float maxY = start.y;
    float minY = start.y;
    Tweens::PunchScale(tr(), Vec3(0.0f, 0.5f, 0.0f), 1.0f, 5, GetParam().elasticity).OnUpdate([&] {
        // The callback runs after the scale is written, so it sees this frame's value and the
        // extremes cover every frame of the punch.
        maxY = std::max(maxY, tr().localScale().y);
        minY = std::min(minY, tr().localScale().y);
        EXPECT_EQ(tr().localScale().x, 2.0f);  // the punch has no x
    });
    // 70 frames last about 1.17 s, enough to pass the duration of 1 s.
    for (int i = 0; i < 70; ++i) scene.Frame(1.0f / 60.0f);  // uneven against the duration
    EXPECT_EQ(tr().localScale(), start);
    EXPECT_GT(maxY, start.y + 0.2f);
    // The punch vector is the upper bound of the swing: 2 + 0.5.
    EXPECT_LE(maxY, start.y + 0.5f + 1e-5f);
    // With elasticity 1 the scale swings clearly below its start; with 0 it returns to the start
    // from above and never crosses it.
    if (GetParam().swingsBelowStart)
        EXPECT_LT(minY, start.y - 0.1f);
    else
        EXPECT_GE(minY, start.y);
}

INSTANTIATE_TEST_SUITE_P(Elasticity, PunchTest,
                         ::testing::Values(PunchCase{1.0f, true}, PunchCase{0.0f, false}));

TEST_F(TweenTest, PunchEasedPastItsEndsStillSettlesAtTheStart) {
    tr().SetLocalScale(Vec3(1.0f));
    float maxY = 1.0f;
    // The scale has to stay within the punch of 0.2 even while the eased progress is outside 0 to
    // 1.
    Tweens::PunchScale(tr(), Vec3(0.0f, 0.2f, 0.0f), 0.5f, 10, 1.0f)
        .SetEase(Ease::InOutBack)  // progress below 0 and above 1 on the way
        .OnUpdate([&] { maxY = std::max(maxY, tr().localScale().y); });
    for (int i = 0; i < 40; ++i) scene.Frame(1.0f / 60.0f);
    EXPECT_EQ(tr().localScale(), Vec3(1.0f));
    EXPECT_GT(maxY, 1.05f);
    EXPECT_LE(maxY, 1.2f + 1e-5f);
}

TEST_F(TweenTest, JumpEasedByACurveHopsAndLandsExactlyOnItsTarget) {
    tr().SetPosition(Vec3(0.0f));
    const Vec3 target(3.0f, 0.5f, -1.0f);
    float peak = 0.0f;
    bool landed = false;
    Tweens::Jump(tr(), target, 1.25f, 1, 0.7f)
        .SetEase(AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f))
        .OnUpdate([&] { peak = std::max(peak, tr().position().y); })
        .OnComplete([&] { landed = tr().position() == target; });
    // The curve gives about 0.61 here, 3s^2 - 2s^3 at s = 4/7.
    Frames(4);  // t = 4/7, past the middle of the hop
    EXPECT_GT(tr().position().y, 1.0f);
    Frames(4);
    EXPECT_TRUE(landed);
    EXPECT_EQ(tr().position(), target);
    EXPECT_GT(peak, 1.25f);  // hop height on top of the rising ground track
    // The ground track rises by 0.5 in all, so hop and track together stay below 1.75.
    EXPECT_LT(peak, 1.25f + 0.5f);
}

TEST_F(TweenTest, JumpLandsOnTargetEvenWhenItsCurveEndsShortOfOne) {
    tr().SetPosition(Vec3(0.0f));
    // The curve stops at 0.9, which taken literally would leave x at 1.8 and the third hop in the
    // air. The end of the tween has to set the target itself.
    Tweens::Jump(tr(), Vec3(2.0f, 0.0f, 0.0f), 1.0f, 3, 0.5f)
        .SetEase(AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 0.9f));
    Frames(6);
    EXPECT_EQ(tr().position(), Vec3(2.0f, 0.0f, 0.0f));
}

TEST_F(TweenTest, AnEmptyCurveIsReportedAndTheEaseKindKept) {
    LogCapture log;
    std::vector<float> values;
    // The empty curve comes last and would normally replace the ease. It evaluates to 0
    // everywhere, so accepting it would hold the value at the start.
    Tweens::Float(*go, 0.0f, 1.0f, 1.0f, [&](float v) { values.push_back(v); })
        .SetEase(Ease::InQuad)
        .SetEase(AnimationCurve());
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    Frames(5);
    ASSERT_EQ(values.size(), 5u);
    // Still quadratic: 0.5 squared. A fall back to linear would give 0.5.
    EXPECT_NEAR(values[4], 0.25f, 1e-5f);
}

TEST_F(TweenTest, EveryHopOfAJumpTouchesDown) {
    tr().SetPosition(Vec3(0.0f));
    Tweens::Jump(tr(), Vec3(4.0f, 0.0f, 0.0f), 1.0f, 4, 4.0f);  // linear: one hop per second
    Frames(5);                                                  // the middle of hop 1
    EXPECT_NEAR(tr().position().y, 1.0f, 1e-4f);
    Frames(5);  // between hop 1 and hop 2
    // A looser tolerance than for x, since the height changes quickly near the ground and a tiny
    // error in time shows more.
    EXPECT_NEAR(tr().position().y, 0.0f, 1e-3f);
    EXPECT_NEAR(tr().position().x, 1.0f, 1e-4f);
}

TEST_F(TweenTest, KillStopsEveryTweenOnTheTargetWithoutCompletingIt) {
    GameObject* other = scene.CreateObject("other");
    int completed = 0;
    auto a = Tweens::Scale(tr(), 0.0f, 1.0f).OnComplete([&] { ++completed; });
    Tweens::LocalMove(tr(), Vec3(5.0f), 1.0f).OnComplete([&] { ++completed; });
    auto b = Tweens::Scale(other->transform(), 2.0f, 1.0f);
    Frames(3);
    // Taken just before the kill, to show that later frames leave the target where it was.
    const Vec3 scaleAtKill = tr().localScale();
    const Vec3 posAtKill = tr().localPosition();

    EXPECT_EQ(Tweens::ActiveCount(*go), 2);
    // Tweens are matched by their object, so killing through the transform stops both the scale
    // and the move, and the result is the number stopped.
    EXPECT_EQ(Tweens::Kill(tr()), 2);
    EXPECT_EQ(Tweens::ActiveCount(*go), 0);
    EXPECT_FALSE(a.IsActive());
    EXPECT_TRUE(a.WaitForCompletion().IsDone());  // a waiting routine is released
    EXPECT_TRUE(b.IsActive());

    Frames(10);
    EXPECT_EQ(tr().localScale(), scaleAtKill);
    EXPECT_EQ(tr().localPosition(), posAtKill);
    EXPECT_EQ(completed, 0);
    // The tween on the other object ran on undisturbed: 3 + 10 frames pass its 1 s.
    EXPECT_EQ(other->transform().localScale(), Vec3(2.0f));
    EXPECT_EQ(Tweens::Kill(tr()), 0);
}

TEST_F(TweenTest, KillWithCompletionJumpsToTheEndAndCompletesOnce) {
    int completed = 0;
    auto t = Tweens::Scale(tr(), 4.0f, 1.0f).OnComplete([&] { ++completed; });
    Frames(2);
    // Takes effect inside the call: the end value and the callback are checked before another
    // frame runs.
    t.Kill(true);
    EXPECT_EQ(tr().localScale(), Vec3(4.0f));
    EXPECT_EQ(completed, 1);
    // The handle now refers to a finished tween, so this must do nothing, and above all not
    // complete it again.
    t.Kill(true);
    Frames(10);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, TweenOnARemovedObjectStopsWithoutTouchingIt) {
    int updates = 0;
    int completed = 0;
    auto t = Tweens::Scale(tr(), 0.0f, 1.0f).OnUpdate([&] { ++updates; }).OnComplete([&] {
        ++completed;
    });
    float floatValue = 0.0f;
    Tweens::Float(*go, 0.0f, 1.0f, 1.0f, [&](float v) { floatValue = v; });
    Frames(1);
    ASSERT_EQ(updates, 1);
    scene.Destroy(go);
    Frames(1);  // removed at the end of this frame; the tween still ran in it
    // Recorded after the removal frame, in which the tween still advanced, so any later difference
    // means the tween outlived its object.
    const int updatesAtRemoval = updates;
    const float floatAtRemoval = floatValue;
    // The object no longer exists, so the fixture's pointer is cleared and tr() cannot be used
    // from here on.
    go = nullptr;
    Frames(20);
    EXPECT_EQ(updates, updatesAtRemoval);
    EXPECT_EQ(floatValue, floatAtRemoval);
    EXPECT_EQ(completed, 0);
    EXPECT_FALSE(t.IsActive());
    // A routine waiting on the tween must not hang because the target vanished, although the
    // completion callback is never called.
    EXPECT_TRUE(t.WaitForCompletion().IsDone());
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, TweenMadeDuringAnUpdateFirstAdvancesOnTheNextOne) {
    std::vector<float> second;
    // Its duration is a single frame, so the callback creates the second tween while the system is
    // still walking its list.
    Tweens::Float(*go, 0.0f, 1.0f, 0.1f, [](float) {}).OnComplete([&] {
        Tweens::Float(*go, 0.0f, 1.0f, 1.0f, [&](float v) { second.push_back(v); });
    });
    Frames(1);
    EXPECT_TRUE(second.empty());
    // The first tween has finished and the new one is counted, though it has not moved yet.
    EXPECT_EQ(Tweens::ActiveCount(), 1);
    Frames(1);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_NEAR(second[0], 0.1f, 1e-5f);
}

TEST_F(TweenTest, KillingFromACallbackDuringTheUpdateIsSafe) {
    GameObject* other = scene.CreateObject("other");
    std::vector<float> otherValues;
    int selfUpdates = 0;
    // Declared before the tween is made so that the callback can name it; the callback holds a
    // reference and runs only in a frame, by which time the handle has been assigned.
    Tween self;
    self = Tweens::Float(*go, 0.0f, 1.0f, 1.0f, [](float) {}).OnUpdate([&] {
        ++selfUpdates;
        Tweens::Kill(*other);  // later in the list: never advanced
        self.Kill();           // itself, mid-update
    });
    // Made after the first tween and so behind it in the list, which gives the kill a tween that
    // is still due in the same pass.
    Tweens::Float(*other, 0.0f, 1.0f, 1.0f, [&](float v) { otherValues.push_back(v); });
    Frames(3);
    EXPECT_EQ(selfUpdates, 1);
    EXPECT_TRUE(otherValues.empty());
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, ClearFromACallbackDuringTheUpdateDropsEverything) {
    int completed = 0;
    Tweens::Float(*go, 0.0f, 1.0f, 0.1f, [](float) {}).OnComplete([&] {
        ++completed;
        Tweens::Clear();
    });
    // Due in the same frame as the first one. The clear has to drop it before its turn, which is
    // why the count stays at 1.
    Tweens::Float(*go, 0.0f, 1.0f, 0.1f, [](float) {}).OnComplete([&] { ++completed; });
    Frames(2);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, ZeroDurationCompletesOnTheFirstUpdateAtTheEnd) {
    int completed = 0;
    // Elapsed time over a duration of 0 is no usable progress, so the tween has to go straight to
    // its end value.
    Tweens::Scale(tr(), 5.0f, 0.0f).OnComplete([&] { ++completed; });
    EXPECT_EQ(tr().localScale(), Vec3(1.0f));  // nothing happens before an update
    Frames(1);
    EXPECT_EQ(tr().localScale(), Vec3(5.0f));
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, EmptyHandleIsHarmless) {
    Tween none;
    // Each setter returns a handle even when there is no tween behind it, so the whole chain can
    // be called and the callback is never run.
    none.SetEase(Ease::OutBack).SetDelay(1.0f).OnComplete([] {}).Kill(true);
    EXPECT_FALSE(none.IsActive());
    EXPECT_TRUE(none.WaitForCompletion().IsDone());
}

// A component whose routine waits for one tween and then records that it went on.
class Waiter : public Component {
public:
    // Has to be assigned before the routine is started, because the routine reads it when it
    // begins to wait.
    WaitHandle handle;
    bool resumed = false;
    Routine Wait() {
        co_await handle;
        resumed = true;
    }
};

TEST_F(TweenTest, RoutineWaitingOnATweenResumesAfterItCompletesOrIsKilled) {
    auto* waiter = go->AddComponent<Waiter>();
    waiter->handle = Tweens::Scale(tr(), 2.0f, 0.3f).WaitForCompletion();
    waiter->StartRoutine("WaitRoutine", waiter->Wait());
    // 0.2 s of a 0.3 s tween, so the routine must still be waiting.
    Frames(2);
    EXPECT_FALSE(waiter->resumed);
    Frames(3);
    EXPECT_TRUE(waiter->resumed);

    auto* second = scene.CreateObject("second")->AddComponent<Waiter>();
    // At 10 s this tween cannot finish within the test, so only the kill can release the routine.
    second->handle = Tweens::Scale(tr(), 3.0f, 10.0f).WaitForCompletion();
    second->StartRoutine("WaitRoutine", second->Wait());
    Frames(1);
    Tweens::Kill(tr());
    Frames(2);
    EXPECT_TRUE(second->resumed);
}

// A system that makes the scene's first tween from inside its own phase, as
// a contact callback of the physics pass does.
class TweenMakingSystem : public SceneSystem {
public:
    explicit TweenMakingSystem(GameObject& go) : go_(go) {}
    void FixedStep() override {
        // The phase runs again and again, so the flag limits it to one tween. At 0.05 s it is
        // short enough to finish within the five frames of the test.
        if (!made_) Tweens::Scale(go_.transform(), 2.0f, 0.05f);
        made_ = true;
    }

private:
    // A plain reference: the object has to live as long as this system keeps stepping.
    GameObject& go_;
    bool made_ = false;
};

TEST(TweenSceneTest, FirstTweenMadeWhileTheSystemsRunAddsTheTweenSystemSafely) {
    Scene scene;
    GameObject* go = scene.CreateObject("target");
    // Creating the tween adds a system to the scene while the scene is going through its systems,
    // so the walk must cope with the list growing under it.
    scene.AddSystem<TweenMakingSystem>(*go);
    scene.AddSystem<SceneSystem>();  // one after it, so the walk goes on past the addition
    for (int i = 0; i < 5; ++i) scene.Frame(0.02f);
    EXPECT_NE(scene.GetSystem<TweenSystem>(), nullptr);
    EXPECT_EQ(go->transform().localScale(), Vec3(2.0f));
}

TEST(TweenSceneTest, DestroyingTheSceneDropsItsTweens) {
    int completed = 0;
    {
        Scene scene;
        GameObject* go = scene.CreateObject("target");
        Tweens::Scale(go->transform(), 2.0f, 1.0f).OnComplete([&] { ++completed; });
        scene.Frame(0.1f);
        EXPECT_EQ(Tweens::ActiveCount(), 1);
    }
    EXPECT_EQ(Tweens::ActiveCount(), 0);
    // Longer than the tween's duration: one left behind by the scene would complete here and write
    // to a transform that no longer exists.
    Tweens::UpdateAll(5.0f);
    EXPECT_EQ(completed, 0);

    // A later scene gets a tween system of its own.
    Scene next;
    GameObject* go = next.CreateObject("target");
    Tweens::Scale(go->transform(), 2.0f, 0.1f);
    EXPECT_NE(next.GetSystem<TweenSystem>(), nullptr);
    // One frame covers the whole 0.1 s, so the new scene's own system must have stepped the tween
    // to its end.
    next.Frame(0.1f);
    EXPECT_EQ(go->transform().localScale(), Vec3(2.0f));
}

}  // namespace
}  // namespace engine
