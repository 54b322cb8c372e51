#include "engine/ui/Graphic.h"

namespace engine {

Tween Graphic::TweenAlpha(float to, float duration) {
    Ref<Graphic> self(this);
    return Tweens::Alpha(
        *this, [self] { return self ? self->alpha() : 0.0f; },
        [self](float a) {
            if (self) self->SetAlpha(a);
        },
        to, duration);
}

}  // namespace engine
