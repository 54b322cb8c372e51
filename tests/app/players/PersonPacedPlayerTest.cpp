#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include <fmt/format.h>

#include "app/game/DuelReport.h"
#include "app/players/PersonPacedPlayer.h"
#include "app/players/ScreenView.h"
#include "app/session/GameRunner.h"
#include "app/session/InputRecording.h"
#include "engine/runtime/Log.h"
#include "support/ArenaSessionTest.h"

namespace fs = std::filesystem;

namespace {

// The view a scripted person reads, in a real arena driven through the
// pointer queue.
using ScreenViewTest = ArenaSessionTest;

TEST_F(ScreenViewTest, ShowsTheButtonTheRingAndTheBallAsTheyAreDrawn) {
    WaitForTapToPlay();
    ScreenView v = LookAtScreen(session->arena());
    EXPECT_EQ(v.button, "play");
    EXPECT_FALSE(v.duel);
    EXPECT_FALSE(v.ring);
    StartLevel();
    for (int i = 0; i < 180; ++i) Frame();  // stickmen walk in
    v = LookAtScreen(session->arena());
    EXPECT_TRUE(v.duel);
    EXPECT_EQ(v.button, "");
    EXPECT_FALSE(v.ring) << "no ring without a press";
    ASSERT_TRUE(v.ball);
    EXPECT_FLOAT_EQ(v.ballFill, 1.0f) << "ready: the ball is full";
    EXPECT_FALSE(v.neutrals.empty());
    for (glm::vec2 p : v.neutrals) {
        EXPECT_GE(p.x, 0.0f);
        EXPECT_LE(p.x, static_cast<float>(v.size.x));
    }

    // The ring shows at the press and goes the way the finger goes.
    glm::vec2 finger = Middle();
    engine::Input::PushPointerDown(finger);
    Frame();
    Frame();
    const std::optional<glm::vec2> shown = LookAtScreen(session->arena()).ring;
    ASSERT_TRUE(shown) << "the ring shows while pressed";
    finger += glm::vec2(12.0f, 0.0f);
    engine::Input::PushPointerMove(finger);
    Frame();
    const std::optional<glm::vec2> right = LookAtScreen(session->arena()).ring;
    ASSERT_TRUE(right);
    EXPECT_GT(right->x, shown->x + 5.0f);
    EXPECT_NEAR(right->y, shown->y, 3.0f);
    finger += glm::vec2(0.0f, 12.0f);
    engine::Input::PushPointerMove(finger);
    Frame();
    const std::optional<glm::vec2> up = LookAtScreen(session->arena()).ring;
    ASSERT_TRUE(up);
    EXPECT_GT(up->y, right->y + 5.0f) << "a drag up sends the ring up the screen";

    // The release fires: the ring goes and the ball starts to grow again.
    engine::Input::PushPointerUp(finger);
    Frame();
    for (int i = 0; i < 10; ++i) Frame();
    v = LookAtScreen(session->arena());
    EXPECT_FALSE(v.ring);
    ASSERT_TRUE(v.ball);
    EXPECT_LT(v.ballFill, 0.9f) << "growing during the cooldown";
}

using PersonInTheArenaTest = ArenaSessionTest;

// An impatient person: it presses again well before the ball is full. The
// presses made in the cooldown show no ring and fire nothing, the others
// fire one ball each.
TEST_F(PersonInTheArenaTest, PressesInTheCooldownShowNoRingAndFireNothing) {
    WaitForTapToPlay();
    PersonHabits hurried;
    hurried.readMin = hurried.readMax = 0.5f;
    hurried.rhythmMin = 0.2f;
    hurried.rhythmMax = 0.4f;
    PersonPacedPlayer person(3, hurried);
    const DuelReport& report = session->report();
    for (int i = 0; i < 60 * 30 && (i < 60 * 8 || person.touching()); ++i) {
        person.BeforeFrame(session->arena(), 1.0f / 60.0f);
        Frame();
    }
    ASSERT_TRUE(report.playing() && report.results().empty()) << "the level still runs";
    ASSERT_FALSE(person.touching());
    EXPECT_GE(person.presses(), 8);
    EXPECT_GT(person.pressesWithoutRing(), 0);
    EXPECT_GT(report.current().shots[0], 0);
    EXPECT_EQ(report.current().shots[0], person.presses() - person.pressesWithoutRing());
}

// The person-paced player on the phone's screen: it must win the first
// level as a new player would, and keep to a person's pace while doing so.
class PersonPacedPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetTerminalEnabled(false);
        dir = fs::temp_directory_path() / fmt::format("paintduel-person-{}", ::getpid());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        fs::remove_all(dir);
        engine::Log::SetTerminalEnabled(true);
    }
    fs::path dir;
};

struct Gesture {
    double down = 0.0, up = -1.0;
};

// Presses and releases of the primary pointer, in game seconds.
std::vector<Gesture> Gestures(const InputRecording& rec) {
    std::vector<Gesture> out;
    double t = 0.0;
    for (const RecordedFrame& f : rec.frames) {
        for (const engine::PointerEvent& e : f.events) {
            if (e.type == engine::PointerEventType::Down) out.push_back({t});
            if (e.type == engine::PointerEventType::Up && !out.empty()) out.back().up = t;
        }
        t += f.dt;
    }
    return out;
}

TEST_F(PersonPacedPlayerTest, WinsLevelOneInFourOfFiveSeedsAtAPersonsPace) {
    constexpr double kFrame = 1.0 / 60.0 + 1e-6;
    int wins = 0;
    for (std::uint32_t seed = 1; seed <= 5; ++seed) {
        Options o;
        o.headless = true;
        o.autoplay = true;
        o.autoplayKind = AutoplayKind::Person;
        o.levels = 1;
        o.seed = seed;
        o.width = 780;
        o.height = 1688;
        o.dataDir = (dir / fmt::format("data-{}", seed)).string();
        o.assetsDir = std::string(PAINTDUEL_SOURCE_DIR) + "/assets";
        o.record = (dir / fmt::format("input-{}.json", seed)).string();
        const HeadlessOutcome r = RunHeadless(o);
        ASSERT_EQ(r.exitCode, 0) << r.error;
        ASSERT_EQ(r.levels.size(), 1u);
        const LevelResult& l = r.levels[0];
        std::printf("  seed %u: %s; %d presses, %d in the cooldown\n", seed, l.Line().c_str(),
                    r.presses, r.pressesWithoutRing);
        wins += l.playerWon ? 1 : 0;

        // Its pace, read back from the pointer input it made.
        std::string error;
        const std::optional<InputRecording> rec = InputRecording::Load(o.record, error);
        ASSERT_TRUE(rec) << error;
        const std::vector<Gesture> g = Gestures(*rec);
        ASSERT_GE(g.size(), 2u) << "a tap to start, then presses";
        EXPECT_EQ(static_cast<int>(g.size()) - 1, r.presses) << "seed " << seed;
        EXPECT_GE(r.presses, l.shots[0]) << "every shot came from a press";
        EXPECT_GE(g[1].down - g[0].up, 3.0 + 0.5 - kFrame)
            << "seed " << seed << ": it reads, then reacts, before the first press";
        for (std::size_t i = 1; i < g.size(); ++i) {
            if (g[i].up < 0.0) continue;  // the level ended under the finger
            const double hold = g[i].up - g[i].down;
            EXPECT_GE(hold, 0.3 - kFrame) << "seed " << seed << " press " << i;
            EXPECT_LE(hold, 0.5 + kFrame) << "seed " << seed << " press " << i;
            if (i + 1 < g.size()) {
                EXPECT_GE(g[i + 1].down - g[i].up, 0.6 - kFrame)
                    << "seed " << seed << ": presses again after " << i;
            }
        }
    }
    std::printf("  person-paced player: %d of 5 seeds won\n", wins);
    EXPECT_GE(wins, 4);
}

}  // namespace
