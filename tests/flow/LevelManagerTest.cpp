/*
 * Checks which level the LevelManager picks, what it keeps in the settings, and when the reset and
 * the panels come during a change. A test stores a counter first if it needs one, then adds the
 * levels and moves scene time on, because the first change runs in the frame after that. Levels
 * are told apart by the index FlowWorld puts into aiMultiplierChance, with -1 for no level.
 */
#include "flow/LevelManager.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "FlowWorld.h"
#include "engine/runtime/Random.h"

namespace {

using flowtest::FlowWorld;
using flowtest::SendCounter;

// Longer than a fade-in plus a fade-out.
constexpr float LevelChangeSeconds = 1.2f;

int Current(const LevelManager& m) {
    return FlowWorld::LevelIndex(m.currentLevel);
}

std::vector<int> Indices(const std::vector<LevelManager::LevelRef>& list) {
    std::vector<int> out;
    for (const auto& l : list) out.push_back(FlowWorld::LevelIndex(l));
    return out;
}

// Works on a copy, so the caller can still compare the list in its played order.
std::vector<int> Sorted(std::vector<int> v) {
    std::sort(v.begin(), v.end());
    return v;
}

int StoredCounter() {
    // The fallback is a number that no test stores, so a missing key cannot pass for a real
    // counter.
    return engine::Settings::GetInt(LevelManager::PrefsLevelKey, -100);
}

// The levels played from a fresh install as the player keeps pressing next.
std::vector<int> PlayFromFreshInstall(std::uint32_t seed, int nexts) {
    engine::Random::Seed(seed);
    FlowWorld w;
    LevelManager* m = w.AddLevelManager(5);
    w.Advance(LevelChangeSeconds);
    std::vector<int> played{Current(*m)};
    for (int i = 0; i < nexts; ++i) {
        m->NextLevel();
        // The counter rises inside the call, before any time passes; the level itself changes only
        // during the following advance.
        EXPECT_EQ(StoredCounter(), i + 1);
        w.Advance(LevelChangeSeconds);
        played.push_back(Current(*m));
    }
    return played;
}

TEST(LevelManagerTest, FreshInstallPlaysInOrderThenRotatesAllButTheFirst) {
    // A random pass may come out sorted, or equal to the one before, by chance. It is therefore
    // enough that each flag turns true for one of the six seeds.
    bool shuffled = false, reshuffled = false;
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        // The opening level and 12 presses give 13 levels: five in order, then two passes of four.
        const std::vector<int> played = PlayFromFreshInstall(seed, 12);
        ASSERT_EQ(played.size(), 13u);
        EXPECT_EQ(std::vector<int>(played.begin(), played.begin() + 5),
                  (std::vector<int>{0, 1, 2, 3, 4}));
        // Then passes of four, each a permutation of 1..4.
        const std::vector<int> pass1(played.begin() + 5, played.begin() + 9);
        const std::vector<int> pass2(played.begin() + 9, played.end());
        EXPECT_EQ(Sorted(pass1), (std::vector<int>{1, 2, 3, 4})) << seed;
        EXPECT_EQ(Sorted(pass2), (std::vector<int>{1, 2, 3, 4})) << seed;
        shuffled |= pass1 != Sorted(pass1);
        reshuffled |= pass1 != pass2;
    }
    EXPECT_TRUE(shuffled) << "the rotation must be in random order";
    EXPECT_TRUE(reshuffled) << "every pass must draw a new order";
}

TEST(LevelManagerTest, RestartBeginsWhereTheStoredCounterPoints) {
    FlowWorld w;
    engine::Settings::SetInt("Level", 2);
    LevelManager* m = w.AddLevelManager(5);
    w.Frame();
    EXPECT_EQ(Current(*m), 2);
    // The list runs from the stored counter to the last level, so 0 and 1 are left out.
    EXPECT_EQ(Indices(m->shuffledLevels), (std::vector<int>{2, 3, 4}));
}

TEST(LevelManagerTest, RestartPastTheLastLevelShufflesAllButTheFirst) {
    std::set<int> firsts;
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        engine::Random::Seed(seed);
        FlowWorld w;
        // Past the last index, which is 4, so the counter no longer points at a level and a
        // shuffled pass is drawn instead.
        engine::Settings::SetInt("Level", 7);
        LevelManager* m = w.AddLevelManager(5);
        w.Frame();
        EXPECT_EQ(Sorted(Indices(m->shuffledLevels)), (std::vector<int>{1, 2, 3, 4}));
        EXPECT_EQ(Current(*m), FlowWorld::LevelIndex(m->shuffledLevels.front()));
        // Collects the first pick of every seed; at least two of the four candidates must turn up.
        firsts.insert(Current(*m));
    }
    EXPECT_GT(firsts.size(), 1u) << "the order must be random";
}

TEST(LevelManagerTest, FirstChangeResetsAtOnceAndShowsTapToPlayAfterTheFadeOut) {
    FlowWorld w;
    // An opaque fade and visible panels are the opposite of what the change must leave behind, so
    // the checks below cannot pass by accident.
    w.fade->SetAlpha(1.0f);
    for (const Panel& p : w.panels) p.panelObject->SetActive(true);
    // Stays -1 if no reset is heard, and becomes 0 or 1 for a reset without or with a level. The
    // listener must exist before the manager, so it reads m by reference and tests it for null.
    int resetsBeforeCurrent = -1;
    LevelManager* m = nullptr;
    SendCounter resets(GameManager::OnLevelResetEvent,
                       [&] { resetsBeforeCurrent = m && m->currentLevel ? 1 : 0; });
    m = w.AddLevelManager(3);
    EXPECT_EQ(resets.count, 0);

    w.Frame();
    EXPECT_EQ(resets.count, 1);
    EXPECT_EQ(resetsBeforeCurrent, 1) << "the level is picked before the reset";
    EXPECT_EQ(Current(*m), 0);
    EXPECT_TRUE(w.Visible().empty());
    EXPECT_TRUE(w.fade->raycastTarget);

    // The fade-out is still running here and ends within the next 0.2 s; TapToPlay waits for that.
    w.Advance(0.4f);
    EXPECT_TRUE(w.Visible().empty());
    w.Advance(0.2f);
    EXPECT_EQ(w.Visible(), std::set<PanelType>{PanelType::TapToPlay});
    EXPECT_FLOAT_EQ(w.fade->alpha(), 0.0f);
    EXPECT_FALSE(m->IsRoutineRunning(LevelManager::LevelChangeRoutineName));
}

TEST(LevelManagerTest, ReplayFadesInThenResetsTheSameLevelWithTheCounterKept) {
    FlowWorld w;
    LevelManager* m = w.AddLevelManager(3);
    w.Advance(LevelChangeSeconds);
    // Moves on to level 1 with counter 1, so a replay that fell back to the first level or raised
    // the counter would be noticed.
    m->NextLevel();
    w.Advance(LevelChangeSeconds);
    ASSERT_EQ(Current(*m), 1);
    w.ui->ShowPanel(PanelType::Lose, true);

    SendCounter resets(GameManager::OnLevelResetEvent);
    m->ReplayLevel();
    w.Advance(0.4f);
    EXPECT_EQ(resets.count, 0) << "the reset waits for the fade-in";
    EXPECT_EQ(w.Visible(), std::set<PanelType>{PanelType::Lose});
    w.Advance(0.2f);
    EXPECT_EQ(resets.count, 1);
    EXPECT_TRUE(w.Visible().empty());
    w.Advance(0.6f);
    EXPECT_EQ(w.Visible(), std::set<PanelType>{PanelType::TapToPlay});
    EXPECT_EQ(Current(*m), 1);
    EXPECT_EQ(StoredCounter(), 1);
}

TEST(LevelManagerTest, FewerThanTwoLevelsStartNothing) {
    for (int count : {0, 1}) {
        FlowWorld w;
        // Set up before the manager is added, so a message logged during the adding is caught too.
        engine::LogCapture log;
        SendCounter resets(GameManager::OnLevelResetEvent);
        LevelManager* m = w.AddLevelManager(count);
        w.Advance(LevelChangeSeconds);
        EXPECT_EQ(resets.count, 0) << count;
        EXPECT_FALSE(m->currentLevel) << count;
        EXPECT_TRUE(log.Contains("at least 2 needed")) << count;
        // Asking for a level directly must be refused just like the automatic first change.
        m->NextLevel();
        w.Advance(LevelChangeSeconds);
        EXPECT_EQ(resets.count, 0) << count;
    }
}

TEST(LevelManagerTest, NegativeStoredCounterReadsAsZero) {
    FlowWorld w;
    engine::Settings::SetInt("Level", -3);
    engine::LogCapture log;
    LevelManager* m = w.AddLevelManager(4);
    w.Frame();
    EXPECT_EQ(Current(*m), 0);
    EXPECT_TRUE(log.Contains("is -3; read as 0"));
}

}  // namespace
