/*
 * Checks that AddIfNotExists returns the component an object already carries and adds one only
 * when there is none, where a component marked for removal counts as none.
 */
#include <gtest/gtest.h>

#include "engine/runtime/Scene.h"
#include "utility/ComponentExtensions.h"

namespace {

struct Counter : engine::Component {
    int awakened = 0;
    void Awake() override { ++awakened; }
};
struct Other : engine::Component {};

TEST(ComponentExtensionsTest, AddIfNotExistsAddsOnceAndReturnsTheSameComponent) {
    engine::Scene scene;
    engine::GameObject* go = scene.CreateObject("holder");
    Counter* first = ComponentExtensions::AddIfNotExists<Counter>(*go);
    ASSERT_NE(first, nullptr);
    // Awake has already run when the call returns, with no frame in between.
    EXPECT_EQ(first->awakened, 1);
    EXPECT_EQ(ComponentExtensions::AddIfNotExists<Counter>(*go), first);
    EXPECT_EQ(go->GetComponents<Counter>().size(), 1u);

    // The component form acts on the carrying object.
    Other* other = go->AddComponent<Other>();
    EXPECT_EQ(ComponentExtensions::AddIfNotExists<Counter>(*other), first);
}

TEST(ComponentExtensionsTest, AComponentMarkedForRemovalIsReplaced) {
    engine::Scene scene;
    engine::GameObject* go = scene.CreateObject("holder");
    Counter* doomed = go->AddComponent<Counter>();
    scene.Destroy(doomed);
    Counter* fresh = ComponentExtensions::AddIfNotExists<Counter>(*go);
    EXPECT_NE(fresh, doomed);
    // Once a frame has passed, the lookup has to find the replacement and not the component given
    // to Destroy.
    scene.Frame(0.01f);
    EXPECT_EQ(go->GetComponent<Counter>(), fresh);
}

}  // namespace
