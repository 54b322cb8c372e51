/*
 * Checks how an Animator keeps time in the states of its controller, and how StickmanRig turns a
 * state and a time into one matrix per body part. The animator tests advance by hand or through
 * the scene and read normalised time: seconds scaled by the speeds, over the clip's length,
 * counting on past 1 in a loop. Most rig tests need no Animator and ask for a state or pose
 * directly. The last one joins the two, fading the rig's Animator and reading the blended pose
 * back.
 */
#include "engine/render/Animator.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_access.hpp>

#include "engine/render/AnimationSystem.h"
#include "engine/render/StickmanRig.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Scene.h"

using namespace engine;

namespace {

// Each state gives its name, clip, clip length in seconds, whether it loops, and its speed. The
// first one added is the state an animator starts in. Lengths and speeds differ between Idle and
// Run, so using the wrong state's values gives a wrong time.
AnimatorControllerPtr TestController() {
    auto c = std::make_shared<AnimatorController>("Test");
    c->AddState({"Idle", "IdleClip", 2.0f, true, 1.0f});
    c->AddState({"Run", "RunClip", 0.5f, true, 2.0f});
    c->AddState({"Die", "DieClip", 1.0f, false, 1.0f});
    c->AddState({"Die2", "DieClip", 1.0f, false, 1.0f});
    return c;
}

class AnimatorTest : public ::testing::Test {
protected:
    Scene scene;
    // Must stay below scene: members are initialised in the order they are declared, and this one
    // creates its object in the scene. The scene owns the component, so the pointer is not deleted
    // here.
    Animator* animator = scene.CreateObject("A")->AddComponent<Animator>(
        [](Animator& a) { a.SetController(TestController()); });
};

TEST(AnimatorControllerTest, ClipsAreListedOnceInStateOrderAndBadStatesRefused) {
    LogCapture log;
    auto c = std::make_shared<AnimatorController>("C");
    EXPECT_TRUE(c->AddState({"A", "ClipA", 1.5f, true, 1.0f}));
    EXPECT_TRUE(c->AddState({"B", "ClipB", 0.25f, false, 1.0f}));
    // A second state may use a clip already listed; the clip list does not grow.
    EXPECT_TRUE(c->AddState({"C", "ClipA", 1.5f, true, 1.0f}));
    // A name already taken is refused, and so is a clip of zero length, which normalised time
    // could not be divided by. Each refusal logs one error.
    EXPECT_FALSE(c->AddState({"A", "Other", 1.0f, true, 1.0f}));
    EXPECT_FALSE(c->AddState({"Zero", "Zero", 0.0f, true, 1.0f}));
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    ASSERT_EQ(c->clips().size(), 2u);
    EXPECT_EQ(c->clips()[0].name, "ClipA");
    EXPECT_FLOAT_EQ(c->clips()[0].length, 1.5f);
    EXPECT_EQ(c->clips()[1].name, "ClipB");
    EXPECT_EQ(c->clips()[1].id, Animator::StringToHash("ClipB"));
}

TEST_F(AnimatorTest, StartsInTheDefaultStateAndAdvancesWithTheFrame) {
    EXPECT_EQ(animator->currentStateName(), "Idle");
    // Runs half a second in steps of 0.05. Idle lasts 2 s, so that is 0.25 of the clip; one step
    // is 0.025, so the tolerance allows for one step more or less.
    scene.Advance(0.5f, 0.05f);
    EXPECT_NEAR(animator->normalizedTime(), 0.25f, 0.03f);
    ASSERT_NE(scene.GetSystem<AnimationSystem>(), nullptr) << "the first animator adds the system";
}

TEST_F(AnimatorTest, TimeScalesWithAnimatorAndStateSpeed) {
    animator->Play("Run");
    animator->speed = 1.5f;
    animator->Advance(0.1f);
    // 0.1 s x 1.5 x state speed 2 over a 0.5 s clip.
    EXPECT_NEAR(animator->normalizedTime(), 0.6f, 1e-5f);
    // Adds 0.2 x 1.5 x 2 / 0.5 = 1.2 to the 0.6 reached before. Looping does not wrap the value
    // back below 1.
    animator->Advance(0.2f);
    EXPECT_NEAR(animator->normalizedTime(), 1.8f, 1e-5f) << "looping states keep counting";
}

TEST_F(AnimatorTest, PlayKeepsTheTimeOfTheCurrentStateUnlessAsked) {
    animator->Advance(1.0f);
    // Playing the current state without a time changes nothing, so a caller may repeat it without
    // restarting the clip. Giving a time, even 0, does move it.
    animator->Play("Idle");
    EXPECT_NEAR(animator->normalizedTime(), 0.5f, 1e-5f);
    animator->Play("Idle", 0.0f);
    EXPECT_FLOAT_EQ(animator->normalizedTime(), 0.0f);
    // The second argument is normalised: 0.5 starts half way through the clip.
    animator->Play("Die", 0.5f);
    EXPECT_EQ(animator->currentStateName(), "Die");
    EXPECT_FLOAT_EQ(animator->normalizedTime(), 0.5f);
    animator->Play(Animator::StringToHash("Run"));
    EXPECT_EQ(animator->currentStateName(), "Run");
}

TEST_F(AnimatorTest, CrossFadeLastsAFractionOfTheTargetLength) {
    // Gives Idle a time other than zero, so that the fade can be seen to carry it on.
    animator->Advance(0.3f);
    animator->CrossFade("Die", 0.25f);  // 0.25 x 1 s
    EXPECT_EQ(animator->currentStateName(), "Die");
    EXPECT_TRUE(animator->IsInTransition());
    ASSERT_NE(animator->previousState(), nullptr);
    EXPECT_EQ(animator->previousState()->name, "Idle");
    EXPECT_FLOAT_EQ(animator->transitionWeight(), 0.0f);
    // Half of the 0.25 s fade, hence weight 0.5. The previous state's time is in seconds, 0.3 +
    // 0.125 = 0.425; as a fraction of Idle's 2 s it would be 0.2125.
    animator->Advance(0.125f);
    EXPECT_NEAR(animator->transitionWeight(), 0.5f, 1e-5f);
    EXPECT_NEAR(animator->previousStateTime(), 0.425f, 1e-5f)
        << "the faded-out state keeps playing";
    animator->CrossFade("Die", 0.25f);
    EXPECT_NEAR(animator->transitionWeight(), 0.5f, 1e-5f)
        << "fading into the target again is ignored";
    // Brings the total to 0.255 s, just past the 0.25 s fade. Had the repeated CrossFade restarted
    // it, the fade would still be running. Die's time counts from the start of the fade, not from
    // its end.
    animator->Advance(0.13f);
    EXPECT_FALSE(animator->IsInTransition());
    EXPECT_FLOAT_EQ(animator->transitionWeight(), 1.0f);
    EXPECT_NEAR(animator->normalizedTime(), 0.255f, 1e-5f);
}

TEST_F(AnimatorTest, CrossFadeWithoutLengthSwitchesAtOnce) {
    // No time to fade means the switch is complete when the call returns, without an Advance.
    animator->CrossFade("Run", 0.0f);
    EXPECT_EQ(animator->currentStateName(), "Run");
    EXPECT_FALSE(animator->IsInTransition());
}

TEST_F(AnimatorTest, UnknownStatesAreLoggedAndIgnored) {
    LogCapture log;
    animator->Advance(0.4f);
    animator->Play("Fly");
    // Names are case-sensitive, so this is as unknown as "Fly". The number below is taken as a
    // hash that matches no state. Each of the three calls logs one error and leaves Idle at 0.4 /
    // 2 = 0.2.
    animator->CrossFade("idle", 0.1f);
    animator->Play(12345);
    EXPECT_EQ(log.Count(LogLevel::Error), 3);
    EXPECT_TRUE(log.Contains("\"Fly\""));
    EXPECT_EQ(animator->currentStateName(), "Idle");
    EXPECT_NEAR(animator->normalizedTime(), 0.2f, 1e-5f);
}

TEST_F(AnimatorTest, InactiveAnimatorsDoNotAdvance) {
    animator->gameObject().SetActive(false);
    scene.Advance(0.5f, 0.05f);
    EXPECT_FLOAT_EQ(animator->normalizedTime(), 0.0f);
}

TEST(StickmanRigTest, ControllersHoldEveryStateTheGameUses) {
    for (const char* s :
         {"Idle", "Running", "Wobbling", "Electrocut", "Death", "Cheering", "SadIdle"})
        EXPECT_NE(StickmanRig::StickmanController()->FindState(s), nullptr) << s;
    for (const char* s : {"Idle", "Charge", "GetHit", "Death", "Cheering"})
        EXPECT_NE(StickmanRig::CommanderController()->FindState(s), nullptr) << s;
    // Clips shared between states are listed once, so a count of seven means seven different
    // clips.
    EXPECT_EQ(StickmanRig::StickmanController()->clips().size(), 7u);
}

// The fourth column of a glm matrix is its translation, which is where the origin of the unit part
// mesh ends up.
Vec3 HeadCentre(const RigPose& pose) {
    return Vec3(pose[static_cast<int>(RigPart::Head)][3]);
}

// Every part is a rotation and a positive scale of the unit part mesh, and
// each lower limb hangs from a point on the axis of its upper limb (the
// elbow or knee), in poses that turn the body about all three axes.
TEST(StickmanRigTest, PartsAreRotatedScaledAndJoinedAtTheirJoints) {
    struct Case {
        RigKind kind;
        const char* state;
        float seconds;
        float clipLength;
    };
    const Case cases[] = {
        {RigKind::Stickman, "Running", 0.1f, 0.5f},      // twist, swings, knees
        {RigKind::Stickman, "Electrocut", 0.37f, 1.0f},  // roll, head roll, abduction
        {RigKind::Stickman, "Death", 0.3f, 1.0f},        // fall backwards
        {RigKind::Commander, "Charge", 0.4f, 0.6f},      // arm behind the head
    };
    const std::pair<RigPart, RigPart> limbs[] = {
        {RigPart::UpperArmLeft, RigPart::LowerArmLeft},
        {RigPart::UpperArmRight, RigPart::LowerArmRight},
        {RigPart::UpperLegLeft, RigPart::LowerLegLeft},
        {RigPart::UpperLegRight, RigPart::LowerLegRight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        RigPose pose;
        StickmanRig::PoseState(c.kind, c.state, c.seconds, true, c.clipLength, pose);
        for (int p = 0; p < kRigPartCount; ++p) {
            const Mat4& m = pose[static_cast<std::size_t>(p)];
            // A bottom row of 0, 0, 0, 1 means the matrix only moves, turns and scales or shears,
            // with no projection.
            EXPECT_EQ(glm::row(m, 3), Vec4(0, 0, 0, 1)) << "part " << p;
            const Vec3 x(m[0]), y(m[1]), z(m[2]);
            // For columns at right angles, the determinant is the product of their lengths, and
            // negative if the part is mirrored. Comparing the two therefore rules out a flipped
            // part, which the dot products alone would let through. The tolerance grows with the
            // scale.
            const float scale = glm::length(x) * glm::length(y) * glm::length(z);
            EXPECT_NEAR(glm::dot(x, y), 0.0f, 1e-6f) << "part " << p;
            EXPECT_NEAR(glm::dot(y, z), 0.0f, 1e-6f) << "part " << p;
            EXPECT_NEAR(glm::dot(z, x), 0.0f, 1e-6f) << "part " << p;
            EXPECT_NEAR(glm::determinant(Mat4(m)), scale, scale * 1e-4f) << "part " << p;
        }
        for (const auto& [upper, lower] : limbs) {
            const Mat4& u = pose[static_cast<std::size_t>(upper)];
            // The limb's ends are at y = 1 and y = -1 of the unit part, so these are the upper
            // limb's two ends once posed.
            const Vec3 top(u * Vec4(0, 1, 0, 1)), bottom(u * Vec4(0, -1, 0, 1));
            // The top end of the lower limb, which should be the elbow or knee.
            const Vec3 joint(pose[static_cast<std::size_t>(lower)] * Vec4(0, 1, 0, 1));
            const Vec3 axis = glm::normalize(bottom - top);
            // Splits the joint's offset from the top into a distance along the limb and a
            // remainder across it. The distance must lie in the far half without passing the end,
            // and the remainder must be almost zero.
            const float along = glm::dot(joint - top, axis);
            EXPECT_GT(along, 0.5f * glm::length(bottom - top)) << static_cast<int>(lower);
            EXPECT_LT(along, glm::length(bottom - top)) << static_cast<int>(lower);
            EXPECT_LT(glm::length(joint - top - axis * along), 1e-5f) << static_cast<int>(lower);
        }
    }
}

TEST(StickmanRigTest, PosesAreDistinctAndCrossFadesBlendThem) {
    RigPose idle, death, running, running2;
    // After the state come the seconds, the loop flag and the clip length. Death at 1 s of 1 s is
    // its final pose; the two Running times are a quarter and three quarters of the 0.5 s cycle,
    // where the legs have changed places.
    StickmanRig::PoseState(RigKind::Stickman, "Idle", 0.0f, true, 1.6f, idle);
    StickmanRig::PoseState(RigKind::Stickman, "Death", 1.0f, false, 1.0f, death);
    StickmanRig::PoseState(RigKind::Stickman, "Running", 0.125f, true, 0.5f, running);
    StickmanRig::PoseState(RigKind::Stickman, "Running", 0.375f, true, 0.5f, running2);
    EXPECT_GT(HeadCentre(idle).y, 0.8f);
    EXPECT_LT(HeadCentre(idle).y, 1.0f);
    EXPECT_LT(HeadCentre(death).y, 0.3f) << "a dead stickman lies on the ground";
    // Reads the centre of the lower leg, which is enough to tell which leg is in front.
    const auto footZ = [](const RigPose& p, RigPart part) {
        return p[static_cast<int>(part)][3].z;
    };
    EXPECT_GT(footZ(running, RigPart::LowerLegLeft), footZ(running, RigPart::LowerLegRight))
        << "legs swing in opposition";
    EXPECT_LT(footZ(running2, RigPart::LowerLegLeft), footZ(running2, RigPart::LowerLegRight));

    Scene scene;
    StickmanRig* rig = StickmanRig::Setup(*scene.CreateObject("S"), RigKind::Stickman);
    auto* animator = rig->GetComponent<Animator>();
    RigPose blended;
    animator->CrossFade("Death", 1.0f);
    // Has to land inside the fade, which lasts once the length of the rig's Death clip. The
    // margins of 0.05 below ask only for a pose clearly between the two, not for an exact half.
    animator->Advance(0.5f);
    rig->CurrentPose(blended);
    const float y = HeadCentre(blended).y;
    EXPECT_LT(y, HeadCentre(idle).y - 0.05f);
    EXPECT_GT(y, HeadCentre(death).y + 0.05f)
        << "half way through the fade the head is between the poses";
}

}  // namespace
