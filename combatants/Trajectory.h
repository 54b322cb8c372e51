#pragma once
// The aim of a combatant's next shot: a start point and a movable end point,
// the ballistic arc between them that rises maxHeight above the start, the
// line that draws it, and the aiming visuals turned towards it. The Player
// moves the end point by dragging, the AI by a glide; User reads the arc
// when it fires.

#include "core/FloatRange.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Math.h"
#include "engine/runtime/Ref.h"
#include "projectiles/TrajectoryData.h"

class Trajectory : public engine::Component {
public:
    // Whether the aim is shown.
    bool isActive = true;
    // Authored: launch point and aim point (the aim point's parent gives its
    // default place, local origin).
    engine::Ref<engine::GameObject> start;
    engine::Ref<engine::GameObject> end;
    // Authored: turned about the vertical axis to face the aim point.
    engine::Ref<engine::GameObject> visualParent;
    // Authored: tilted towards a point near the end of the arc.
    engine::Ref<engine::GameObject> visual;
    // Authored: marker shown with the arc; tinted by the owning User.
    engine::Ref<engine::SpriteRenderer> indicator;
    // Fraction of the drawn points at which the tilt's look point is taken;
    // values of 1 or more use the last point.
    float lookAtPercentage = 0.9f;
    // Arc segments drawn; the line holds resolution + 1 points.
    int resolution = 30;
    // Apex height above the start point, world units.
    float maxHeight = 3.0f;
    // Minimum horizontal distance from `visual` to the look point for the
    // tilt to be updated.
    float minDistanceToLook = 3.0f;
    // Reverses the tilt direction (the computer's aim).
    bool isAI = false;
    // Authored: world z limits of the aim point, and limits of its
    // horizontal viewport coordinate.
    FloatRange zPositionLimits;
    FloatRange screenLimits;
    // World x limits of the aim point: the playable floor's width. The
    // viewport limits alone let the aim reach past the floor's sides at the
    // far end, where the perspective makes the screen wider than the arena.
    FloatRange xPositionLimits{{-1e6f, 1e6f}};
    // Authored: draws the arc in this object's local space.
    engine::Ref<engine::LineRenderer> lineRenderer;
    // Authored, optional: the arc's track on the floor (each point dropped
    // to the aim point's height plus `groundLift`), drawn in the same local
    // space. Seen from behind the base the arc alone reads as an upright
    // line; above its track it reads as a curve.
    engine::Ref<engine::LineRenderer> groundRenderer;
    float groundLift = 0.04f;
    // False where nothing draws the aim (a headless run): moving the aim then
    // only places the aim point, which the shot reads; the line points, the
    // cannon's turn and the barrel's tilt are left as they were.
    bool drawn = true;
    // The scene's main camera, looked up in Awake.
    engine::Ref<engine::Camera> mainCamera;

    // The arc from start to end for the current positions and gravity. When
    // the end lies above the apex or gravity is not downwards the values are
    // not numbers; users of the arc treat such coordinates as 0.
    TrajectoryData CalculateTrajectoryData() const;
    // Moves the aim point by (drag.x, 0, drag.y) in world units, then as the
    // position form.
    void MoveEndPoint(const engine::Vec2& drag);
    // Places the aim point at `targetPosition` within the screen and depth
    // limits (height kept), turns the visuals, redraws the line.
    void MoveEndPoint(const engine::Vec3& targetPosition);
    // The aim point back to its parent's origin, line redrawn.
    void ResetTrajectory();
    // Shows the aim (start, end, line, indicator); nothing when shown.
    void Enable();
    // Hides the aim and resets it; nothing when already hidden.
    void Disable();

    void Awake() override;

private:
    void DrawPath();
    static void SetObjectActive(engine::GameObject* go, bool active);
};
