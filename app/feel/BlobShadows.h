#pragma once
// Blob shadows: a soft dark disc on the surface under every active stickman,
// ball and commander, so that height reads from this camera. The discs are
// a pool made up front (ShadowLook::maxShadows mesh renderers sharing one
// transparent material, so the render system draws them in one instanced
// call); every LateUpdate places the first ones under the casters and hides
// the rest. Nothing is allocated per frame, nothing collides, and the
// casters are only read. Added only to scenes that are drawn.

#include <vector>

#include "app/arena/FeelSettings.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/Math.h"

namespace engine {
class MeshRenderer;
}

class BlobShadows : public engine::Component {
public:
    ShadowLook look;
    // The drawn ball's radius at scale 1, units (the ball template's).
    float ballRadius = 0.35f;

    // Diameter and alpha factor of the disc of a caster `height` units above
    // its surface whose grounded disc is `size` across.
    static float SizeAt(const ShadowLook& look, float size, float height);
    static float AlphaAt(const ShadowLook& look, float height);

    // Discs shown by the last LateUpdate.
    int shown() const { return shown_; }

    void Awake() override;
    void LateUpdate() override;

private:
    // Puts the next free disc at `ground` (the surface point under the
    // caster); false once the pool is used up.
    bool Place(const engine::Vec3& ground, float size, float height);

    std::vector<engine::MeshRenderer*> pool_;
    engine::MaterialPropertyBlock block_;
    int shown_ = 0;
    int used_ = 0;
};
