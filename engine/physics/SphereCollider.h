#pragma once
// The sphere among the collider shapes (box, capsule, sphere); what every
// shape shares, and when it takes part in the physics step, is in Collider.h.

#include "engine/physics/Collider.h"

namespace engine {

// A sphere around `center` (object-local). The world radius is `radius`
// times the largest absolute component of the object's lossy scale.
class SphereCollider : public Collider {
public:
    Vec3 center{0.0f};
    float radius = 0.5f;

    Shape worldShape() const override;

protected:
    ShapeInputs shapeInputs() const override { return {center.x, center.y, center.z, radius}; }
};

}  // namespace engine
