#pragma once
// The box among the collider shapes (box, capsule, sphere); what every shape
// shares, and when it takes part in the physics step, is in Collider.h.

#include "engine/physics/Collider.h"

namespace engine {

// An oriented box around `center` (object-local) with edge lengths `size`
// along the object's local axes, scaled by the object's lossy scale.
class BoxCollider : public Collider {
public:
    Vec3 center{0.0f};
    Vec3 size{1.0f};

    Shape worldShape() const override;

protected:
    ShapeInputs shapeInputs() const override {
        return {center.x, center.y, center.z, size.x, size.y, size.z};
    }
};

}  // namespace engine
