/*
 * Drives the static Input state by hand: the Push calls queue pointer events, BeginFrame turns the
 * queue into one frame's edges, held state and event list, and the queries read that frame. The
 * state outlives a test, so the fixture resets it before and after. One test lets a Scene frame
 * take the place of the direct BeginFrame call.
 */
#include "engine/platform/Input.h"

#include <gtest/gtest.h>

#include "engine/platform/InputSystem.h"
#include "engine/runtime/Scene.h"

using namespace engine;

namespace {

class InputTest : public ::testing::Test {
protected:
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }
};

struct EdgeCase {
    const char* name;
    std::vector<PointerEventType> events;
    // True when the pointer was pressed in an earlier frame, so the row starts with it held but
    // with no edge left over.
    bool heldBefore;
    bool down, up, held;
};

TEST_F(InputTest, PrimaryPointerEdgesPerFrame) {
    using T = PointerEventType;
    // Edges record what happened in the frame, held only how it ended. From idle, Down then Up
    // gives both edges and not held; from held, Up then Down gives both edges and held. An Up with
    // nothing held makes no edge.
    const EdgeCase cases[] = {
        {"press", {T::Down}, false, true, false, true},
        {"release", {T::Up}, true, false, true, false},
        {"press and release in one frame", {T::Down, T::Up}, false, true, true, false},
        {"release and press in one frame", {T::Up, T::Down}, true, true, true, true},
        {"drag while held", {T::Move, T::Move}, true, false, false, true},
        {"hover", {T::Move}, false, false, false, false},
        {"stray release", {T::Up}, false, false, false, false},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Input::Reset();
        if (c.heldBefore) {
            Input::PushPointerDown({1, 1});
            // Spends the press in a frame of its own; without this its down edge would show in the
            // frame under test.
            Input::BeginFrame();
        }
        // Moves 5 to the right per event, so the position shows that the last event won: two moves
        // end at x = 20.
        float x = 10.0f;
        for (T t : c.events) {
            x += 5.0f;
            if (t == T::Down) Input::PushPointerDown({x, 20});
            if (t == T::Up) Input::PushPointerUp({x, 20});
            if (t == T::Move) Input::PushPointerMove({x, 20});
        }
        Input::BeginFrame();
        EXPECT_EQ(Input::pointerWentDown(), c.down);
        EXPECT_EQ(Input::pointerWentUp(), c.up);
        EXPECT_EQ(Input::pointerHeld(), c.held);
        EXPECT_EQ(Input::pointerPosition(), glm::vec2(x, 20));
        EXPECT_EQ(Input::frameEvents().size(), c.events.size());
    }
}

TEST_F(InputTest, EdgesLastOneFrameAndOtherPointersOnlyReachTheEventList) {
    Input::PushPointerDown({5, 5});
    Input::PushPointerDown({50, 50}, 1);
    Input::BeginFrame();
    EXPECT_TRUE(Input::pointerWentDown());
    EXPECT_EQ(Input::pointerPosition(), glm::vec2(5, 5));
    ASSERT_EQ(Input::frameEvents().size(), 2u);
    EXPECT_EQ(Input::frameEvents()[1].pointerId, 1);
    Input::PushPointerUp({60, 60}, 1);
    Input::BeginFrame();
    EXPECT_FALSE(Input::pointerWentDown());
    EXPECT_FALSE(Input::pointerWentUp()) << "a second finger lifting is not the primary pointer";
    EXPECT_TRUE(Input::pointerHeld());
    Input::BeginFrame();
    EXPECT_TRUE(Input::frameEvents().empty());
}

TEST_F(InputTest, SuppressionHidesThePointerForOneFrameOnly) {
    Input::PushPointerDown({5, 5});
    Input::BeginFrame();
    // Has to follow BeginFrame, as it hides the current frame. The press is hidden, not forgotten:
    // held comes back in the next frame with no new push.
    Input::SuppressPointerForFrame();
    EXPECT_FALSE(Input::pointerWentDown());
    EXPECT_FALSE(Input::pointerHeld());
    EXPECT_EQ(Input::frameEvents().size(), 1u);
    Input::BeginFrame();
    EXPECT_FALSE(Input::pointerSuppressed());
    EXPECT_TRUE(Input::pointerHeld());
}

TEST_F(InputTest, InjectedEventsReachGameCodeThroughTheInputPhase) {
    Scene scene;
    InputSystem::Ensure(scene);
    // The second call must not add a second system, which would begin another frame on an empty
    // queue and wipe the edges expected below.
    InputSystem::Ensure(scene);
    Input::PushPointerDown({3, 4});
    Input::PushPointerUp({3, 4});
    scene.Frame(1.0f / 60.0f);
    EXPECT_TRUE(Input::pointerWentDown());
    EXPECT_TRUE(Input::pointerWentUp());
    scene.Frame(1.0f / 60.0f);
    EXPECT_FALSE(Input::pointerWentDown());
}

TEST_F(InputTest, ScreenSizeAndDpiHaveSaneFloors) {
    // The floor applies to each axis, so 0 and -5 both become 1.
    Input::SetScreenSize({0, -5});
    EXPECT_EQ(Input::screenSize(), glm::ivec2(1, 1));
    Input::SetScreenDpi(0.0f);
    EXPECT_FLOAT_EQ(Input::screenDpi(), 96.0f);
}

}  // namespace
