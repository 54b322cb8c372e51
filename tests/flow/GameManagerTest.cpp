/*
 * Drives a GameManager through start, win, loss and reset, and checks the panels, the channels and
 * the shared flags after each step. Each test works on its own FlowWorld, which clears the static
 * channels and SharedVariables when it is built and when it is destroyed, so no listener or winner
 * carries over. The completion fixture adds a player, a computer and confetti, and records in
 * order what the two completion channels send. The last test adds the level manager and moves
 * scene time through whole fades.
 */
#include "flow/GameManager.h"

#include <gtest/gtest.h>

#include "FlowWorld.h"
#include "combatants/User.h"
#include "engine/render/ParticleSystem.h"
#include "engine/runtime/Time.h"

namespace {

using flowtest::FlowWorld;
using flowtest::SendCounter;
using Types = std::set<PanelType>;

TEST(GameManagerTest, CreationSetsTheTargetFrameRate) {
    // Another rate is set first, so the 60 can only come from building the world, whose
    // constructor adds the GameManager.
    engine::Time::SetTargetFrameRate(-1);
    FlowWorld w;
    EXPECT_EQ(engine::Time::targetFrameRate(), 60);
}

TEST(GameManagerTest, StartIsAcceptedOncePerLevel) {
    FlowWorld w;
    // A counter above zero keeps the tutorial away, so Gameplay alone is expected after the start.
    engine::Settings::SetInt("Level", 3);
    SendCounter starts(GameManager::OnLevelStartEvent);
    w.ui->ShowPanel(PanelType::TapToPlay, true);

    w.game->OnLevelStart();
    EXPECT_EQ(starts.count, 1);
    EXPECT_TRUE(w.game->didLevelStart());
    EXPECT_EQ(w.Visible(), Types{PanelType::Gameplay});

    // Passing false leaves Gameplay on, so two panels are visible now. A second start that was
    // carried out would bring the set back to Gameplay alone, which is how an ignored call shows.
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
        // False leaves the key unwritten. The first two rows show that a missing counter and a
        // stored 0 give the same panels.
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
        // Each row needs a GameManager that has not started yet, because a second start without a
        // reset is ignored.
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
    // The world cleared this channel on entry, so a count of 1 means that the listener added above
    // is still there and is the only one.
    EXPECT_EQ(GameManager::OnLevelCompleteWithWinnerEvent.ListenerCount(), 1u);
}

// A combatant with no aiming of its own, to name as winner.
class StandInUser : public User {
protected:
    // The coroutine ends as soon as it runs, so this combatant never acts by itself during a
    // frame.
    engine::Routine InputRoutine() override { co_return; }
};

// The flow world with both combatants and two confetti effects assigned.
class GameManagerCompletionTest : public ::testing::Test {
protected:
    GameManagerCompletionTest() {
        player = engine::CreateObject("Player")->AddComponent<StandInUser>();
        ai = engine::CreateObject("AI")->AddComponent<StandInUser>();
        // Both must be assigned before a level ends, since a win names the first as winner and a
        // loss the second.
        w.game->player = engine::Ref<User>(player);
        w.game->ai = engine::Ref<User>(ai);
        for (int i = 0; i < 2; ++i) {
            auto* effect = engine::CreateObject("Confetti")->AddComponent<engine::ParticleSystem>();
            // The effects are kept silent from the start, so one that plays later was started by
            // the win. Looping keeps it from running out by itself before a test looks at it.
            effect->main().playOnAwake = false;
            effect->main().loop = true;
            effect->Stop();
            confetti.push_back(effect);
            w.game->confettis.push_back(effect);
        }
        // Entries that are missing or removed are skipped.
        w.game->confettis.push_back(nullptr);
        auto* removed = engine::CreateObject("Gone")->AddComponent<engine::ParticleSystem>();
        w.game->confettis.push_back(removed);
        engine::Destroy(&removed->gameObject());
        w.Frame();

        // Added in the body, after the member world is built, because the FlowWorld constructor
        // clears these channels and would drop listeners registered earlier.
        GameManager::OnLevelCompleteWithWinnerEvent.AddListener(winnerListener);
        GameManager::OnLevelCompleteEvent.AddListener(completeListener);
    }

    // Looks only at the two working effects; the null and removed entries went into the
    // GameManager's list but not into this one.
    bool ConfettiPlaying() const {
        for (auto* c : confetti)
            if (!c->isPlaying()) return false;
        return true;
    }

    FlowWorld w;
    StandInUser* player = nullptr;
    StandInUser* ai = nullptr;
    std::vector<engine::ParticleSystem*> confetti;
    // What the two completion channels saw, in order.
    std::vector<std::string> sends;
    // Writes down the state at the moment of the send, so the text also proves an order: "winner
    // Player with confetti finished" means that the effects were playing and the finished flag was
    // set before the winner channel was sent.
    Listener<User*> winnerListener{[this](User* winner) {
        sends.push_back(std::string("winner ") + (winner ? winner->gameObject().name() : "none") +
                        (ConfettiPlaying() ? " with confetti" : "") +
                        (SharedVariables::DidGameFinished ? " finished" : ""));
    }};
    Listener<> completeListener{[this] { sends.push_back("complete"); }};
};

TEST_F(GameManagerCompletionTest, WinPlaysConfettiThenNamesThePlayerAndShowsTheWinPanel) {
    w.game->OnLevelStart();
    w.game->OnLevelWin();
    EXPECT_EQ(sends,
              (std::vector<std::string>{"winner Player with confetti finished", "complete"}));
    EXPECT_EQ(SharedVariables::LastWinner.get(), player);
    EXPECT_EQ(w.Visible(), Types{PanelType::Win});
}

TEST_F(GameManagerCompletionTest, LossNamesTheComputerWithoutConfettiAndShowsTheLosePanel) {
    w.game->OnLevelStart();
    w.game->OnLevelLose();
    EXPECT_EQ(sends, (std::vector<std::string>{"winner AI finished", "complete"}));
    EXPECT_EQ(SharedVariables::LastWinner.get(), ai);
    // The recorded text covers only the moment of the send; this covers the rest of the call.
    EXPECT_FALSE(confetti[0]->isPlaying());
    EXPECT_EQ(w.Visible(), Types{PanelType::Lose});
}

TEST_F(GameManagerCompletionTest, FinishedHoldsThroughTheResetDeliveryAndTheWinnerStays) {
    w.game->OnLevelStart();
    w.game->OnLevelWin();
    // Puts live particles into the effects, so the reset has something to remove. Without them the
    // zero count at the end would prove nothing.
    for (auto* c : confetti) c->Simulate(0.1f);
    ASSERT_GT(confetti[0]->particleCount(), 0);

    std::vector<std::pair<bool, bool>> seenDuringReset;  // finished, started
    SendCounter resets(GameManager::OnLevelResetEvent, [&] {
        seenDuringReset.emplace_back(SharedVariables::DidGameFinished, w.game->didLevelStart());
    });
    // A second listener shows that the flags hold until the whole delivery is over. If they were
    // cleared between two listeners, this one would see false.
    SendCounter laterListener(GameManager::OnLevelResetEvent, [&] {
        seenDuringReset.emplace_back(SharedVariables::DidGameFinished, w.game->didLevelStart());
    });
    w.game->OnLevelReset();
    EXPECT_EQ(seenDuringReset, (std::vector<std::pair<bool, bool>>{{true, true}, {true, true}}));
    EXPECT_FALSE(SharedVariables::DidGameFinished);
    EXPECT_FALSE(w.game->didLevelStart());
    EXPECT_EQ(SharedVariables::LastWinner.get(), player);
    for (auto* c : confetti) {
        EXPECT_FALSE(c->isPlaying());
        EXPECT_EQ(c->particleCount(), 0);
    }
}

TEST_F(GameManagerCompletionTest, PanelSequenceOverOneLevel) {
    LevelManager* m = w.AddLevelManager(3);
    std::vector<Types> seen;
    // Takes a snapshot of the visible panels during each reset; the first one must be empty.
    SendCounter resets(GameManager::OnLevelResetEvent, [&] { seen.push_back(w.Visible()); });

    w.Frame();  // first change: hidden at once, reset, fading out
    EXPECT_EQ(seen, std::vector<Types>{Types{}});
    w.Advance(0.6f);
    EXPECT_EQ(w.Visible(), Types{PanelType::TapToPlay});
    w.game->OnLevelStart();
    EXPECT_EQ(w.Visible(), (Types{PanelType::Gameplay, PanelType::Tutorial}));
    w.game->OnLevelWin();
    EXPECT_EQ(w.Visible(), Types{PanelType::Win});

    m->NextLevel();
    // The change begins with a fade-in. After 0.4 s it still runs and Win stays up; after 0.6 s
    // the screen is covered, the panels are hidden and the reset has been sent.
    w.Advance(0.4f);
    EXPECT_EQ(w.Visible(), Types{PanelType::Win}) << "covered, not yet hidden";
    EXPECT_TRUE(w.fade->raycastTarget);
    w.Advance(0.2f);
    EXPECT_EQ(seen.size(), 2u);
    // NextLevel raised the counter from 0 to 1 and the text counts from one, hence 2. The counter
    // stays at 1 for the loss below, so that text says 2 as well.
    EXPECT_EQ(w.winText->text, "Level 2 Completed");
    EXPECT_TRUE(w.Visible().empty());
    w.Advance(0.6f);
    EXPECT_EQ(w.Visible(), Types{PanelType::TapToPlay});
    w.game->OnLevelStart();
    EXPECT_EQ(w.Visible(), Types{PanelType::Gameplay}) << "no tutorial after the first level";
    w.game->OnLevelLose();
    EXPECT_EQ(w.Visible(), Types{PanelType::Lose});
    EXPECT_EQ(w.loseText->text, "Level 2 Failed");
}

}  // namespace
