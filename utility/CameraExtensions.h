#pragma once
// Where a screen point's camera ray meets a plane.
//
// Form: static functions of CameraExtensions taking the camera first.
// `screenPosition` is in screen pixels as engine::Camera::ScreenPointToRay
// takes it.

#include "engine/runtime/Math.h"

namespace engine {
class Camera;
}

class CameraExtensions {
public:
    CameraExtensions() = delete;

    // The world point where the ray through `screenPosition` meets the
    // plane of world z == `z`.
    static engine::Vec3 GetWorldPositionOnPlane(const engine::Camera& camera,
                                                const engine::Vec3& screenPosition, float z);
    // The world point where that ray meets the plane through `inPoint` with
    // normal `inNormal` (normalised here). The side of the camera is not
    // checked: a plane behind the camera gives a point behind it, and a ray
    // parallel to the plane gives the ray's origin.
    static engine::Vec3 GetWorldPositionOnPlane(const engine::Camera& camera,
                                                const engine::Vec3& screenPosition,
                                                const engine::Vec3& inNormal,
                                                const engine::Vec3& inPoint);
};
