#pragma once
// The capsule among the collider shapes (box, capsule, sphere); what every
// shape shares, and when it takes part in the physics step, is in Collider.h.

#include "engine/physics/Collider.h"

namespace engine {

// A capsule around `center` (object-local) along the object's local Y axis.
// `height` is the whole length, caps included; below 2 * radius it is a
// sphere. World size: radius times the larger of |scale.x| and |scale.z|,
// height times |scale.y|, of the object's lossy scale.
class CapsuleCollider : public Collider {
public:
    Vec3 center{0.0f};
    float radius = 0.5f;
    float height = 2.0f;

    Shape worldShape() const override;

protected:
    ShapeInputs shapeInputs() const override {
        return {center.x, center.y, center.z, radius, height};
    }
};

}  // namespace engine
