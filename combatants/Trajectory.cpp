/*
 * Works out the ballistic arc from a start object to a movable end object, and keeps the drawn
 * line, its floor track and the aiming visuals in step with it. A move is clamped first, then
 * stored in the end object's transform, which is the only record of the aim; the visuals and lines
 * are derived from it. Hiding the aim also resets it, so a shot has to read the arc before
 * Disable, as Player does by calling SendBall first.
 */
#include "combatants/Trajectory.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Physics.h"
#include "flow/SharedVariables.h"
#include "stickmen/Utils.h"
#include "utility/Vector3Extensions.h"

using engine::Vec3;

namespace {
const Vec3 kUp{0.0f, 1.0f, 0.0f};
}

void Trajectory::Awake() {
    if (!mainCamera) mainCamera = engine::Camera::main();
}

TrajectoryData Trajectory::CalculateTrajectoryData() const {
    const Vec3 s = start->transform().position();
    const Vec3 e = end->transform().position();
    const float g = engine::Physics::gravity().y;
    const float h = maxHeight;
    const float dy = e.y - s.y;
    const Vec3 horizontal{e.x - s.x, 0.0f, e.z - s.z};

    // Rise and fall are timed separately because the end may lie at another height than the start.
    // With g = -9.81, h = 3 and dy = 0 both take about 0.78 s, so the total is about 1.56 s and
    // vUp about 7.67.
    const float tUp = std::sqrt(-2.0f * h / g);
    const float tDown = std::sqrt(2.0f * (dy - h) / g);
    const float total = tUp + tDown;
    const float vUp = std::sqrt(-2.0f * g * h);
    const float signG = g >= 0.0f ? 1.0f : -1.0f;
    const Vec3 velocity = horizontal / total - kUp * vUp * signG;
    const float speed = SharedVariables::Instance().GetSpeed(engine::Magnitude(horizontal));
    return TrajectoryData(velocity, total, speed);
}

void Trajectory::DrawPath() {
    if (!lineRenderer || !drawn) return;
    const TrajectoryData data = CalculateTrajectoryData();
    const Vec3 origin = start->transform().position();
    const float g = engine::Physics::gravity().y;
    const engine::Transform& self = transform();

    // Written in place into the renderers' point lists, which keep their
    // size from one aim move to the next: redrawing allocates nothing.
    const int count = std::max(resolution, 0) + 1;
    engine::LineRenderer& arc = *lineRenderer;
    arc.SetPositionCount(count);
    // Point 0 is this object's own origin, not the start's position, so the two must coincide for
    // the line to begin at the launch point.
    arc.SetPosition(0, Vec3(0.0f));
    for (int i = 1; i < count; ++i) {
        const float t =
            data.timeToTarget * (static_cast<float>(i) / static_cast<float>(resolution));
        const Vec3 p = origin + data.initialVelocity * t + kUp * (0.5f * g * t * t);
        arc.SetPosition(i, self.InverseTransformPoint(Vector3Extensions::GetNaNSafeVector3(p)));
    }
    if (groundRenderer) {
        const float floor = end->transform().position().y + groundLift;
        engine::LineRenderer& track = *groundRenderer;
        track.SetPositionCount(count);
        for (int i = 0; i < count; ++i) {
            Vec3 w = self.TransformPoint(arc.GetPosition(i));
            w.y = floor;
            track.SetPosition(i, self.InverseTransformPoint(w));
        }
    }
}

void Trajectory::MoveEndPoint(const engine::Vec2& drag) {
    MoveEndPoint(end->transform().position() + Vec3(drag.x, 0.0f, drag.y));
}

void Trajectory::MoveEndPoint(const Vec3& targetPosition) {
    Vec3 w = targetPosition;
    if (mainCamera) {
        // Only x changes; the depth in v.z is kept so that the point can be converted back to the
        // world.
        Vec3 v = mainCamera->WorldToViewportPoint(targetPosition);
        v.x = screenLimits.Clamp(v.x);
        w = mainCamera->ViewportToWorldPoint(v);
    }
    w.y = targetPosition.y;
    // The world limits come after the screen limit, so they win where the two disagree.
    w.x = xPositionLimits.Clamp(w.x);
    w.z = zPositionLimits.Clamp(w.z);
    end->transform().SetPosition(w);
    if (!drawn) return;

    if (visualParent && visual)
        visualParent->transform().SetRotation(
            Utils::LookAt(end->transform().position(), visual->transform().position(), true));

    // The look point comes from the arc drawn before this move.
    if (visual && lineRenderer && lineRenderer->positionCount() > 0) {
        const int n = lineRenderer->positionCount();
        // With 31 points and 0.9 this gives 27.9, cut to index 27; a fraction of 1 gives 31,
        // lowered to 30.
        int k = static_cast<int>(lookAtPercentage * static_cast<float>(n));
        if (k >= n) k = n - 1;
        if (k < 0) k = 0;
        const Vec3 p = transform().TransformPoint(lineRenderer->GetPosition(k));
        const Vec3 from = visual->transform().position();
        const float dx = p.x - from.x;
        const float dz = p.z - from.z;
        // Squared distances avoid a root: at the default 3, offsets of 2 and 2 give 8 < 9, and the
        // tilt stays as it was.
        if (dx * dx + dz * dz >= minDistanceToLook * minDistanceToLook)
            visual->transform().SetLocalRotation(Utils::LookAtX(p, from, isAI ? -1.0f : 1.0f));
    }

    DrawPath();
}

void Trajectory::ResetTrajectory() {
    end->transform().SetLocalPosition(Vec3(0.0f));
    DrawPath();
}

void Trajectory::SetObjectActive(engine::GameObject* go, bool active) {
    if (go) go->SetActive(active);
}

void Trajectory::Enable() {
    // The flag starts true, so Enable does nothing until Disable has run once.
    if (isActive) return;
    isActive = true;
    SetObjectActive(start.get(), true);
    SetObjectActive(end.get(), true);
    SetObjectActive(lineRenderer ? &lineRenderer->gameObject() : nullptr, true);
    SetObjectActive(indicator ? &indicator->gameObject() : nullptr, true);
}

void Trajectory::Disable() {
    if (!isActive) return;
    isActive = false;
    SetObjectActive(start.get(), false);
    SetObjectActive(end.get(), false);
    SetObjectActive(lineRenderer ? &lineRenderer->gameObject() : nullptr, false);
    SetObjectActive(indicator ? &indicator->gameObject() : nullptr, false);
    ResetTrajectory();
}
