/*
 * Exercises SoloSingleton::Instance(), which returns a cached component, else one already in the
 * scene, else one on a newly created object named "T". Each test builds its own scene and then
 * checks which component comes back and how many "T" objects exist. The cache is kept per class
 * and outlives a scene, so the tests also cover removal of the cached component and a change of
 * scene.
 */
#include "core/SoloSingleton.h"

#include <gtest/gtest.h>

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"

namespace {

class Manager : public SoloSingleton<Manager> {
public:
    // The counter is static and carries over between tests, so a test that reads it must set it to
    // zero first.
    void Awake() override { ++awakened; }
    static inline int awakened = 0;
};

class OtherManager : public SoloSingleton<OtherManager> {};

int ObjectsNamedT(const engine::Scene& scene) {
    int n = 0;
    for (const auto& go : scene.objects()) n += go->name() == "T" ? 1 : 0;
    return n;
}

TEST(SoloSingletonTest, CreatesOneObjectNamedTOnFirstUseAndKeepsIt) {
    engine::Scene scene;
    Manager::awakened = 0;
    Manager& first = Manager::Instance();
    EXPECT_EQ(Manager::awakened, 1);  // creation hooks ran at once
    EXPECT_EQ(ObjectsNamedT(scene), 1);
    EXPECT_EQ(&first.gameObject(), scene.Find("T"));
    EXPECT_EQ(&Manager::Instance(), &first);
    EXPECT_EQ(ObjectsNamedT(scene), 1);

    // Another class has its own instance, on its own "T".
    OtherManager& other = OtherManager::Instance();
    EXPECT_NE(&other.gameObject(), &first.gameObject());
    EXPECT_EQ(ObjectsNamedT(scene), 2);
    EXPECT_EQ(&Manager::Instance(), &first);
}

TEST(SoloSingletonTest, FindsAnExistingActiveOneAndSkipsInactiveOnes) {
    engine::Scene scene;
    engine::GameObject* hidden = scene.CreateObject("hidden");
    hidden->AddComponent<Manager>();
    // This object is created before the other one, so a search that accepted inactive objects
    // would meet it first.
    hidden->SetActive(false);
    auto* placed = scene.CreateObject("placed")->AddComponent<Manager>();
    EXPECT_EQ(&Manager::Instance(), placed);
    EXPECT_EQ(ObjectsNamedT(scene), 0);

    placed->gameObject().SetActive(false);
    // Still alive: the cached one is kept.
    EXPECT_EQ(&Manager::Instance(), placed);
}

TEST(SoloSingletonTest, AfterRemovalFindsAnotherOrCreatesAFreshOne) {
    engine::Scene scene;
    auto* a = scene.CreateObject("a")->AddComponent<Manager>();
    auto* b = scene.CreateObject("b")->AddComponent<Manager>();
    EXPECT_EQ(&Manager::Instance(), a);
    scene.Destroy(&a->gameObject());
    // The frame runs after Destroy and before the next lookup, which must then drop the cached
    // component and find b.
    scene.Frame(0.1f);
    EXPECT_EQ(&Manager::Instance(), b);
    scene.Destroy(&b->gameObject());
    scene.Frame(0.1f);
    Manager& fresh = Manager::Instance();
    EXPECT_EQ(fresh.gameObject().name(), "T");
}

TEST(SoloSingletonTest, ANewSceneDoesNotReturnTheOldScenesInstance) {
    const void* old = nullptr;
    {
        engine::Scene first;
        old = &Manager::Instance().gameObject();
    }
    engine::Scene second;
    Manager& m = Manager::Instance();
    // Freed memory can be reused, so a different address would prove little. Finding the object in
    // the second scene shows that it was created there.
    EXPECT_EQ(ObjectsNamedT(second), 1);
    EXPECT_EQ(second.Find("T"), &m.gameObject());
    (void)old;
}

}  // namespace
