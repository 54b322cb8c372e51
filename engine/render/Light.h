#pragma once
// The scene's directional light: it shines along its object's +Z. The
// render system uses the first enabled Light on an active object; without
// one, a default light from above and in front is used.

#include "engine/render/Color.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/Math.h"

namespace engine {

class Light : public Component {
public:
    Color color{1.0f, 0.97f, 0.92f, 1.0f};
    float intensity = 1.0f;
    // Light that reaches surfaces turned away from the light.
    Color ambient{0.45f, 0.47f, 0.55f, 1.0f};

    // World direction the light travels in (unit length).
    Vec3 direction() const;

    // The light in use in the current scene, or nullptr.
    static Light* main();

    void Awake() override;
};

}  // namespace engine
