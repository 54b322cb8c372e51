/*
 * Checks the aiming arc: its flight data, the sampled line, the limits on the aim point and the
 * turning of the visuals. Most cases build a trajectory, draw it once with ResetTrajectory and
 * then call MoveEndPoint. That call clamps the aim point, turns the visuals by the line still on
 * screen and redraws the line last, so points read before and after a move belong to different
 * arcs. The shot reads the same aim point, which therefore has to be right even when nothing is
 * drawn.
 */
#include "combatants/Trajectory.h"

#include <cmath>

#include <gtest/gtest.h>

#include "stickmen/Utils.h"
#include "support/CombatWorld.h"

using engine::Vec3;

namespace {

class TrajectoryTest : public ::testing::Test {
protected:
    combattest::CombatWorld world;

    // EXPECT_NEAR fails on a coordinate that is not a number, so this also catches NaN.
    static void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-3f) {
        EXPECT_NEAR(a.x, b.x, eps);
        EXPECT_NEAR(a.y, b.y, eps);
        EXPECT_NEAR(a.z, b.z, eps);
    }
    // The line stores its points in the trajectory's local space, while the cases compare in world
    // space.
    static Vec3 WorldPoint(const Trajectory& t, int i) {
        return t.transform().TransformPoint(t.lineRenderer->GetPosition(i));
    }
};

TEST_F(TrajectoryTest, LevelArcIsSymmetricAndEndsOnTheAimPoint) {
    Trajectory* t = world.MakeTrajectory(Vec3(0.0f), Vec3(0.0f, 0.0f, 6.0f));
    t->ResetTrajectory();

    const TrajectoryData data = t->CalculateTrajectoryData();
    const float g = 9.81f;
    // The arc rises 3 and falls 3, and each half takes sqrt(2 * 3 / 9.81) = 0.782 s, so the flight
    // lasts 1.564 s. The launch speed upward is then sqrt(2 * 9.81 * 3) = 7.67 and the speed
    // forward 6 / 1.564 = 3.84.
    const float total = 2.0f * std::sqrt(2.0f * 3.0f / g);
    EXPECT_NEAR(data.timeToTarget, total, 1e-4f);
    ExpectNear(data.initialVelocity, Vec3(0.0f, std::sqrt(2.0f * g * 3.0f), 6.0f / total));
    EXPECT_NEAR(data.speed, 6.0f, 1e-4f);  // distance 6 in 2..10 maps to 8..4

    // 30 equal time steps give 31 points: 0 is the start, 15 the apex and 30 the aim point. Points
    // i and 30 - i lie equally far from the apex in time and so share a height.
    ASSERT_EQ(t->lineRenderer->positionCount(), 31);
    ExpectNear(WorldPoint(*t, 0), Vec3(0.0f));
    ExpectNear(WorldPoint(*t, 30), Vec3(0.0f, 0.0f, 6.0f));
    EXPECT_NEAR(WorldPoint(*t, 15).y, 3.0f, 1e-3f);
    for (int i = 1; i < 15; ++i)
        EXPECT_NEAR(WorldPoint(*t, i).y, WorldPoint(*t, 30 - i).y, 1e-3f) << i;
}

TEST_F(TrajectoryTest, AimAboveTheApexDrawsCoordinatesThatAreNotNumbersAsZero) {
    // The aim at height 5 lies above the apex at 3, so the fall time would be the root of 2 * (3 -
    // 5) / 9.81, a negative number. The start has x = 1, so a zero x cannot be mistaken for the
    // start point.
    Trajectory* t = world.MakeTrajectory(Vec3(1.0f, 0.0f, 0.0f), Vec3(0.0f, 5.0f, 4.0f));
    t->ResetTrajectory();

    EXPECT_TRUE(std::isnan(t->CalculateTrajectoryData().timeToTarget));
    ASSERT_EQ(t->lineRenderer->positionCount(), 31);
    for (int i = 1; i <= 30; ++i) ExpectNear(WorldPoint(*t, i), Vec3(0.0f));
}

TEST_F(TrajectoryTest, MovesAreClampedToTheScreenAndDepthLimitsAndKeepTheHeight) {
    Trajectory* t = world.MakeTrajectory(Vec3(0.0f), Vec3(0.0f, 0.0f, 5.0f));
    t->screenLimits = FloatRange{0.2f, 0.8f};
    t->zPositionLimits = FloatRange{2.0f, 8.0f};
    t->ResetTrajectory();

    // Far beyond any limit, so where the point ends up shows the clamp and not the length of the
    // drag.
    t->MoveEndPoint(engine::Vec2(100.0f, 0.0f));
    const Vec3 right = t->end->transform().position();
    // The limit is a share of the screen and not a world x, so it has to be read back through the
    // camera.
    EXPECT_NEAR(world.camera->WorldToViewportPoint(right).x, 0.8f, 1e-3f);
    EXPECT_NEAR(right.y, 0.0f, 1e-4f);

    t->MoveEndPoint(engine::Vec2(0.0f, 100.0f));
    EXPECT_NEAR(t->end->transform().position().z, 8.0f, 1e-4f);

    t->MoveEndPoint(engine::Vec2(-200.0f, 0.0f));
    const Vec3 farLeft = t->end->transform().position();
    EXPECT_NEAR(world.camera->WorldToViewportPoint(farLeft).x, 0.2f, 1e-3f);
    EXPECT_NEAR(farLeft.y, 0.0f, 1e-4f);

    t->MoveEndPoint(engine::Vec2(0.0f, -100.0f));
    EXPECT_NEAR(t->end->transform().position().z, 2.0f, 1e-4f);
    // The line has to end on the clamped point, not on the one the drag asked for.
    ExpectNear(WorldPoint(*t, 30), t->end->transform().position());
}

TEST_F(TrajectoryTest, FloorWidthBoundsTheAimWhereTheFarScreenIsWiderThanTheFloor) {
    Trajectory* t = world.MakeTrajectory(Vec3(0.0f), Vec3(0.0f, 0.0f, 5.0f));
    // The full screen width is allowed, so that of the two sideways limits only the floor's can
    // stop the move.
    t->screenLimits = FloatRange{0.0f, 1.0f};
    t->zPositionLimits = FloatRange{0.0f, 14.0f};
    t->xPositionLimits = FloatRange{-3.0f, 3.0f};
    t->ResetTrajectory();

    for (float side : {1.0f, -1.0f}) {
        // The second pass starts from the first corner, so it also crosses the whole floor from x
        // = 3 to x = -3.
        t->MoveEndPoint(engine::Vec2(side * 100.0f, 100.0f));
        const Vec3 corner = t->end->transform().position();
        EXPECT_NEAR(corner.x, side * 3.0f, 1e-4f);
        EXPECT_NEAR(corner.z, 14.0f, 1e-4f);
        // Still inside the screen: the floor, not the screen edge, stopped it.
        const float vx = world.camera->WorldToViewportPoint(corner).x;
        EXPECT_GT(vx, 0.0f);
        EXPECT_LT(vx, 1.0f);
    }
}

TEST_F(TrajectoryTest, GroundTrackFollowsTheArcOnTheFloorUnderIt) {
    Trajectory* t = world.MakeTrajectory(Vec3(1.0f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, 6.0f));
    // The start lies off the z axis, so the arc changes in x as well and a track that copied only
    // z would show.
    auto* track = engine::CreateObject("Track", &t->lineRenderer->transform())
                      ->AddComponent<engine::LineRenderer>();
    t->groundRenderer = track;
    t->groundLift = 0.05f;
    t->ResetTrajectory();
    t->MoveEndPoint(engine::Vec2(2.0f, 1.0f));

    ASSERT_EQ(track->positionCount(), t->lineRenderer->positionCount());
    // The lift is added to the height of the aim point, which keeps the track flat while the arc
    // above it rises and falls.
    const float floor = t->end->transform().position().y + 0.05f;
    for (int i = 0; i < track->positionCount(); ++i) {
        const Vec3 arc = WorldPoint(*t, i);
        // The track's points are in the trajectory's space too, although its object hangs below
        // the line renderer.
        const Vec3 under = t->transform().TransformPoint(track->GetPosition(i));
        EXPECT_NEAR(under.x, arc.x, 1e-4f) << i;
        EXPECT_NEAR(under.z, arc.z, 1e-4f) << i;
        EXPECT_NEAR(under.y, floor, 1e-4f) << i;
    }
}

TEST_F(TrajectoryTest, TiltLooksAtPoint27OfTheArcDrawnBeforeTheMove) {
    for (bool isAI : {false, true}) {
        Trajectory* t = world.MakeTrajectory(Vec3(0.0f), Vec3(0.0f, 0.0f, 8.0f), isAI);
        t->ResetTrajectory();
        // Read before the move, because the move redraws the line and the old points are gone
        // afterwards.
        const Vec3 look = WorldPoint(*t, 27);
        const Vec3 other = WorldPoint(*t, 28);
        const Vec3 from = t->visual->transform().position();

        t->MoveEndPoint(engine::Vec2(0.0f, -3.0f));

        // The computer's visual faces the other way, so its tilt is computed with the opposite
        // sign.
        const float s = isAI ? -1.0f : 1.0f;
        const engine::Quat tilt = t->visual->transform().localRotation();
        EXPECT_LT(engine::Angle(tilt, Utils::LookAtX(look, from, s)), 0.01f) << isAI;
        // The neighbouring point must miss by a clear margin, or the check above would accept a
        // wrong index.
        EXPECT_GT(engine::Angle(tilt, Utils::LookAtX(other, from, s)), 0.5f) << isAI;
    }
}

TEST_F(TrajectoryTest, TiltIsKeptWhenTheLookPointIsTooCloseWhileTurnAndLineFollow) {
    Trajectory* t = world.MakeTrajectory(Vec3(0.0f), Vec3(0.0f, 0.0f, 4.0f));
    // Larger than any distance in this scene, so the look point always counts as too close.
    t->minDistanceToLook = 100.0f;
    t->ResetTrajectory();
    // An angle set by hand, so a tilt computed anew would stand out.
    const engine::Quat kept = engine::Euler(10.0f, 0.0f, 0.0f);
    t->visual->transform().SetLocalRotation(kept);

    t->MoveEndPoint(engine::Vec2(3.0f, 0.0f));

    EXPECT_LT(engine::Angle(t->visual->transform().localRotation(), kept), 0.01f);
    const Vec3 aim = t->end->transform().position();
    const engine::Quat facing = Utils::LookAt(aim, t->visual->transform().position(), true);
    EXPECT_LT(engine::Angle(t->visualParent->transform().rotation(), facing), 0.01f);
    ExpectNear(WorldPoint(*t, 30), aim);
}

TEST_F(TrajectoryTest, ZeroDragStillTurnsTheVisualsAndRedrawsFromTheCurrentStart) {
    Trajectory* t = world.MakeTrajectory(Vec3(0.0f), Vec3(0.0f, 0.0f, 8.0f));
    t->ResetTrajectory();
    // Tilt and turn are set wrong on purpose; they can only be right afterwards if a drag of zero
    // computes them again.
    t->visual->transform().SetLocalRotation(engine::Euler(40.0f, 0.0f, 0.0f));
    t->visualParent->transform().SetRotation(engine::Euler(0.0f, 90.0f, 0.0f));
    t->start->transform().SetPosition(Vec3(1.0f, 0.0f, 0.0f));
    // The start has moved but the line is not redrawn yet, so this point still belongs to the arc
    // from the old start.
    const Vec3 look = WorldPoint(*t, 27);
    const Vec3 from = t->visual->transform().position();

    t->MoveEndPoint(engine::Vec2(0.0f, 0.0f));

    const Vec3 aim = t->end->transform().position();
    ExpectNear(aim, Vec3(0.0f, 0.0f, 8.0f));
    EXPECT_LT(
        engine::Angle(t->visualParent->transform().rotation(), Utils::LookAt(aim, from, true)),
        0.01f);
    EXPECT_LT(
        engine::Angle(t->visual->transform().localRotation(), Utils::LookAtX(look, from, 1.0f)),
        0.01f);
    // Redrawn from the moved start: the middle of the arc lies between it and the aim.
    EXPECT_NEAR(WorldPoint(*t, 15).x, 0.5f, 1e-3f);
    ExpectNear(WorldPoint(*t, 30), aim);
}

// Where nothing draws, a move places the aim point exactly as a drawn aim
// does (the shot reads it) and leaves the line and the visuals alone.
TEST_F(TrajectoryTest, UndrawnAimPlacesTheSamePointAndLeavesLineAndVisuals) {
    Trajectory* shown = world.MakeTrajectory(Vec3(0.0f), Vec3(0.0f, 0.0f, 4.0f));
    Trajectory* hidden = world.MakeTrajectory(Vec3(0.0f), Vec3(0.0f, 0.0f, 4.0f));
    shown->ResetTrajectory();
    hidden->ResetTrajectory();
    // Switched off after the reset, so the hidden line holds a full arc that must then stay
    // unchanged.
    hidden->drawn = false;
    const Vec3 line = hidden->lineRenderer->GetPosition(15);
    const engine::Quat turn = hidden->visualParent->transform().rotation();
    const engine::Quat tilt = hidden->visual->transform().localRotation();

    for (Trajectory* t : {shown, hidden}) {
        t->MoveEndPoint(engine::Vec2(2.0f, 3.0f));
        t->MoveEndPoint(engine::Vec2(100.0f, 0.0f));  // clamped
    }
    // Exact equality, because both aims have to take the same steps of arithmetic and not merely
    // land close together.
    EXPECT_EQ(hidden->end->transform().position(), shown->end->transform().position());
    const TrajectoryData a = shown->CalculateTrajectoryData();
    const TrajectoryData b = hidden->CalculateTrajectoryData();
    EXPECT_EQ(a.initialVelocity, b.initialVelocity);
    EXPECT_EQ(a.timeToTarget, b.timeToTarget);
    EXPECT_EQ(hidden->lineRenderer->GetPosition(15), line);
    EXPECT_EQ(hidden->visualParent->transform().rotation(), turn);
    EXPECT_EQ(hidden->visual->transform().localRotation(), tilt);
    // Both lines began as the same arc, so the saved point also serves to show that the drawn one
    // did move.
    EXPECT_NE(shown->lineRenderer->GetPosition(15), line);
    hidden->Disable();
    EXPECT_EQ(hidden->lineRenderer->GetPosition(15), line);
    // Hiding still sends the aim point home, although the line is not redrawn for it.
    ExpectNear(hidden->end->transform().localPosition(), Vec3(0.0f));
}

TEST_F(TrajectoryTest, HidingResetsOnlyWhenShownAndShowingTwiceChangesNothing) {
    Trajectory* t = world.MakeTrajectory(Vec3(0.0f), Vec3(0.0f, 0.0f, 4.0f));
    t->MoveEndPoint(engine::Vec2(1.0f, 1.0f));
    t->Disable();
    EXPECT_FALSE(t->isActive);
    EXPECT_FALSE(t->end->activeSelf());
    EXPECT_FALSE(t->lineRenderer->gameObject().activeSelf());
    ExpectNear(t->end->transform().localPosition(), Vec3(0.0f));

    // A marker set by hand: a second reset would pull it back to zero.
    t->end->transform().SetLocalPosition(Vec3(2.0f, 0.0f, 0.0f));
    t->Disable();
    ExpectNear(t->end->transform().localPosition(), Vec3(2.0f, 0.0f, 0.0f));

    t->Enable();
    EXPECT_TRUE(t->start->activeSelf());
    EXPECT_TRUE(t->indicator->gameObject().activeInHierarchy());
    // The same trick for showing: a second Enable that did its work again would switch the start
    // back on.
    t->start->SetActive(false);
    t->Enable();
    EXPECT_FALSE(t->start->activeSelf());
}

}  // namespace
