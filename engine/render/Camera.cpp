/*
 * Converts between world, viewport and screen space and picks the camera in use. The screen
 * functions go through the viewport ones, and each pair of conversions relies on the same
 * half-angle tangent and aspect, so a change in one direction needs its mirror in the other. Awake
 * enters a camera in a list shared by all scenes, which main() filters.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/platform/Input.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"

namespace engine {

namespace {

// Every camera that woke; main() scans these few instead of the scene.
std::vector<Ref<Camera>>& cameras() {
    static std::vector<Ref<Camera>> list;
    return list;
}

// The camera's rigid pose (scale ignored, as a view has none).
Mat4 CameraToWorld(const Transform& t) {
    return TRS(t.position(), t.rotation(), Vec3(1.0f));
}

}  // namespace

void Camera::Awake() {
    auto& list = cameras();
    // Refs that have become empty are dropped here so they do not pile up as cameras come and go.
    std::erase_if(list, [](const Ref<Camera>& c) { return !c; });
    list.emplace_back(this);
}

Camera* Camera::main() {
    Scene* scene = Scene::CurrentOrNull();
    if (!scene) return nullptr;
    Camera* fallback = nullptr;
    for (const Ref<Camera>& ref : cameras()) {
        Camera* c = ref.get();
        // The list spans scenes, so cameras of other scenes are skipped. Among equals the one that
        // woke first wins.
        if (!c || &c->gameObject().scene() != scene || !c->isActiveAndEnabled()) continue;
        if (c->gameObject().CompareTag("MainCamera")) return c;
        if (!fallback) fallback = c;
    }
    return fallback;
}

int Camera::pixelWidth() const {
    // At least 1, since aspect() and ScreenToViewportPoint divide by the size.
    return std::max(1, Input::screenSize().x);
}
int Camera::pixelHeight() const {
    return std::max(1, Input::screenSize().y);
}

float Camera::aspect() const {
    if (aspect_ > 0.0f) return aspect_;
    return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}

Mat4 Camera::worldToCameraMatrix() const {
    return glm::inverse(CameraToWorld(transform()));
}

Mat4 Camera::projectionMatrix() const {
    // GL's projection looks down -Z; the z flip turns the camera's +Z
    // forward into that.
    const Mat4 flip = glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f));
    // The flip stands on the right so it acts first: a point at camera z = 5 becomes -5, which
    // this projection treats as in front.
    return glm::perspectiveRH_NO(fieldOfView * kDeg2Rad, aspect(), nearClipPlane, farClipPlane) *
           flip;
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
    const Vec4 c = worldToCameraMatrix() * Vec4(world, 1.0f);
    const float tanHalf = std::tan(fieldOfView * kDeg2Rad * 0.5f);
    // Points on the camera plane have no projection; keep the division
    // finite so callers get large values instead of NaN.
    float depth = c.z;
    if (std::abs(depth) < 1e-6f) depth = depth < 0.0f ? -1e-6f : 1e-6f;
    // Dividing by the half extent of the view at this depth gives -1..1 across the screen. With a
    // 60 degree field of view tanHalf is about 0.577, so at depth 10 a point 5.77 above the axis
    // gets ny = 1 and viewport y = 1.
    const float nx = c.x / (depth * tanHalf * aspect());
    const float ny = c.y / (depth * tanHalf);
    // Returns the unadjusted z, so a negative value tells callers the point is behind the camera;
    // x and y are then mirrored.
    return Vec3(nx * 0.5f + 0.5f, ny * 0.5f + 0.5f, c.z);
}

Vec3 Camera::ViewportToWorldPoint(const Vec3& viewport) const {
    const float tanHalf = std::tan(fieldOfView * kDeg2Rad * 0.5f);
    const float d = viewport.z;
    // Reverses WorldToViewportPoint: 0..1 goes back to -1..1 and is scaled by the half extent at
    // distance d. At d = 0 every viewport point lands on the camera's position.
    const Vec4 c((viewport.x * 2.0f - 1.0f) * d * tanHalf * aspect(),
                 (viewport.y * 2.0f - 1.0f) * d * tanHalf, d, 1.0f);
    return Vec3(CameraToWorld(transform()) * c);
}

Vec3 Camera::ScreenToViewportPoint(const Vec3& screen) const {
    return Vec3(screen.x / static_cast<float>(pixelWidth()),
                screen.y / static_cast<float>(pixelHeight()), screen.z);
}

Vec3 Camera::ViewportToScreenPoint(const Vec3& viewport) const {
    return Vec3(viewport.x * static_cast<float>(pixelWidth()),
                viewport.y * static_cast<float>(pixelHeight()), viewport.z);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const Vec3& viewport) const {
    const Vec3 origin = transform().position();
    // Any positive depth gives the same direction; 0 would give a zero vector to normalize.
    const Vec3 through = ViewportToWorldPoint(Vec3(viewport.x, viewport.y, 1.0f));
    return Ray{origin, Normalize(through - origin)};
}

Ray Camera::ScreenPointToRay(const Vec3& screen) const {
    return ViewportPointToRay(ScreenToViewportPoint(screen));
}

}  // namespace engine
