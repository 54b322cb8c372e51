#pragma once
// Frames the arena on every screen shape. On the shape the authored view is
// made for (`referenceAspect`, width / height) and on every wider one the
// camera stands where it is authored, to the bit. On narrower screens it
// turns towards the tall view: it looks down more steeply, narrows its field
// of view and comes to the distance at which a set of world points (the
// floor's corners and the bases) just fills the screen's width, centred in
// the height the HUD leaves free. The tall view is reached at `tall.aspect`
// (a 9:19.5 phone) and kept on narrower screens; in between, the pitch, the
// field of view and the position move from the authored view towards the
// fitted one by how far the shape has gone from the reference to the tall
// one. Last, on any shape, the vertical field of view widens just enough
// that every point lies inside the screen, `margin` in from each edge.
//
// The fit runs when the component is created and again in the first Update
// after the screen size changes (a resized window, a turned phone).

#include <vector>

#include "engine/runtime/Component.h"
#include "engine/runtime/Math.h"
#include "engine/runtime/Ref.h"

namespace engine {
class Camera;
}

// The authored view of a tall phone.
struct TallFraming {
    // Width / height of the shape the tall view is made for; at it and on
    // narrower screens the view is the tall one.
    float aspect = 0.4615f;
    // Degrees below the horizon the camera looks, 0 .. 89.
    float pitch = 78.0f;
    // Vertical field of view, degrees.
    float fieldOfView = 20.0f;
    // Fractions of the screen's height kept free of the points at the top
    // and at the bottom (where the health bars and buttons are).
    float clearTop = 0.06f;
    float clearBottom = 0.04f;
};

// A camera's placement: position, rotation and vertical field of view.
struct CameraPose {
    engine::Vec3 position{0.0f};
    engine::Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float fieldOfView = 60.0f;
};

class CameraFit : public engine::Component {
public:
    // Authored: the view of the reference shape.
    engine::Vec3 position{0.0f, 15.0f, -15.0f};
    engine::Vec3 lookAt{0.0f};
    float fieldOfView = 60.0f;  // vertical, degrees; the narrowest used there
    float referenceAspect = 0.75f;
    TallFraming tall;
    // Fraction of the half width and half height kept clear at each edge,
    // 0 .. 0.5.
    float margin = 0.03f;
    // World points to keep on screen (the arena's corners, say).
    std::vector<engine::Vec3> points;
    // The camera on the same object, found when the component is created.
    engine::Ref<engine::Camera> camera;

    void Awake() override;
    void Update() override;

    // The pose for a screen of `aspect` (width / height), before the last
    // widening of the field of view.
    CameraPose PoseFor(float aspect) const;

    // The vertical field of view (degrees) at which every point lies inside
    // the camera's screen with `margin` to spare, at the camera's present
    // pose and aspect; 0 when no point lies in front of the camera.
    static float FittingFieldOfView(const engine::Camera& camera,
                                    const std::vector<engine::Vec3>& points, float margin);

    // The position from which a camera turned by `rotation`, with the
    // vertical field of view `fieldOfView` on a screen of `aspect`, sees
    // every point as large as it can: the points span the width with
    // `margin` to spare or the height left between `clearTop` and
    // `clearBottom` (fractions of the screen's height) with `margin` more,
    // and lie centred in the room that is left over. `fallback` when no
    // position fits them (no room is left, or no point).
    static engine::Vec3 TightPosition(const engine::Quat& rotation, float fieldOfView, float aspect,
                                      const std::vector<engine::Vec3>& points, float margin,
                                      float clearTop, float clearBottom,
                                      const engine::Vec3& fallback);

private:
    void Fit();
    glm::ivec2 screen_{0, 0};  // the screen size of the last fit
};
