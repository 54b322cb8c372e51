/*
 * Drives an input panel with simulated pointer events, one frame per event, and checks which
 * events it raises, in what order and with which values. Positions and deltas are scaled by 1536 /
 * screen width on both axes, while the full-info events carry the raw pointer record. The fixture
 * builds the canvas and panel afresh for each test, and RecordAll writes every raised event to a
 * shared log that the tests compare as a whole.
 */
#include "utility/InputPanel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Input.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace {

using engine::Vec2;

// A canvas with a full-screen input panel, driven frame by frame.
class InputPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetTerminalEnabled(false);
        // Input is reached through static calls and so outlives a single test. Resetting it here
        // and in TearDown keeps a pointer that is still down from carrying over into the next
        // test.
        engine::Input::Reset();
        engine::GameObject* canvas = scene.CreateObject("Canvas");
        canvas->AddComponent<engine::CanvasScaler>();
        canvas->AddComponent<engine::Canvas>();
        engine::GameObject* surface = scene.CreateObject("InputPanel", &canvas->transform());
        surface->AddComponent<engine::RectTransform>()->Stretch();
        // The image is added before the panel, because enabling a panel without one is an error.
        // It is fully transparent and still receives the pointer.
        surface->AddComponent<engine::Image>([](engine::Image& i) { i.SetAlpha(0.0f); });
        panel = surface->AddComponent<InputPanel>();
    }
    void TearDown() override { engine::Input::Reset(); }

    void Frame() { scene.Frame(1.0f / 60.0f); }
    // Each helper pairs its push with one frame, so an event is handled before the next one is
    // pushed.
    void Down(Vec2 p) { engine::Input::PushPointerDown(p), Frame(); }
    void Move(Vec2 p) { engine::Input::PushPointerMove(p), Frame(); }
    void Up(Vec2 p) { engine::Input::PushPointerUp(p), Frame(); }

    // Subscribes to every event, logging "<event>" or "<event> x,y".
    void RecordAll() {
        // The returned listeners outlive this call, so they copy the name pointer and do not refer
        // to the parameter. The pointer stays valid because the names are string literals.
        auto pos = [this](const char* name) {
            return [this, name](Vec2 v) { log.push_back(std::string(name) + " " + Fmt(v)); };
        };
        auto raw = [this](const char* name) {
            return [this, name](const engine::PointerEventData&) { log.push_back(name); };
        };
        auto empty = [this](const char* name) { return [this, name] { log.push_back(name); }; };
        panel->OnDragDelta.AddListener(pos("DragDelta"));
        panel->OnDragPosition.AddListener(pos("DragPosition"));
        panel->OnDragFullInfo.AddListener(raw("DragFullInfo"));
        panel->OnPointDownPosition.AddListener(pos("DownPosition"));
        panel->OnPointerDownEvent.AddListener(empty("DownEvent"));
        panel->OnPointerDownFullInfo.AddListener(raw("DownFullInfo"));
        panel->OnPointerUpPosition.AddListener(pos("UpPosition"));
        panel->OnPointerUpEvent.AddListener(empty("UpEvent"));
        panel->OnPointerUpFullInfo.AddListener(raw("UpFullInfo"));
        panel->OnPointerExitPosition.AddListener(pos("ExitPosition"));
        panel->OnPointerExitEvent.AddListener(empty("ExitEvent"));
        panel->OnPointerExitFullInfo.AddListener(raw("ExitFullInfo"));
    }
    static std::string Fmt(Vec2 v) { return fmt::format("{},{}", v.x, v.y); }

    engine::Scene scene;
    InputPanel* panel = nullptr;
    std::vector<std::string> log;
};

TEST_F(InputPanelTest, DragDeltaIsScaledByTheScreenWidthOnBothAxes) {
    struct Case {
        glm::ivec2 screen;
        Vec2 expected;
    };
    // 768 wide at two heights: the height never enters the factor.
    const Case cases[] = {{{768, 1024}, {20, 8}},
                          {{768, 1600}, {20, 8}},
                          {{1536, 2048}, {10, 4}},
                          {{3072, 4096}, {5, 2}}};
    for (const Case& c : cases) {
        // Packs the size into one number to identify a failing case: 768 by 1024 shows as 7681024.
        SCOPED_TRACE(c.screen.x * 10000 + c.screen.y);
        engine::Input::SetScreenSize(c.screen);
        std::vector<Vec2> deltas;
        const auto id = panel->OnDragDelta.AddListener([&](Vec2 d) { deltas.push_back(d); });
        Down({100, 100});
        Move({110, 104});
        Up({110, 104});
        // The vector belongs to this pass of the loop, so a listener left behind would write to a
        // dead object in the next case.
        panel->OnDragDelta.RemoveListener(id);
        // Only the move counts as a drag; the press and the lift at the same point add no delta.
        ASSERT_EQ(deltas.size(), 1u);
        EXPECT_FLOAT_EQ(deltas[0].x, c.expected.x);
        EXPECT_FLOAT_EQ(deltas[0].y, c.expected.y);
    }
}

TEST_F(InputPanelTest, EachPointerEventRaisesItsEventsInOrder) {
    engine::Input::SetScreenSize({768, 1024});
    RecordAll();
    Down({100, 200});
    Move({110, 204});
    Up({110, 204});
    // For a press, lift or exit the scaled position comes first, then the plain event, then the
    // raw record; a drag sends delta, position and raw record. At width 768 the factor is 2, so
    // 100,200 is logged as 200,400.
    EXPECT_EQ(log,
              (std::vector<std::string>{"DownPosition 200,400", "DownEvent", "DownFullInfo",
                                        "DragDelta 20,8", "DragPosition 220,408", "DragFullInfo",
                                        "UpPosition 220,408", "UpEvent", "UpFullInfo",
                                        // A lifted finger leaves the surface.
                                        "ExitPosition 220,408", "ExitEvent", "ExitFullInfo"}));
}

TEST_F(InputPanelTest, RawRecordIsPassedUnscaled) {
    engine::Input::SetScreenSize({768, 1024});
    engine::PointerEventData seen;
    panel->OnDragFullInfo.AddListener([&](const engine::PointerEventData& d) { seen = d; });
    Down({100, 200});
    Move({110, 204});
    // The factor at this width is 2, so a scaled record would show 220,408 here.
    EXPECT_EQ(seen.position, Vec2(110, 204));
    EXPECT_EQ(seen.delta, Vec2(10, 4));
    EXPECT_EQ(seen.pressPosition, Vec2(100, 200));
    Up({110, 204});
}

TEST_F(InputPanelTest, DisabledPanelRaisesNothingEvenMidPress) {
    engine::Input::SetScreenSize({768, 1024});
    RecordAll();
    panel->Disable();
    Down({100, 200});
    Move({110, 204});
    Up({110, 204});
    EXPECT_TRUE(log.empty());

    panel->Enable();
    Down({100, 200});
    // Switching off between press and move silences the rest of the gesture, including the lift
    // and the exit, which leaves the three press entries in the log.
    panel->Disable();
    Move({110, 204});
    Up({110, 204});
    EXPECT_EQ(log, (std::vector<std::string>{"DownPosition 200,400", "DownEvent", "DownFullInfo"}));
}

TEST_F(InputPanelTest, ListenerAddedDuringAPressGetsOnlyLaterDrags) {
    engine::Input::SetScreenSize({1536, 2048});
    Down({100, 100});
    Move({103, 100});
    std::vector<Vec2> deltas;
    panel->OnDragDelta.AddListener([&](Vec2 d) { deltas.push_back(d); });
    Move({105, 101});
    Up({105, 101});
    // Width 1536 gives a factor of 1. The delta counts from the previous move, not from the press:
    // 105 - 103 = 2 and 101 - 100 = 1. The earlier move of 3 is not replayed for the late
    // listener.
    EXPECT_EQ(deltas, (std::vector<Vec2>{{2, 1}}));
}

TEST_F(InputPanelTest, MemberListenerIsDetachedByReceiverAndOperation) {
    struct Aim {
        Vec2 total{0};
        void OnDrag(Vec2 d) { total += d; }
    } aim, other;
    engine::Input::SetScreenSize({1536, 2048});
    panel->OnDragDelta.AddListener(&aim, &Aim::OnDrag);
    EXPECT_FALSE(
        panel->OnDragDelta.RemoveListener(&other, &Aim::OnDrag));  // another receiver: not removed
    Down({0, 0});
    Move({4, 0});
    EXPECT_TRUE(panel->OnDragDelta.RemoveListener(&aim, &Aim::OnDrag));
    Move({8, 0});
    Up({8, 0});
    // Just the first move is counted. The second, also 4 wide, comes after the removal and would
    // have made the total 8.
    EXPECT_EQ(aim.total, Vec2(4, 0));
}

TEST(InputPanelSetupTest, WithoutAnImageEnableIsAnErrorAndNothingBreaks) {
    engine::Scene scene;
    // The capture has to exist before Enable is called, or the error would not be in it. It still
    // records with terminal output switched off.
    engine::LogCapture log;
    engine::Log::SetTerminalEnabled(false);
    InputPanel& p = InputPanel::Instance();  // made on an empty object named "T"
    EXPECT_EQ(p.gameObject().name(), "T");
    EXPECT_FALSE(p.inputImage);
    p.Enable();
    EXPECT_TRUE(log.Contains("InputPanel.Enable: no Image on 'T'"));
}

}  // namespace
