/*
 * Finds where the camera ray through a screen point meets a plane, by solving for the distance
 * along the ray.
 */
#include "utility/CameraExtensions.h"

#include "engine/render/Camera.h"

engine::Vec3 CameraExtensions::GetWorldPositionOnPlane(const engine::Camera& camera,
                                                       const engine::Vec3& screenPosition,
                                                       float z) {
    return GetWorldPositionOnPlane(camera, screenPosition, engine::Vec3(0.0f, 0.0f, 1.0f),
                                   engine::Vec3(0.0f, 0.0f, z));
}

engine::Vec3 CameraExtensions::GetWorldPositionOnPlane(const engine::Camera& camera,
                                                       const engine::Vec3& screenPosition,
                                                       const engine::Vec3& inNormal,
                                                       const engine::Vec3& inPoint) {
    const engine::Ray ray = camera.ScreenPointToRay(screenPosition);
    const engine::Vec3 normal = engine::Normalize(inNormal);
    const float along = glm::dot(ray.direction, normal);
    // With the origin at z -10, direction +Z and the plane z == 0, this is 10 / 1 = 10. Only an
    // exact zero counts as parallel; a nearly parallel ray gives a very large distance.
    const float distance = along == 0.0f ? 0.0f : glm::dot(inPoint - ray.origin, normal) / along;
    return ray.GetPoint(distance);
}
