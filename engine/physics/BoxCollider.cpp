/*
 * Builds the world-space box from the transform; glm::abs keeps the half extents non-negative
 * under mirrored scales.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/runtime/Transform.h"

namespace engine {

Shape BoxCollider::worldShape() const {
    const Transform& t = transform();
    return Shape::Box(t.TransformPoint(center), t.rotation(),
                      glm::abs(size * t.lossyScale()) * 0.5f);
}

}  // namespace engine
