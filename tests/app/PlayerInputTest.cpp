// The player's input in the real arena, driven through the pointer queue the
// way a person's mouse or finger arrives: a press that lands on a button or
// menu above the arena belongs to that control alone and never also fires,
// and a drag keeps the aim point on the playable floor.

#include <gtest/gtest.h>

#include <string>

#include "combatants/Player.h"
#include "combatants/Trajectory.h"
#include "engine/platform/Input.h"
#include "engine/ui/Button.h"
#include "flow/DuelEvents.h"
#include "flow/TutorialHint.h"
#include "support/ArenaSessionTest.h"
#include "support/ShippedArena.h"

using engine::Vec2;

namespace {

class PlayerInputTest : public ArenaSessionTest {
protected:
    void SetUp() override {
        ArenaSessionTest::SetUp();
        if (HasFatalFailure()) return;
        WaitForTapToPlay();
        if (HasFatalFailure()) return;
        StartLevel();
    }
    engine::Button* ButtonNamed(const std::string& name) {
        for (engine::Button* b : session->scene().FindObjectsOfType<engine::Button>(true))
            if (b->gameObject().name() == name) return b;
        return nullptr;
    }
};

TEST_F(PlayerInputTest, DebugControlsTakeTheirPressesAndTheArenaStillFires) {
    ASSERT_EQ(Balls(), 0u);
    // Each control is pressed where it is drawn; none of them may fire.
    for (const char* name : {"DebugButton", "ResetTimeScale", "Gizmos", "Gizmos", "Close"}) {
        engine::Button* b = ButtonNamed(name);
        ASSERT_NE(b, nullptr) << name;
        ASSERT_TRUE(b->gameObject().activeInHierarchy()) << name << " is shown when pressed";
        Tap(*b);
        EXPECT_EQ(Balls(), 0u) << "a press on " << name << " fired a ball";
        EXPECT_FALSE(player->hasInput) << name;
    }
    // The menu is closed again; a press on the open arena is the player's.
    EXPECT_FALSE(ButtonNamed("ResetTimeScale")->gameObject().activeInHierarchy());
    Tap(Middle());
    EXPECT_EQ(Balls(), 1u);
}

// The first level's hint stays while the player's first ball flies and
// leaves the screen in the frame it lands; the computer's landings before
// it change nothing.
TEST_F(PlayerInputTest, TheTutorialLeavesAtThePlayersFirstLanding) {
    TutorialHint* hint = session->arena().panels.tutorialHint;
    ASSERT_NE(hint, nullptr);
    engine::GameObject& panel = hint->gameObject();
    ASSERT_TRUE(panel.activeInHierarchy()) << "level 1 shows the tutorial";
    int playerLandings = 0;
    Listener<Side*, engine::Vec3, int> landed(
        [&](Side* launcher, engine::Vec3, int) { playerLandings += launcher == player; });
    DuelEvents::OnBallLanded.AddListener(landed);
    Tap(Middle());
    ASSERT_EQ(Balls(), 1u);
    EXPECT_FALSE(hint->hidden()) << "gone at the shot, before its landing";
    for (int i = 0; i < 600 && playerLandings == 0; ++i) {
        EXPECT_FALSE(hint->hidden()) << "frame " << i;
        Frame();
    }
    DuelEvents::OnBallLanded.RemoveListener(landed);
    ASSERT_EQ(playerLandings, 1);
    EXPECT_TRUE(hint->hidden());
    EXPECT_TRUE(panel.activeSelf());
    for (engine::Transform* child : panel.transform().children())
        EXPECT_FALSE(child->gameObject().activeSelf()) << child->gameObject().name();
}

TEST_F(PlayerInputTest, DragsToTheFarCornersKeepTheAimOnTheFloor) {
    const ArenaConfig& config = ShippedArena();
    const Vec2 screen(engine::Input::screenSize());
    for (float side : {-1.0f, 1.0f}) {
        const Vec2 from = screen * 0.5f;
        engine::Input::PushPointerDown(from);
        Frame();
        ASSERT_TRUE(player->hasInput);
        // Far up and out to the side, in steps as a finger moves.
        for (int i = 1; i <= 40; ++i) {
            engine::Input::PushPointerMove(from + Vec2(side * 0.5f, 0.5f) * screen * (i / 40.0f));
            Frame();
        }
        const engine::Vec3 aim = player->trajectory->end->transform().position();
        EXPECT_LE(std::abs(aim.x), config.width / 2.0f + 1e-3f) << "side " << side;
        EXPECT_GT(std::abs(aim.x), config.width / 2.0f - 0.5f) << "the drag reached the side";
        engine::Input::PushPointerUp(from);
        Frame();
        for (int i = 0; i < 600 && !player->canShoot; ++i) Frame();
    }
}

}  // namespace
