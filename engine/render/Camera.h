#pragma once
// A perspective camera. It looks down its object's +Z with +Y up (the
// engine is left-handed: +X right). Conversions:
//   viewport: (0, 0) bottom left, (1, 1) top right of the screen; z is the
//             distance in front of the camera along its forward axis
//   screen:   pixels, (0, 0) bottom left, (pixelWidth, pixelHeight) top
//             right; z as for the viewport
// The aspect ratio follows the screen size (Input::screenSize()) unless set.

#include "engine/render/Color.h"
#include "engine/render/Ray.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/Math.h"

namespace engine {

class Camera : public Component {
public:
    // Vertical field of view in degrees.
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Color backgroundColor{0.55f, 0.75f, 0.95f, 1.0f};

    // Width / height: the set aspect, or the screen's when none is set.
    float aspect() const;
    // Fixes the aspect; a value <= 0 goes back to following the screen.
    void SetAspect(float aspect) { aspect_ = aspect; }
    // Screen size in pixels (Input::screenSize(), at least 1 x 1).
    int pixelWidth() const;
    int pixelHeight() const;

    Vec3 WorldToViewportPoint(const Vec3& world) const;
    Vec3 ViewportToWorldPoint(const Vec3& viewport) const;
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;
    Vec3 ScreenToViewportPoint(const Vec3& screen) const;
    Vec3 ViewportToScreenPoint(const Vec3& viewport) const;
    // Ray from the camera's position through a screen point (z ignored);
    // direction of unit length.
    Ray ScreenPointToRay(const Vec3& screen) const;
    Ray ViewportPointToRay(const Vec3& viewport) const;

    // Camera-space view matrix (camera looks down +Z, so this maps the
    // camera's forward onto +Z) and the GL clip-space projection (which
    // flips z to GL's convention). viewProjection = projection * view.
    Mat4 worldToCameraMatrix() const;
    Mat4 projectionMatrix() const;
    Mat4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

    // The first enabled camera on an active object tagged "MainCamera" in
    // the current scene, else the first enabled camera on an active object;
    // nullptr when there is none or no current scene.
    static Camera* main();

    void Awake() override;

private:
    float aspect_ = 0.0f;
};

}  // namespace engine
