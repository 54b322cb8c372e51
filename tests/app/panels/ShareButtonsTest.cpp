// The SHARE buttons in the real arena, pressed through the pointer queue:
// one on the pause panel (the duel so far), one on each result panel, each
// clear of the panel's other controls and on the screen, each calling the
// runner's share action once, and none firing a ball.

#include "app/panels/ShareButtons.h"

#include <gtest/gtest.h>

#include "app/panels/PausePanel.h"
#include "engine/ui/UiRect.h"
#include "flow/UIManager.h"
#include "support/ArenaSessionTest.h"

namespace {

bool Overlap(const engine::UiRect& a, const engine::UiRect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

class ShareButtonsTest : public ArenaSessionTest {
protected:
    void SetUp() override {
        ArenaSessionTest::SetUp();
        if (HasFatalFailure()) return;
        pause = session->scene().FindObjectOfType<PausePanel>(true);
        ASSERT_NE(pause, nullptr);
        buttons = BuildShareButtons(session->arena(), pause, [this] { ++shared; });
        ASSERT_TRUE(buttons.win && buttons.lose && buttons.pause);
        WaitForTapToPlay();
        if (HasFatalFailure()) return;
        EXPECT_FALSE(ShownShareButton(buttons)) << "no share button on the tap-to-play screen";
        StartLevel();
    }
    // Taps the share button shown and checks it was the one expected, on
    // the screen and clear of `others`.
    void TapShare(const engine::Ref<engine::Button>& expected,
                  std::initializer_list<const engine::Component*> others) {
        const std::optional<glm::vec2> at = ShownShareButton(buttons);
        ASSERT_TRUE(at);
        const engine::UiRect rect = expected->GetComponent<engine::RectTransform>()->screenRect();
        EXPECT_EQ(*at, glm::vec2(rect.center()));
        EXPECT_GE(rect.min.y, 0.0f);
        EXPECT_GE(rect.min.x, 0.0f);
        EXPECT_LE(rect.max.x, static_cast<float>(engine::Input::screenSize().x));
        for (const engine::Component* c : others)
            EXPECT_FALSE(Overlap(rect, c->GetComponent<engine::RectTransform>()->screenRect()))
                << c->gameObject().name();
        const int before = shared;
        Tap(*at);
        EXPECT_EQ(shared, before + 1);
    }

    PausePanel* pause = nullptr;
    ShareButtons buttons;
    int shared = 0;
};

TEST_F(ShareButtonsTest, PauseAndResultPanelsEachShareOnce) {
    EXPECT_FALSE(ShownShareButton(buttons)) << "none while the duel is played";
    Tap(*pause->pauseButton);
    ASSERT_TRUE(pause->isOpen());
    TapShare(buttons.pause, {pause->resume.get(), pause->restart.get(), pause->settingsButton.get(),
                             pause->quit.get()});
    EXPECT_TRUE(pause->isOpen()) << "sharing leaves the panel open";
    EXPECT_EQ(Balls(), 0u);
    Tap(*pause->resume);

    GameManager::Instance().OnLevelWin();
    for (int i = 0; i < 120 && !ShownShareButton(buttons); ++i) Frame();
    TapShare(buttons.win, {session->arena().nextButton.get()});
    EXPECT_TRUE(session->arena().nextButton->gameObject().activeInHierarchy());
    EXPECT_EQ(Balls(), 0u);

    Tap(*session->arena().nextButton);
    WaitForTapToPlay();
    StartLevel();
    GameManager::Instance().OnLevelLose();
    for (int i = 0; i < 120 && !ShownShareButton(buttons); ++i) Frame();
    TapShare(buttons.lose, {session->arena().retryButton.get()});
    EXPECT_EQ(shared, 3);
}

}  // namespace
