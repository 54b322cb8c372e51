#pragma once
// Keeps a set of world points on screen: widens its camera's vertical field
// of view just enough that every point lies inside the screen, `margin` in
// from each edge, and never narrows it below the authored `fieldOfView`. A
// screen on which the authored view already holds them all keeps that view
// unchanged, to the bit. The fit runs when the component is created and
// again in the first Update after the screen size changes (a resized window,
// a turned phone). The camera's position and direction are left alone.

#include <vector>

#include "engine/runtime/Component.h"
#include "engine/runtime/Math.h"
#include "engine/runtime/Ref.h"

namespace engine {
class Camera;
}

class CameraFit : public engine::Component {
public:
    // Authored: the narrowest vertical field of view, degrees.
    float fieldOfView = 60.0f;
    // Fraction of the half width and half height kept clear at each edge,
    // 0 .. 0.5.
    float margin = 0.03f;
    // World points to keep on screen (the arena's corners, say).
    std::vector<engine::Vec3> points;
    // The camera on the same object, found when the component is created.
    engine::Ref<engine::Camera> camera;

    void Awake() override;
    void Update() override;

    // The vertical field of view (degrees) at which every point lies inside
    // the camera's screen with `margin` to spare, at the camera's present
    // pose and aspect; 0 when no point lies in front of the camera.
    static float FittingFieldOfView(const engine::Camera& camera,
                                    const std::vector<engine::Vec3>& points, float margin);

private:
    void Fit();
    glm::ivec2 screen_{0, 0};  // the screen size of the last fit
};
