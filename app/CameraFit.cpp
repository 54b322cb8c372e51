#include "app/CameraFit.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "engine/runtime/GameObject.h"

namespace {

// Past this a perspective view is useless; points that would need more are
// cut off instead.
constexpr float kWidestView = 150.0f;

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
    // The authored view itself when it suffices, so that a screen it was
    // made for sees exactly that view.
    camera->fieldOfView = fieldOfView;
    const float fit = FittingFieldOfView(*camera, points, margin);
    if (fit > fieldOfView) camera->fieldOfView = std::min(fit, kWidestView);
}
