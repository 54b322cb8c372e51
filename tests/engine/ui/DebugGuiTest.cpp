#include "engine/ui/DebugGui.h"

#include <gtest/gtest.h>

#include "UiFixture.h"

namespace {

using engine::DebugGui;
using engine::Vec2;

// Notes what the game sees of the primary pointer each frame.
struct GameInput : engine::Component {
    int downs = 0, ups = 0;
    void Update() override {
        downs += engine::Input::pointerWentDown() ? 1 : 0;
        ups += engine::Input::pointerWentUp() ? 1 : 0;
    }
};

// A 63-pixel button in the top-right corner of the 768 x 1024 screen (its
// centre is (736, 992) in bottom-left pixels), over a full-screen UI image.
class DebugGuiTest : public uitest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        auto* under = AddImage("Under", nullptr, Vec2(0), Vec2(0));
        under->GetComponent<engine::RectTransform>()->Stretch();
        Record(under);
        game = scene.CreateObject("Game")->AddComponent<GameInput>();
        handle = DebugGui::AddDrawCallback([this] {
            ++passes;
            if (DebugGui::TexturedButton("toggle", DebugGui::BlackTexture(), {768 - 63, 0, 63, 63}))
                ++clicks;
            DebugGui::BeginHorizontal();
            DebugGui::Label("fps", {}, 144, 72);
            DebugGui::Label("60", {}, 144, 72);
            DebugGui::EndHorizontal();
        });
        Frame();  // the windows exist from the first pass on
    }
    void TearDown() override {
        DebugGui::RemoveDrawCallback(handle);
        UiFixture::TearDown();
    }

    GameInput* game = nullptr;
    int handle = 0;
    int passes = 0;
    int clicks = 0;
};

TEST_F(DebugGuiTest, ButtonClickStaysWithTheDebugGui) {
    const Vec2 button(736, 992);
    Down(button);
    EXPECT_TRUE(DebugGui::WantsPointer());
    Up(button);
    Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(game->downs, 0);
    EXPECT_EQ(game->ups, 0);
    EXPECT_TRUE(events.empty());  // the UI under the button got nothing
    EXPECT_EQ(passes, 4);         // one pass per frame

    // A tap on the rest of the screen is the game's and the UI's.
    Down({300, 300});
    EXPECT_FALSE(DebugGui::WantsPointer());
    Up({300, 300});
    EXPECT_EQ(game->downs, 1);
    EXPECT_EQ(game->ups, 1);
    EXPECT_EQ(events,
              (std::vector<std::string>{"Under:down", "Under:up", "Under:click", "Under:exit"}));
    EXPECT_EQ(clicks, 1);
}

TEST_F(DebugGuiTest, PressAndReleaseInOneFrameStillClicks) {
    engine::Input::PushPointerDown({736, 992});
    engine::Input::PushPointerUp({736, 992});
    Frame();
    Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(game->downs + game->ups, 0);
}

TEST_F(DebugGuiTest, GestureStartedInTheGameStaysTheGamesOverADebugWindow) {
    Down({300, 300});
    Move({736, 992});
    EXPECT_FALSE(DebugGui::WantsPointer());
    Up({736, 992});
    Frame();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(game->downs, 1);
    EXPECT_EQ(game->ups, 1);
}

TEST_F(DebugGuiTest, RemovedCallbackIsNotRunAndWidgetsOutsideAPassAreRefused) {
    DebugGui::RemoveDrawCallback(handle);
    const int before = passes;
    Frame();
    EXPECT_EQ(passes, before);
#ifdef NDEBUG
    engine::LogCapture log;
    EXPECT_FALSE(DebugGui::TexturedButton("x", nullptr, {0, 0, 10, 10}));
    EXPECT_TRUE(log.Contains("called outside a draw callback"));
#endif
}

}  // namespace
