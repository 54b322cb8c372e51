#include "app/arena/CameraFit.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "engine/runtime/GameObject.h"

namespace {

// Past this a perspective view is useless; points that would need more are
// cut off instead.
constexpr float kWidestView = 150.0f;

// The room of one screen axis at one camera depth: the interval of camera
// offsets along that axis that keep every point inside.
struct Room {
    float low = -INFINITY, high = INFINITY;
    bool fits() const { return low <= high; }
    float middle() const { return 0.5f * (low + high); }
};

}  // namespace

float CameraFit::FittingFieldOfView(const engine::Camera& camera,
                                    const std::vector<engine::Vec3>& points, float margin) {
    const engine::Mat4 view = camera.worldToCameraMatrix();
    const float aspect = camera.aspect();
    const float room = 1.0f - std::clamp(margin, 0.0f, 0.5f);
    // The tangent of the half angle each point needs, vertically and (through
    // the aspect) horizontally; the view looks down +z.
    float needed = 0.0f;
    for (const engine::Vec3& p : points) {
        const engine::Vec4 c = view * engine::Vec4(p, 1.0f);
        if (c.z <= camera.nearClipPlane) continue;
        needed = std::max({needed, std::abs(c.y) / c.z, std::abs(c.x) / (c.z * aspect)});
    }
    if (needed <= 0.0f) return 0.0f;
    return 2.0f * std::atan(needed / room) * engine::kRad2Deg;
}

engine::Vec3 CameraFit::TightPosition(const engine::Quat& rotation, float fieldOfView, float aspect,
                                      const std::vector<engine::Vec3>& points, float margin,
                                      float clearTop, float clearBottom,
                                      const engine::Vec3& fallback) {
    if (points.empty()) return fallback;
    const engine::Vec3 right = rotation * engine::Vec3(1, 0, 0);
    const engine::Vec3 up = rotation * engine::Vec3(0, 1, 0);
    const engine::Vec3 forward = rotation * engine::Vec3(0, 0, 1);
    const float m = std::clamp(margin, 0.0f, 0.5f);
    const float tanY = std::tan(0.5f * fieldOfView * engine::kDeg2Rad);
    // Half tangents of the room: across, and above and below the view axis.
    const float across = tanY * aspect * (1.0f - m);
    const float above = tanY * (1.0f - 2.0f * clearTop - m);
    const float below = tanY * (1.0f - 2.0f * clearBottom - m);
    if (!(across > 0.0f) || !(above + below > 0.0f)) return fallback;

    // In the camera's own axes a point p sits at (right.p - x, up.p - y,
    // forward.p - z) from a camera at x, y, z. For a given z each point
    // bounds x and y on both sides, and moving back only widens the bounds:
    // so the nearest z at which both axes have room is found by halving.
    float nearest = INFINITY;
    for (const engine::Vec3& p : points) nearest = std::min(nearest, glm::dot(forward, p));
    auto rooms = [&](float z, Room& x, Room& y) {
        x = {};
        y = {};
        for (const engine::Vec3& p : points) {
            const float depth = glm::dot(forward, p) - z;
            const float side = glm::dot(right, p), height = glm::dot(up, p);
            x.low = std::max(x.low, side - across * depth);
            x.high = std::min(x.high, side + across * depth);
            y.low = std::max(y.low, height - above * depth);
            y.high = std::min(y.high, height + below * depth);
        }
        return x.fits() && y.fits();
    };
    Room x, y;
    float fits = nearest - 1.0f, fails = nearest;
    for (int i = 0; !rooms(fits, x, y); ++i) {
        if (i == 40) return fallback;
        fails = fits;
        fits = nearest - 2.0f * (nearest - fits);
    }
    for (int i = 0; i < 48; ++i) {
        const float mid = 0.5f * (fits + fails);
        if (mid == fits || mid == fails) break;
        if (rooms(mid, x, y))
            fits = mid;
        else
            fails = mid;
    }
    rooms(fits, x, y);
    return right * x.middle() + up * y.middle() + forward * fits;
}

CameraPose CameraFit::PoseFor(float aspect) const {
    const CameraPose authored{position, engine::LookRotation(lookAt - position), fieldOfView};
    // The reference shape and every wider one keep the authored view.
    if (!(aspect < referenceAspect) || !(tall.aspect < referenceAspect)) return authored;
    const float t = engine::Clamp01((referenceAspect - aspect) / (referenceAspect - tall.aspect));

    const engine::Vec3 forward = engine::Normalize(lookAt - position);
    engine::Vec3 heading = engine::Normalize(engine::Vec3(forward.x, 0.0f, forward.z));
    if (heading == engine::Vec3(0.0f)) heading = engine::Vec3(0, 0, 1);
    const float authoredPitch = std::asin(std::clamp(-forward.y, -1.0f, 1.0f)) * engine::kRad2Deg;
    const float pitch = engine::Lerp(authoredPitch, tall.pitch, t) * engine::kDeg2Rad;
    CameraPose pose;
    pose.rotation =
        engine::LookRotation(heading * std::cos(pitch) - engine::Vec3(0, std::sin(pitch), 0));
    pose.fieldOfView = engine::Lerp(fieldOfView, tall.fieldOfView, t);
    const engine::Vec3 fitted = TightPosition(pose.rotation, pose.fieldOfView, aspect, points,
                                              margin, tall.clearTop, tall.clearBottom, position);
    // On the way from the authored view to the fitted one, the point on the
    // view's axis at the depth of the points' middle moves in a straight
    // line and the height of the view there changes evenly, so the arena
    // stays near the middle of the screen and grows steadily. (Moving the
    // camera itself in a straight line would swing it off: the two views
    // stand at different pitches and distances.)
    engine::Vec3 middle(0.0f);
    for (const engine::Vec3& p : points) middle += p;
    if (!points.empty()) middle /= static_cast<float>(points.size());
    const engine::Vec3 forwardAt = pose.rotation * engine::Vec3(0, 0, 1);
    const float depthFrom = glm::dot(middle - position, forward);
    const float depthTo = glm::dot(middle - fitted, forwardAt);
    if (!(depthFrom > 0.0f) || !(depthTo > 0.0f)) {
        pose.position = fitted;
        return pose;
    }
    const engine::Vec3 centre =
        engine::Lerp(position + forward * depthFrom, fitted + forwardAt * depthTo, t);
    const float halfHeight =
        engine::Lerp(depthFrom * std::tan(0.5f * fieldOfView * engine::kDeg2Rad),
                     depthTo * std::tan(0.5f * pose.fieldOfView * engine::kDeg2Rad), t);
    pose.position =
        centre - forwardAt * (halfHeight / std::tan(0.5f * pose.fieldOfView * engine::kDeg2Rad));
    return pose;
}

void CameraFit::Awake() {
    camera = GetComponent<engine::Camera>();
    Fit();
}

void CameraFit::Update() {
    if (engine::Input::screenSize() != screen_) Fit();
}

void CameraFit::Fit() {
    screen_ = engine::Input::screenSize();
    if (!camera) return;
    const CameraPose pose = PoseFor(camera->aspect());
    engine::Transform& t = camera->transform();
    t.SetPosition(pose.position);
    t.SetRotation(pose.rotation);
    camera->fieldOfView = pose.fieldOfView;
    const float fit = FittingFieldOfView(*camera, points, margin);
    if (fit > pose.fieldOfView) camera->fieldOfView = std::min(fit, kWidestView);
}
