#pragma once
// The procedural stick figure. A rig on an object with an Animator and a
// SkinnedMeshRenderer draws a humanoid (head, torso, two-segment arms and
// legs) posed from the animator's state and time, blending the two poses
// during a cross-fade. Its colours are the renderer's (material and
// property block). All stickmen of a frame are drawn with instanced calls:
// the limbs of every rig, then the heads, per detail level in use.
//
// Stickman states: "Idle", "Running", "Wobbling", "Electrocut", "Death",
// "Cheering", "SadIdle". Commander states: "Idle", "Charge", "GetHit",
// "Death", "Cheering". An unknown state poses as "Idle".
//
// The object's origin is between the feet; a stickman stands 1 unit tall, a
// commander 1.8, facing +Z.

#include <array>
#include <memory>
#include <string_view>

#include "engine/render/AnimatorController.h"
#include "engine/render/Color.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/Math.h"

namespace engine {

class Animator;
class GameObject;
struct RigFigure;
struct RigInstance;
class SkinnedMeshRenderer;

enum class RigKind { Stickman, Commander };

enum class RigPart {
    Head,
    Torso,
    UpperArmLeft,
    LowerArmLeft,
    UpperArmRight,
    LowerArmRight,
    UpperLegLeft,
    LowerLegLeft,
    UpperLegRight,
    LowerLegRight,
};
constexpr int kRigPartCount = 10;

// A part's placement relative to the rig's object: the part mesh (unit
// sphere for the head, unit capsule along Y for the rest) is scaled, rotated
// and moved by this matrix.
using RigPose = std::array<Mat4, kRigPartCount>;

// How finely a rig's part meshes are tessellated. Low is for figures so
// small on screen that the facets of Full are not seen.
enum class RigDetail { Full, Low };
constexpr int kRigDetailCount = 2;

class StickmanRig final : public Component {
public:
    RigKind kind = RigKind::Stickman;

    // The controller of each kind with its states and clip lengths.
    static AnimatorControllerPtr StickmanController();
    static AnimatorControllerPtr CommanderController();
    static AnimatorControllerPtr ControllerFor(RigKind kind);

    // Adds an Animator (with the kind's controller), a SkinnedMeshRenderer
    // and a StickmanRig to `go`; returns the rig.
    static StickmanRig* Setup(GameObject& go, RigKind kind);

    // The pose of a state at `seconds` into it (looping or holding as the
    // state does).
    static void PoseState(RigKind kind, std::string_view state, float seconds, bool loop,
                          float clipLength, RigPose& out);
    // The pose the animator shows now (blended during a cross-fade).
    static void PoseAnimator(RigKind kind, const Animator* animator, RigPose& out);
    // The Full detail part meshes: a low-poly unit sphere (the head) and a
    // low-poly unit capsule (torso and limbs).
    static const std::shared_ptr<const class Mesh>& HeadMesh();
    static const std::shared_ptr<const class Mesh>& LimbMesh();
    // The part meshes of a detail level; Full gives HeadMesh and LimbMesh.
    static const std::shared_ptr<const class Mesh>& HeadMesh(RigDetail detail);
    static const std::shared_ptr<const class Mesh>& LimbMesh(RigDetail detail);
    // The nine limbs in one mesh for RenderDevice::DrawRigFigures: copies
    // of LimbMesh(detail) whose vertices carry their limb in uv.x, limb k
    // being part k + 1 (the parts after the head).
    static const std::shared_ptr<const class Mesh>& FigureMesh(RigDetail detail);
    // Rigs shorter than this many pixels on screen are drawn with Low detail.
    static constexpr float kLowDetailBelowPixels = 30.0f;
    // The detail for a rig of `kind` on an object with `localToWorld`, seen
    // through `viewProjection` into a viewport `viewportHeight` pixels tall.
    static RigDetail DetailFor(RigKind kind, const Mat4& localToWorld, const Mat4& viewProjection,
                               float viewportHeight);
    static bool IsHead(int part) { return part == static_cast<int>(RigPart::Head); }
    // Packs a posed rig placed at `world` for the instanced rig draws: the
    // nine limbs with the colours into `body`, the head into `head`.
    static void PackFigure(const RigPose& pose, const Mat4& world, const Color& color,
                           const Color& emission, RigFigure& body, RigInstance& head);

    // The current pose of this rig (its animator's, or "Idle" without one).
    void CurrentPose(RigPose& out) const;
};

}  // namespace engine
