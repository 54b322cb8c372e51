// The player's input in the real arena, driven through the pointer queue the
// way a person's mouse or finger arrives: a press that lands on a button or
// menu above the arena belongs to that control alone and never also fires,
// a drag keeps the aim point on the playable floor, and a press made while
// the next shot is still charging is refused and told, never fired.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "combatants/Player.h"
#include "combatants/Trajectory.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "flow/DuelEvents.h"
#include "flow/TutorialHint.h"
#include "support/ArenaSessionTest.h"
#include "support/ShippedArena.h"

using engine::Vec2;

namespace {

// Who fired and who was refused, in order.
struct ShotLog {
    static inline std::vector<Side*> fired, refused;
    static void Fired(Side* s) { fired.push_back(s); }
    static void Refused(Side* s) { refused.push_back(s); }
};

int Haptics() {
    using engine::HapticImpact;
    return engine::Haptics::Count(HapticImpact::Light) +
           engine::Haptics::Count(HapticImpact::Medium) +
           engine::Haptics::Count(HapticImpact::Heavy);
}

class PlayerInputTest : public ArenaSessionTest {
protected:
    void SetUp() override {
        ArenaSessionTest::SetUp();
        if (HasFatalFailure()) return;
        WaitForTapToPlay();
        if (HasFatalFailure()) return;
        StartLevel();
        ShotLog::fired.clear();
        ShotLog::refused.clear();
        DuelEvents::OnShotFired.AddListener(Listener<Side*>::Of(&ShotLog::Fired));
        DuelEvents::OnShotRefused.AddListener(Listener<Side*>::Of(&ShotLog::Refused));
    }
    void TearDown() override {
        DuelEvents::OnShotFired.RemoveListener(Listener<Side*>::Of(&ShotLog::Fired));
        DuelEvents::OnShotRefused.RemoveListener(Listener<Side*>::Of(&ShotLog::Refused));
        ArenaSessionTest::TearDown();
    }
    int PlayerShots() const {
        return static_cast<int>(std::count(ShotLog::fired.begin(), ShotLog::fired.end(), player));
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
        EXPECT_LE(std::abs(aim.x), config.arena.width / 2.0f + 1e-3f) << "side " << side;
        EXPECT_GT(std::abs(aim.x), config.arena.width / 2.0f - 0.5f) << "the drag reached the side";
        engine::Input::PushPointerUp(from);
        Frame();
        for (int i = 0; i < 600 && !player->canShoot; ++i) Frame();
    }
}

// A press while charging is refused once, its drag never aims, its release
// fires nothing even after the cooldown ended, and neither plays a haptic;
// the next press fires again.
TEST_F(PlayerInputTest, PressWhileChargingIsRefusedAndToldWithoutAHaptic) {
    Tap(Middle());
    ASSERT_EQ(PlayerShots(), 1);
    ASSERT_FALSE(player->canShoot);

    int before = Haptics();
    engine::Input::PushPointerDown(Middle());
    Frame();
    EXPECT_EQ(Haptics(), before) << "the refused press";
    ASSERT_EQ(ShotLog::refused.size(), 1u);
    EXPECT_EQ(ShotLog::refused[0], player);
    EXPECT_FALSE(player->hasInput);
    const engine::Vec3 aim = player->trajectory->end->transform().position();
    // Held and dragged until the cooldown is over, and a little longer.
    int after = 0;
    for (int i = 1; i < 600 && after < 10; ++i) {
        engine::Input::PushPointerMove(Middle() + Vec2(0.0f, -3.0f * static_cast<float>(i)));
        Frame();
        after += player->canShoot;
    }
    ASSERT_TRUE(player->canShoot);
    EXPECT_EQ(player->trajectory->end->transform().position(), aim) << "the drag aimed";
    before = Haptics();
    engine::Input::PushPointerUp(Middle());
    Frame();
    EXPECT_EQ(Haptics(), before) << "the refused press's release";
    EXPECT_EQ(PlayerShots(), 1) << "the release fired";
    EXPECT_EQ(ShotLog::refused.size(), 1u) << "one refusal per press, not per frame";

    // A press on a control during the cooldown is the control's, not a
    // refused shot.
    Tap(Middle());
    ASSERT_EQ(PlayerShots(), 2);
    ASSERT_FALSE(player->canShoot);
    engine::Button* debug = ButtonNamed("DebugButton");
    ASSERT_NE(debug, nullptr);
    Tap(*debug);
    EXPECT_EQ(ShotLog::refused.size(), 1u) << "the DEBUG button's press was refused as a shot";
    Tap(*ButtonNamed("Close"));
    for (int i = 0; i < 600 && !player->canShoot; ++i) Frame();
    Tap(Middle());
    EXPECT_EQ(PlayerShots(), 3);
    EXPECT_EQ(ShotLog::refused.size(), 1u);
}

// How far the aim moves per pixel of drag, through the real pointer path, on
// a phone (390 x 844 CSS pixels at a pixel ratio of 2: the page hands the
// game canvas pixels), a 3:4 window and a landscape one: half the screen's
// height carries the aim from the near end of its range to the far end on
// each, and near the base the ring on screen keeps close to the finger.
TEST_F(PlayerInputTest, HalfTheScreensHeightOfDragCarriesTheAimAcrossTheArena) {
    struct Case {
        const char* name;
        glm::ivec2 screen;  // pixels
        float pixelRatio;   // screen pixels per CSS pixel
        float unitsPerCssPixel;
    };
    const Case cases[] = {
        {"phone 390x844 at 2x", {780, 1688}, 2.0f, 0.02839f},
        {"window 768x1024", {768, 1024}, 1.0f, 0.0234f},
        {"window 1280x720", {1280, 720}, 1.0f, 0.03328f},
    };
    const FloatRange& range = ShippedArena().player.zLimits;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Input::SetScreenSize(c.screen);
        Frame();
        const Vec2 screen(c.screen);
        const Vec2 from = screen * Vec2(0.5f, 0.35f);
        engine::Input::PushPointerDown(from);
        Frame();
        ASSERT_TRUE(player->hasInput);
        engine::Transform& aim = player->trajectory->end->transform();
        // Drags in steps as a finger moves, `css` CSS pixels from the press.
        Vec2 at = from;
        auto dragTo = [&](Vec2 css) {
            const Vec2 to = from + css * c.pixelRatio;
            for (int i = 1; i <= 10; ++i) {
                engine::Input::PushPointerMove(at + (to - at) * (i / 10.0f));
                Frame();
            }
            at = to;
        };
        const engine::Vec3 start = aim.position();
        dragTo({10.0f, 10.0f});
        const engine::Vec3 moved = aim.position() - start;
        EXPECT_NEAR(moved.x / 10.0f, c.unitsPerCssPixel, c.unitsPerCssPixel * 0.01f);
        EXPECT_NEAR(moved.z / 10.0f, c.unitsPerCssPixel, c.unitsPerCssPixel * 0.01f);
        const float halfHeight = moved.z / (10.0f * c.pixelRatio) * screen.y / 2.0f;
        EXPECT_NEAR(halfHeight, range.max - range.min, 0.5f);

        // Down past the near end, then a short drag up from it: the ring's
        // way on screen against the finger's.
        dragTo({10.0f, -screen.y / c.pixelRatio});
        ASSERT_NEAR(aim.position().z, range.min, 1e-4f);
        const engine::Vec3 near = engine::Camera::main()->WorldToScreenPoint(aim.position());
        const Vec2 finger = Vec2(0.0f, 5.0f) * c.pixelRatio;
        dragTo({10.0f, -screen.y / c.pixelRatio + 5.0f});
        const engine::Vec3 ring = engine::Camera::main()->WorldToScreenPoint(aim.position());
        const float follows = glm::length(Vec2(ring - near)) / glm::length(finger);
        std::printf("%s: %.4f units per CSS px, half height %.2f units, ring %.2f px per px\n",
                    c.name, moved.z / 10.0f, halfHeight, follows);
        EXPECT_GT(follows, 0.7f);
        EXPECT_LT(follows, 2.0f);

        player->CancelAim();
        engine::Input::PushPointerUp(at);
        Frame();
    }
}

}  // namespace
