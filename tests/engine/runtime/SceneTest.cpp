/*
 * Pins down the Scene's contract: the order of component hooks, activation through the hierarchy,
 * removal, typed lookups, templates, fixed steps and time scale. Most tests add components that
 * note their hooks, drive the scene with Frame or Advance, and compare what was noted with an
 * exact list. Within a frame, Start comes before FixedUpdate and FixedUpdate before Update, and
 * removals that are due come last. Destroy therefore only marks its target, and a Ref to it stays
 * true until that final step.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/runtime/Log.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/Time.h"

using namespace engine;

namespace {

// Where Recorder writes. Points at the running fixture's log and is null between tests, so hooks
// that arrive outside a test are dropped.
std::vector<std::string>* gLog = nullptr;

// Records every hook it receives, prefixed with its label.
class Recorder : public Component {
public:
    std::string label = "r";
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* hook) {
        if (gLog) gLog->push_back(label + "." + hook);
    }
};

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override { gLog = &log; }
    // Runs before the fixture's members are destroyed, so the hooks sent by the scene's own
    // teardown find a null gLog and are not recorded.
    void TearDown() override { gLog = nullptr; }
    std::vector<std::string> log;
    Scene scene;
};

TEST_F(SceneTest, HookOrderOverALifetime) {
    GameObject* go = scene.CreateObject("a");
    go->AddComponent<Recorder>();
    EXPECT_EQ(log, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    log.clear();
    scene.Frame(0.02f);  // one physics step
    EXPECT_EQ(log, (std::vector<std::string>{"r.Start", "r.FixedUpdate", "r.Update"}));
    log.clear();
    scene.Destroy(go);
    EXPECT_TRUE(log.empty());  // removal waits for the end of the frame
    // The marked object still gets its Update in this frame. There is no FixedUpdate, because the
    // earlier 0.02 s was used up by its step and 0.001 s is too short for another.
    scene.Frame(0.001f);
    EXPECT_EQ(log, (std::vector<std::string>{"r.Update", "r.OnDisable", "r.OnDestroy"}));
}

TEST_F(SceneTest, InitRunsBeforeAwake) {
    GameObject* go = scene.CreateObject("a");
    std::string seen;
    struct Reader : Component {
        std::string value;
        std::string* out = nullptr;
        void Awake() override { *out = value; }
    };
    // The callback gets the component before Awake does. Awake writes through out, so waking first
    // would dereference a null pointer.
    go->AddComponent<Reader>([&](Reader& r) {
        r.value = "authored";
        r.out = &seen;
    });
    EXPECT_EQ(seen, "authored");
}

TEST_F(SceneTest, InactiveObjectDefersAwakeUntilActivated) {
    GameObject* go = scene.CreateObject("a");
    go->SetActive(false);
    // Adding to an inactive object sends no hooks at all; Awake is owed and comes with the first
    // activation, just ahead of OnEnable.
    go->AddComponent<Recorder>();
    EXPECT_TRUE(log.empty());
    go->SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    log.clear();
    go->SetActive(false);
    EXPECT_EQ(log, (std::vector<std::string>{"r.OnDisable"}));
}

TEST_F(SceneTest, ParentActivationCascades) {
    GameObject* parent = scene.CreateObject("p");
    GameObject* child = scene.CreateObject("c", &parent->transform());
    child->AddComponent<Recorder>();
    log.clear();
    // Switching the parent off disables the child's components but leaves the child's own flag
    // set, which is why activeSelf and activeInHierarchy differ here.
    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    EXPECT_EQ(log, (std::vector<std::string>{"r.OnDisable"}));
    // An inactive child stays inactive when its parent comes back.
    child->SetActive(false);
    log.clear();
    parent->SetActive(true);
    EXPECT_TRUE(log.empty());
}

TEST_F(SceneTest, RefTurnsFalseOnlyAfterRemoval) {
    GameObject* go = scene.CreateObject("a");
    auto* r = go->AddComponent<Recorder>();
    Ref<GameObject> goRef(go);
    Ref<Recorder> compRef(r);
    // A handle to a derived class converts to one for its base and still follows the same
    // component, so it empties together with compRef.
    Ref<Component> baseRef = compRef;
    scene.Destroy(go);
    EXPECT_TRUE(goRef);
    EXPECT_TRUE(go->pendingRemoval());
    scene.Frame(0.001f);
    EXPECT_FALSE(goRef);
    EXPECT_FALSE(compRef);
    EXPECT_FALSE(baseRef);
    EXPECT_EQ(goRef.get(), nullptr);
    EXPECT_EQ(scene.objectCount(), 0u);
}

TEST_F(SceneTest, DestroyRemovesChildrenAndAfterDelay) {
    GameObject* parent = scene.CreateObject("p");
    GameObject* child = scene.CreateObject("c", &parent->transform());
    Ref<GameObject> childRef(child);
    // The delay covers the whole subtree: the child is still there after 0.4 s and is gone with
    // its parent by 0.6 s.
    scene.Destroy(parent, 0.5f);
    scene.Advance(0.4f);
    EXPECT_TRUE(childRef);
    scene.Advance(0.2f);
    EXPECT_FALSE(childRef);
}

TEST_F(SceneTest, DelayedRemovalsGoEachAtItsOwnTime) {
    // Added latest first, so the earliest due is not the first in the list.
    Ref<GameObject> late(scene.CreateObject("late"));
    Ref<GameObject> early(scene.CreateObject("early"));
    Ref<GameObject> middle(scene.CreateObject("middle"));
    scene.Destroy(late.get(), 0.6f);
    scene.Destroy(early.get(), 0.1f);
    scene.Destroy(middle.get(), 0.3f);
    // The clock reads 0.2, 0.4 and 0.7 s after the three calls, passing the delays of 0.1, 0.3 and
    // 0.6 s one at a time.
    scene.Advance(0.2f);
    EXPECT_TRUE(late && middle);
    EXPECT_FALSE(early);
    scene.Advance(0.2f);
    EXPECT_TRUE(late);
    EXPECT_FALSE(middle);
    scene.Advance(0.3f);
    EXPECT_FALSE(late);
}

// Removals due in the same pass go in the order they were asked for, old
// objects among new ones included, and the survivors keep their order.
TEST_F(SceneTest, RemovalsDueTogetherGoInAskingOrderAndSurvivorsKeepTheirs) {
    std::vector<Ref<GameObject>> objects;
    for (const char* name : {"a", "b", "c", "d", "e"}) {
        GameObject* go = scene.CreateObject(name);
        go->AddComponent<Recorder>([&](Recorder& r) { r.label = name; });
        objects.emplace_back(go);
    }
    scene.Frame(0.0f);
    // The delays run against the asking order on purpose: "d" is asked for first but falls due
    // after "a". Both are due within the 0.3 s frame below, where "d" must still go first.
    scene.Destroy(objects[3].get(), 0.25f);
    scene.Destroy(objects[0].get(), 0.2f);
    scene.Destroy(objects[4].get(), 5.0f);
    Destroy(objects[2]->GetComponent<Recorder>());
    scene.Frame(0.0f);  // only the component is due
    EXPECT_TRUE(objects[0] && objects[3]);
    log.clear();
    scene.Frame(0.3f);
    std::vector<std::string> kept;
    // Keeps only the updates and removals, since a 0.3 s frame also logs a run of FixedUpdate
    // lines. No "c.Update" is expected because that component went in the frame before, though its
    // object stays.
    for (const std::string& entry : log)
        if (entry.ends_with(".OnDestroy") || entry.ends_with(".Update")) kept.push_back(entry);
    EXPECT_EQ(kept, (std::vector<std::string>{"a.Update", "b.Update", "d.Update", "e.Update",
                                              "d.OnDestroy", "a.OnDestroy"}));
    log.clear();
    scene.Frame(0.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"b.Update", "e.Update"}));
    EXPECT_TRUE(objects[1] && objects[2] && objects[4]);
}

TEST_F(SceneTest, DestroyOneComponentKeepsTheObject) {
    GameObject* go = scene.CreateObject("a");
    auto* r = go->AddComponent<Recorder>();
    Ref<Recorder> ref(r);
    scene.Destroy(r);
    // A marked component is hidden from lookups at once, while its Ref and its place in
    // components() last until the end of the frame.
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
    scene.Frame(0.001f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(go->components().size(), 0u);
}

// Final classes are looked up by their class slot, others by dynamic_cast;
// both must give the same answers.
class Sealed final : public Component {};
class OtherSealed final : public Component {};
// Not final, so a search for Open has to accept an OpenChild as well.
class Open : public Component {};
class OpenChild : public Open {};

TEST_F(SceneTest, LookupsFindFinalAndDerivedClassesAndSkipRemovedOnes) {
    GameObject* go = scene.CreateObject("a");
    auto* child = go->AddComponent<OpenChild>();
    auto* first = go->AddComponent<Sealed>();
    auto* second = go->AddComponent<Sealed>();
    EXPECT_EQ(go->GetComponent<Sealed>(), first);
    EXPECT_EQ(go->GetComponent<const Sealed>(), first);
    EXPECT_EQ(go->GetComponent<OtherSealed>(), nullptr);
    EXPECT_EQ(go->GetComponent<Open>(), child);
    EXPECT_EQ(go->GetComponents<Sealed>(), (std::vector<Sealed*>{first, second}));
    // The lookups below must pass over the marked component without waiting for a frame.
    scene.Destroy(first);
    EXPECT_EQ(go->GetComponent<Sealed>(), second);
    EXPECT_EQ(go->GetComponents<Sealed>(), (std::vector<Sealed*>{second}));
}

TEST_F(SceneTest, TemplateCopyWakesAfterBuildAndPlaces) {
    bool childSeenInAwake = false;
    struct Root : Component {
        bool* flag = nullptr;
        // Root is added before the child exists, so a count of 1 here shows that Awake was held
        // back until the whole build function had run.
        void Awake() override { *flag = transform().childCount() == 1; }
    };
    Template tmpl("thing", [&](GameObject& root) {
        root.AddComponent<Root>([&](Root& r) { r.flag = &childSeenInAwake; });
        scene.CreateObject("child", &root.transform())->transform().SetLocalPosition(Vec3(0, 1, 0));
    });
    GameObject* holder = scene.CreateObject("holder");
    holder->transform().SetPosition(Vec3(10, 0, 0));
    // The position is in world space even with a parent: x must be 1, not the 11 it would be as an
    // offset from the holder at 10. The child's y is 2 from the copy plus its local 1, which gives
    // 3.
    GameObject* copy = Instantiate(tmpl, Vec3(1, 2, 3), Quat(1, 0, 0, 0), &holder->transform());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(childSeenInAwake);
    EXPECT_EQ(copy->name(), "thing");
    EXPECT_NEAR(copy->transform().position().x, 1.0f, 1e-5f);
    EXPECT_NEAR(copy->transform().GetChild(0)->position().y, 3.0f, 1e-5f);
    EXPECT_EQ(copy->transform().parent(), &holder->transform());
}

TEST_F(SceneTest, EmptyTemplateIsLoggedNotCopied) {
    LogCapture capture;
    EXPECT_EQ(Instantiate(Template(), Vec3(0), Quat(1, 0, 0, 0)), nullptr);
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);
}

TEST_F(SceneTest, FindObjectOfTypeSkipsInactive) {
    GameObject* a = scene.CreateObject("a");
    a->AddComponent<Recorder>();
    a->SetActive(false);
    EXPECT_EQ(scene.FindObjectOfType<Recorder>(), nullptr);
    // Passing true takes in objects that are inactive.
    EXPECT_NE(scene.FindObjectOfType<Recorder>(true), nullptr);
}

// The hierarchy flag is cached on each object: every way the hierarchy
// changes must leave every object's flag equal to the walk up its parents.
TEST_F(SceneTest, ActiveInHierarchyFollowsActivationAndReparenting) {
    GameObject* a = scene.CreateObject("a");
    GameObject* b = scene.CreateObject("b", &a->transform());
    GameObject* c = scene.CreateObject("c", &b->transform());
    GameObject* other = scene.CreateObject("other");
    const std::vector<GameObject*> all{a, b, c, other};
    // Works the answer out afresh from each object's own flag up to the root, so it shares nothing
    // with the cached value it is compared with.
    auto walk = [](const GameObject* go) {
        for (const Transform* t = &go->transform(); t; t = t->parent())
            if (!t->gameObject().activeSelf()) return false;
        return true;
    };
    const struct {
        const char* step;
        std::function<void()> apply;
    } steps[] = {
        {"a off", [&] { a->SetActive(false); }},
        {"c off under inactive a", [&] { c->SetActive(false); }},
        {"a on, c stays off", [&] { a->SetActive(true); }},
        {"c on", [&] { c->SetActive(true); }},
        {"other off", [&] { other->SetActive(false); }},
        {"b moves under inactive other", [&] { b->transform().SetParent(&other->transform()); }},
        {"other on", [&] { other->SetActive(true); }},
        {"b off, then back to a",
         [&] {
             b->SetActive(false);
             b->transform().SetParent(&a->transform(), false);
         }},
        {"b on at the root",
         [&] {
             b->transform().SetParent(nullptr);
             b->SetActive(true);
         }},
        {"object created under an inactive parent",
         [&] {
             other->SetActive(false);
             // A new object must start with the right flag, not only pick it up at a later change.
             // The check loop goes over scene.objects(), so "d" is included.
             scene.CreateObject("d", &other->transform());
         }},
    };
    // The steps build on each other, each starting from the hierarchy the last one left, so their
    // order matters.
    for (const auto& step : steps) {
        step.apply();
        for (const auto& go : scene.objects())
            EXPECT_EQ(go->activeInHierarchy(), walk(go.get())) << step.step << ": " << go->name();
    }
}

// A hook the scene calls is found whether the class declares it, inherits it
// from a base between, or keeps its override private.
TEST_F(SceneTest, EveryOverrideOfAFrameHookIsCalled) {
    struct Counting : Component {
        int* calls = nullptr;
        void Update() override { ++*calls; }
        void FixedUpdate() override { ++*calls; }
        void LateUpdate() override { ++*calls; }
    };
    struct Inheriting : Counting {};
    // C++ checks access against the type a call is made through, so a private override is still
    // reached by a virtual call through Component.
    class Private : public Component {
    public:
        int* calls = nullptr;

    private:
        void Update() override { ++*calls; }
        void FixedUpdate() override { ++*calls; }
        void LateUpdate() override { ++*calls; }
    };
    struct Idle : Component {};
    int counting = 0, inheriting = 0, hidden = 0;
    GameObject* go = scene.CreateObject("a");
    go->AddComponent<Idle>();
    go->AddComponent<Counting>([&](Counting& c) { c.calls = &counting; });
    go->AddComponent<Inheriting>([&](Inheriting& c) { c.calls = &inheriting; });
    go->AddComponent<Private>([&](Private& c) { c.calls = &hidden; });
    scene.Frame(0.02f);  // one physics step, one frame
    // One call each of FixedUpdate, Update and LateUpdate.
    EXPECT_EQ(counting, 3);
    EXPECT_EQ(inheriting, 3);
    EXPECT_EQ(hidden, 3);
}

// The per-class lists answer type searches: classes derived from the one
// asked for are found too, in creation order across classes, without the
// removed and (unless asked) the inactive ones.
TEST_F(SceneTest, FindObjectsOfTypeKeepsCreationOrderAcrossClasses) {
    struct Base : Component {
        int id = 0;
    };
    struct Left : Base {};
    struct Right : Base {};
    struct Unrelated : Component {};
    std::vector<GameObject*> objects;
    // 0 adds a Base, 1 a Left and 2 a Right, and the id is the object's index. With object 2
    // inactive and object 4 removed, a search for Base finds 0, 1, 3, 5, 6 and 7, and a search for
    // Right finds 5 and 6 but not 2.
    const int kinds[] = {0, 1, 2, 1, 0, 2, 2, 1};
    for (int i = 0; i < 8; ++i) {
        GameObject* go = scene.CreateObject("o" + std::to_string(i));
        go->AddComponent<Unrelated>();
        // Takes the base class, so one callback sets the id for all three kinds.
        auto init = [i](Base& b) { b.id = i; };
        if (kinds[i] == 0) go->AddComponent<Base>(init);
        if (kinds[i] == 1) go->AddComponent<Left>(init);
        if (kinds[i] == 2) go->AddComponent<Right>(init);
        objects.push_back(go);
    }
    objects[2]->SetActive(false);
    scene.Destroy(objects[4]);
    scene.Frame(0.001f);
    auto ids = [](const auto& found) {
        std::vector<int> out;
        for (const auto* b : found) out.push_back(b->id);
        return out;
    };
    EXPECT_EQ(ids(scene.FindObjectsOfType<Base>()), (std::vector<int>{0, 1, 3, 5, 6, 7}));
    EXPECT_EQ(ids(scene.FindObjectsOfType<Base>(true)), (std::vector<int>{0, 1, 2, 3, 5, 6, 7}));
    EXPECT_EQ(ids(scene.FindObjectsOfType<Right>()), (std::vector<int>{5, 6}));
    EXPECT_EQ(scene.FindObjectOfType<Right>()->id, 5);
    EXPECT_EQ(scene.FindObjectOfType<Right>(true)->id, 2);
    // Eight were added, one to each object; the inactive object and the removed one leave six.
    EXPECT_EQ(scene.FindObjectsOfType<Unrelated>().size(), 6u);
}

TEST_F(SceneTest, ComponentAddedDuringUpdateStartsNextFrame) {
    struct Spawner : Component {
        bool done = false;
        void Update() override {
            if (done) return;
            // Without this flag a further Recorder would be added on every frame.
            done = true;
            gameObject().AddComponent<Recorder>([](Recorder& r) { r.label = "late"; });
        }
    };
    scene.CreateObject("a")->AddComponent<Spawner>();
    scene.Frame(0.001f);
    // The new component wakes inside the running Update, yet gets neither Start nor Update until
    // the next frame.
    EXPECT_EQ(log, (std::vector<std::string>{"late.Awake", "late.OnEnable"}));
    log.clear();
    scene.Frame(0.001f);
    EXPECT_EQ(log, (std::vector<std::string>{"late.Start", "late.Update"}));
}

// Start runs once a woken component is enabled on an active object, in the
// order the components woke; one enabled by an earlier Start joins the same
// pass when it woke after that component, else the next pass.
TEST_F(SceneTest, StartWaitsForActivationInWakeOrder) {
    struct Activator : Recorder {
        std::vector<GameObject*> toActivate;
        void Start() override {
            // Logs its own Start before it activates the others, so the log shows the true order.
            Recorder::Start();
            for (GameObject* go : toActivate) go->SetActive(true);
        }
    };
    auto add = [&](const char* name) {
        GameObject* go = scene.CreateObject(name);
        go->AddComponent<Recorder>([&](Recorder& r) { r.label = name; });
        return go;
    };
    // Wake order: before, idle, starter, after, late; all go idle at once.
    GameObject* before = add("before");
    GameObject* idle = add("idle");
    GameObject* starter = scene.CreateObject("starter");
    auto* activator = starter->AddComponent<Activator>([](Activator& a) { a.label = "starter"; });
    GameObject* after = add("after");
    GameObject* late = add("late");
    // All have woken by now but none has started, so each still owes its Start while it is
    // inactive.
    for (GameObject* go : {before, idle, starter, after, late}) go->SetActive(false);
    activator->toActivate = {before, after};
    // Picks out the Start lines, cuts the six characters of ".Start" to leave the label, and
    // empties the log so that the next call sees only newer entries.
    auto starts = [&] {
        std::vector<std::string> out;
        for (const std::string& line : log)
            if (line.ends_with(".Start")) out.push_back(line.substr(0, line.size() - 6));
        log.clear();
        return out;
    };
    scene.Frame(0.001f);
    EXPECT_TRUE(starts().empty());
    // Activated ahead of starter on purpose: the Starts must follow the wake order, not the order
    // of activation.
    late->SetActive(true);
    starter->SetActive(true);
    scene.Frame(0.001f);
    // The pass begins with starter, which activates before and after. "after" woke later than
    // starter, so it joins this pass ahead of "late"; "before" woke earlier, so it has to wait for
    // another pass, which still falls in the same frame.
    EXPECT_EQ(starts(), (std::vector<std::string>{"starter", "after", "late", "before"}));
    idle->SetActive(true);
    // Disabling and enabling a component that has already started must not give it a second Start.
    late->GetComponent<Recorder>()->SetEnabled(false);
    late->GetComponent<Recorder>()->SetEnabled(true);
    scene.Frame(0.001f);
    EXPECT_EQ(starts(), (std::vector<std::string>{"idle"}));
}

TEST_F(SceneTest, SceneTeardownDisablesAndDestroysEverything) {
    {
        Scene inner;
        inner.CreateObject("x")->AddComponent<Recorder>([](Recorder& r) { r.label = "x"; });
        // Drops the Awake and OnEnable entries so that only the teardown's hooks are compared.
        log.clear();
    }
    EXPECT_EQ(log, (std::vector<std::string>{"x.OnDisable", "x.OnDestroy"}));
    // Once the inner scene is gone, the fixture's scene is the current one again.
    EXPECT_EQ(&Scene::Current(), &scene);
}

// Uneven frames: the number of 0.02 s steps follows the accumulated time.
TEST_F(SceneTest, FixedStepsFollowAccumulatedTime) {
    struct Counter : Component {
        int steps = 0;
        void FixedUpdate() override { ++steps; }
    };
    auto* c = scene.CreateObject("a")->AddComponent<Counter>();
    const float frames[] = {0.016f, 0.016f, 0.05f, 0.001f, 0.033f};
    // The time left over is carried along: 0.016 gives no step, 0.032 gives one and leaves 0.012,
    // then 0.062 gives three and leaves 0.002. The 0.001 frame makes 0.003 and no step, and the
    // last makes 0.036 and one step, 5 in all.
    const int expectedTotal[] = {0, 1, 4, 4, 5};
    for (int i = 0; i < 5; ++i) {
        scene.Frame(frames[i]);
        EXPECT_EQ(c->steps, expectedTotal[i]) << "after frame " << i;
    }
    // A very slow frame is capped (maximumDeltaTime), never spiralling.
    scene.Frame(5.0f);
    // Without the cap, 5 s would call for 250 steps of 0.02 s.
    EXPECT_LE(c->steps - 5, 18);
    EXPECT_NEAR(Time::deltaTime(), Time::maximumDeltaTime(), 1e-6f);
}

TEST_F(SceneTest, TimeScaleZeroFreezesScaledTime) {
    struct Counter : Component {
        int steps = 0;
        void FixedUpdate() override { ++steps; }
    };
    auto* c = scene.CreateObject("a")->AddComponent<Counter>();
    Time::SetTimeScale(0.0f);
    scene.Advance(1.0f);
    EXPECT_EQ(c->steps, 0);
    // At scale zero only the unscaled clock moves; the scaled clock and the physics steps stand
    // still.
    EXPECT_FLOAT_EQ(Time::time(), 0.0f);
    EXPECT_NEAR(Time::unscaledTime(), 1.0f, 1e-3f);
    Time::SetTimeScale(2.0f);
    scene.Advance(1.0f, 0.01f);
    // One second at double speed is 2 s of scaled time, or 100 steps of 0.02 s. The margin of one
    // allows for rounding in the accumulated time.
    EXPECT_NEAR(c->steps, 100, 1);
    EXPECT_NEAR(Time::time(), 2.0f, 1e-3f);
}

// A frame run without drawing leaves out only the Render phase: hooks,
// physics steps, the other system phases and removal still happen.
TEST_F(SceneTest, FrameWithoutRenderSkipsOnlyTheRenderPhase) {
    // Adds one letter for each phase, so the string shows both which phases ran and in what order.
    struct Phases : SceneSystem {
        std::string seen;
        void FixedStep() override { seen += 'F'; }
        void Input() override { seen += 'I'; }
        void Update() override { seen += 'U'; }
        void Render() override { seen += 'R'; }
    };
    auto& phases = scene.AddSystem<Phases>();
    GameObject* go = scene.CreateObject("a");
    go->AddComponent<Recorder>();
    scene.Frame(0.02f, false);
    EXPECT_EQ(phases.seen, "FIU");
    scene.Destroy(go);
    log.clear();
    scene.Frame(0.02f, false);
    // Start is absent because it ran in the first frame, before the log was cleared. The marked
    // object still gets its step and its update, then goes at the end of the frame though nothing
    // is drawn.
    EXPECT_EQ(
        log, (std::vector<std::string>{"r.FixedUpdate", "r.Update", "r.OnDisable", "r.OnDestroy"}));
    scene.Frame(0.02f);
    // Each 0.02 s frame adds one "FIU"; only the last one, run with drawing, adds the "R".
    EXPECT_EQ(phases.seen, "FIUFIUFIUR");
}

}  // namespace
