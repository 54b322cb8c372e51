#include "flow/GameManager.h"

#include <gtest/gtest.h>

#include "engine/runtime/Time.h"
#include "FlowWorld.h"

namespace {

using flowtest::FlowWorld;
using flowtest::SendCounter;
using Types = std::set<PanelType>;

TEST(GameManagerTest, CreationSetsTheTargetFrameRate) {
    engine::Time::SetTargetFrameRate(-1);
    FlowWorld w;
    EXPECT_EQ(engine::Time::targetFrameRate(), 60);
}

TEST(GameManagerTest, StartIsAcceptedOncePerLevel) {
    FlowWorld w;
    engine::Settings::SetInt("Level", 3);
    SendCounter starts(GameManager::OnLevelStartEvent);
    w.ui->ShowPanel(PanelType::TapToPlay, true);

    w.game->OnLevelStart();
    EXPECT_EQ(starts.count, 1);
    EXPECT_TRUE(w.game->didLevelStart());
    EXPECT_EQ(w.Visible(), Types{PanelType::Gameplay});

    w.ui->ShowPanel(PanelType::Win, false);
    w.game->OnLevelStart();
    EXPECT_EQ(starts.count, 1);
    EXPECT_EQ(w.Visible(), (Types{PanelType::Gameplay, PanelType::Win})) << "no panel changes";

    w.game->OnLevelReset();
    EXPECT_FALSE(w.game->didLevelStart());
    w.game->OnLevelStart();
    EXPECT_EQ(starts.count, 2);
}

TEST(GameManagerTest, TutorialIsShownOverGameplayOnlyAtCounterZero) {
    const struct {
        bool stored;
        int level;
        Types panels;
    } cases[] = {
        {false, 0, {PanelType::Gameplay, PanelType::Tutorial}},
        {true, 0, {PanelType::Gameplay, PanelType::Tutorial}},
        {true, 1, {PanelType::Gameplay}},
        {true, 6, {PanelType::Gameplay}},
    };
    for (const auto& c : cases) {
        FlowWorld w;
        if (c.stored) engine::Settings::SetInt("Level", c.level);
        w.ui->ShowPanel(PanelType::TapToPlay, true);
        w.game->OnLevelStart();
        EXPECT_EQ(w.Visible(), c.panels) << "stored " << c.stored << " level " << c.level;
    }
}

TEST(GameManagerTest, DisablingClearsTheLevelChannelsButNotTheWinnerChannel) {
    FlowWorld w;
    const Listener<> a([] {});
    const Listener<User*> b([](User*) {});
    GameManager::OnLevelResetEvent.AddListener(a);
    GameManager::OnLevelStartEvent.AddListener(a);
    GameManager::OnLevelCompleteEvent.AddListener(a);
    GameManager::OnLevelCompleteWithWinnerEvent.AddListener(b);
    w.game->SetEnabled(false);
    EXPECT_FALSE(GameManager::OnLevelResetEvent.HasListeners());
    EXPECT_FALSE(GameManager::OnLevelStartEvent.HasListeners());
    EXPECT_FALSE(GameManager::OnLevelCompleteEvent.HasListeners());
    EXPECT_EQ(GameManager::OnLevelCompleteWithWinnerEvent.ListenerCount(), 1u);
}

}  // namespace
