/*
 * Checks panel switching, the fade image and the result texts of UIManager inside a FlowWorld,
 * which supplies the scene objects. The tests call the manager or send the level reset event, step
 * the world's time, and read back active flags, alpha, texts and wait handles. The tap tests also
 * send pointer events through an EventSystem, because a fade has to block taps for as long as it
 * runs and no longer. A new world is built for each test, and for each row of the table-driven
 * ones.
 */
#include "flow/UIManager.h"

#include <gtest/gtest.h>

#include <climits>

#include "FlowWorld.h"
#include "engine/tween/Ease.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/PointerHandlers.h"

namespace {

using flowtest::FlowWorld;
using Types = std::set<PanelType>;

// All and None are left out: the cases pass them to the manager as selectors, and neither is
// expected among the visible types.
const Types AllTypes{PanelType::TapToPlay, PanelType::Gameplay, PanelType::Win, PanelType::Lose,
                     PanelType::Tutorial};

// One call and its effect: the panels in before are made active, the call is made, and the visible
// types must equal after. hideOthers has no meaning when show is false, since HidePanel does not
// take it.
struct PanelCase {
    const char* name;
    Types before;
    bool show;  // ShowPanel when true, HidePanel otherwise
    PanelType type;
    bool hideOthers;
    Types after;
};

TEST(UIManagerTest, ShowAndHideFollowTheTypeRules) {
    const PanelCase cases[] = {
        {"show all, keep others", {}, true, PanelType::All, false, AllTypes},
        {"show all, hide others", {PanelType::Win}, true, PanelType::All, true, AllTypes},
        {"hide all", AllTypes, false, PanelType::All, false, {}},
        {"tutorial over gameplay",
         {PanelType::Gameplay},
         true,
         PanelType::Tutorial,
         false,
         {PanelType::Gameplay, PanelType::Tutorial}},
        {"win hides the rest",
         {PanelType::Gameplay, PanelType::Tutorial},
         true,
         PanelType::Win,
         true,
         {PanelType::Win}},
        {"none hides every typed panel", AllTypes, true, PanelType::None, true, {}},
        {"hide one type only",
         {PanelType::Gameplay, PanelType::Tutorial},
         false,
         PanelType::Tutorial,
         false,
         {PanelType::Gameplay}},
    };
    for (const PanelCase& c : cases) {
        FlowWorld w;
        // Sets both active and inactive panels, so a row does not depend on the state in which the
        // world starts.
        for (const Panel& p : w.panels) p.panelObject->SetActive(c.before.count(p.panelType) > 0);
        if (c.show)
            w.ui->ShowPanel(c.type, c.hideOthers);
        else
            w.ui->HidePanel(c.type);
        EXPECT_EQ(w.Visible(), c.after) << c.name;
    }
}

TEST(UIManagerTest, PanelsOfOneTypeSwitchTogetherAndMissingObjectsAreSkipped) {
    FlowWorld w;
    engine::GameObject* second = flowtest::UiObject("Gameplay2", &w.canvas->transform());
    w.ui->panels.push_back(Panel{second, PanelType::Gameplay});
    // The null entry shares its type with two real panels, so showing and hiding Gameplay both
    // have to step over it.
    w.ui->panels.push_back(Panel{nullptr, PanelType::Gameplay});

    w.ui->ShowPanel(PanelType::Gameplay, true);
    EXPECT_TRUE(second->activeSelf());
    EXPECT_TRUE(w.Find(PanelType::Gameplay)->activeSelf());
    EXPECT_FALSE(w.Find(PanelType::Win)->activeSelf());

    w.ui->HidePanel(PanelType::Gameplay);
    EXPECT_FALSE(second->activeSelf());
    EXPECT_FALSE(w.Find(PanelType::Gameplay)->activeSelf());
}

TEST(UIManagerTest, FadeTweensAlphaWithTheEaseAndCompletesTheHandle) {
    FlowWorld w;
    w.fade->SetAlpha(0.0f);
    w.fade->gameObject().SetActive(false);

    engine::WaitHandle done = w.ui->Fade(FadeType::In, 0.5f, engine::Ease::InOutSine);
    EXPECT_TRUE(w.fade->gameObject().activeSelf());
    EXPECT_TRUE(w.fade->raycastTarget);
    EXPECT_FALSE(done.IsDone());

    w.Advance(0.25f);
    // Half of the 0.5 s gives 0.5, the midpoint of InOutSine. The curve is steepest there, about
    // 3.1 per second, so 0.06 allows some 0.019 s of frame rounding.
    EXPECT_NEAR(w.fade->alpha(), 0.5f, 0.06f);
    EXPECT_FALSE(done.IsDone());
    EXPECT_TRUE(w.fade->raycastTarget);

    w.Advance(0.3f);
    EXPECT_TRUE(done.IsDone());
    EXPECT_FLOAT_EQ(w.fade->alpha(), 1.0f);
    EXPECT_FALSE(w.fade->raycastTarget);

    // Out starts from the present alpha and leaves the image active.
    engine::WaitHandle out = w.ui->Fade(FadeType::Out, 0.5f, engine::Ease::Linear);
    w.Advance(0.125f);
    // A quarter of the linear fade has passed, which takes alpha from 1.0 to 0.75.
    EXPECT_NEAR(w.fade->alpha(), 0.75f, 0.06f);
    w.Advance(0.5f);
    EXPECT_TRUE(out.IsDone());
    EXPECT_FLOAT_EQ(w.fade->alpha(), 0.0f);
    EXPECT_TRUE(w.fade->gameObject().activeSelf());
    EXPECT_FALSE(w.fade->raycastTarget);
}

// A control under the fade image that counts the taps reaching it.
class TapTarget : public engine::Component, public engine::PointerClickHandler {
public:
    void OnPointerClick(const engine::PointerEventData&) override { ++clicks; }
    int clicks = 0;
};

class UIManagerTapTest : public ::testing::Test {
protected:
    UIManagerTapTest() : events(*w.scene) {
        engine::GameObject* go =
            flowtest::UiObject("StartButton", &w.Find(PanelType::TapToPlay)->transform());
        go->AddComponent<engine::Image>();
        target = go->AddComponent<TapTarget>();
        // Shown as at a level's start; the button is its last child, over
        // the panel's own tap area.
        w.Find(PanelType::TapToPlay)->SetActive(true);
        // The fade image is the last child of the canvas, so it lies on top.
        w.fade->SetAlpha(0.0f);
        // Matches the state after a finished fade. Left on, the image would take the taps meant
        // for the button beneath it.
        w.fade->raycastTarget = false;
    }

    // A click takes a press and a release, here at one point that lies on both the button and the
    // fade image.
    void Tap() {
        const engine::Vec2 centre{384.0f, 512.0f};
        events.Process(engine::PointerEvent{engine::PointerEventType::Down, centre});
        events.Process(engine::PointerEvent{engine::PointerEventType::Up, centre});
    }

    // Must stay declared before events: members are constructed in declaration order, and the
    // constructor hands *w.scene to events.
    FlowWorld w;
    engine::EventSystem events;
    TapTarget* target = nullptr;
};

TEST_F(UIManagerTapTest, TapsAreSwallowedOnlyWhileAFadeRuns) {
    Tap();
    ASSERT_EQ(target->clicks, 1) << "the button must be reachable before any fade";

    w.ui->Fade(FadeType::In, 0.5f, engine::Ease::InOutSine);
    w.Advance(0.2f);
    Tap();
    EXPECT_EQ(target->clicks, 1);

    w.Advance(0.4f);
    // The image is still active, so the tap gets through because the image stopped catching it and
    // not because it was hidden.
    ASSERT_TRUE(w.fade->gameObject().activeSelf());
    Tap();
    EXPECT_EQ(target->clicks, 2);
}

TEST_F(UIManagerTapTest, OverlappingFadesSwallowTapsUntilTheLastEnds) {
    w.ui->Fade(FadeType::In, 0.5f, engine::Ease::InOutSine);
    w.Advance(0.2f);
    // Starting at 0.2 s, this fade ends at 0.7 s while the first ends at 0.5 s. The taps at 0.6 s
    // and 0.8 s fall on either side of the later end.
    w.ui->Fade(FadeType::Out, 0.5f, engine::Ease::InOutSine);
    w.Advance(0.4f);  // the first has ended, the second runs on
    EXPECT_TRUE(w.ui->IsFading());
    Tap();
    EXPECT_EQ(target->clicks, 0);

    w.Advance(0.2f);
    EXPECT_FALSE(w.ui->IsFading());
    Tap();
    EXPECT_EQ(target->clicks, 1);
}

TEST(UIManagerTest, FadeWithoutImageIsLoggedAndDoesNotBlock) {
    FlowWorld w;
    w.ui->fadeImage = nullptr;
    engine::LogCapture log;
    // The handle is already done on return, so a caller that waits on it goes straight on.
    EXPECT_TRUE(w.ui->Fade(FadeType::In, 0.5f, engine::Ease::InOutSine).IsDone());
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
}

TEST(UIManagerTest, ResetWritesTheNextLevelNumberIntoTheResultTexts) {
    struct Case {
        bool stored;
        int level;
        const char* win;
        const char* lose;
    };
    // The stored level counts from zero and the text shows one more; a missing value reads as 0.
    // The last row needs the addition done in a type wider than int, or INT_MAX + 1 would
    // overflow.
    const Case cases[] = {
        {false, 0, "Level 1 Completed", "Level 1 Failed"},
        {true, 0, "Level 1 Completed", "Level 1 Failed"},
        {true, 4, "Level 5 Completed", "Level 5 Failed"},
        {true, INT_MAX, "Level 2147483648 Completed", "Level 2147483648 Failed"},
    };
    for (const Case& c : cases) {
        FlowWorld w;
        if (c.stored) engine::Settings::SetInt("Level", c.level);
        GameManager::OnLevelResetEvent.Send();
        EXPECT_EQ(w.winText->text, c.win);
        EXPECT_EQ(w.loseText->text, c.lose);
    }
}

TEST(UIManagerTest, TextsAreOptionalAndTheListenerLeavesWhenDisabled) {
    FlowWorld w;
    w.ui->loseLevelText = nullptr;
    GameManager::OnLevelResetEvent.Send();
    EXPECT_EQ(w.winText->text, "Level 1 Completed");
    EXPECT_EQ(w.loseText->text, "");

    w.ui->SetEnabled(false);
    engine::Settings::SetInt("Level", 2);
    GameManager::OnLevelResetEvent.Send();
    EXPECT_EQ(w.winText->text, "Level 1 Completed");

    w.ui->SetEnabled(true);
    GameManager::OnLevelResetEvent.Send();
    EXPECT_EQ(w.winText->text, "Level 3 Completed");
    // One listener after switching off and on again shows that enabling does not register a second
    // one.
    EXPECT_EQ(GameManager::OnLevelResetEvent.ListenerCount(), 1u);
}

}  // namespace
