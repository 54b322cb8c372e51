/*
 * Builds a graphic's triangles only when layout, draw colour or subclass content differ from the
 * last build, and fades alpha through a tween.
 */
#include "engine/ui/Graphic.h"

namespace engine {

namespace {
std::uint64_t gNextGeneration = 0;

bool SameLayout(const UiLayout& a, const UiLayout& b) {
    return a.rect.min == b.rect.min && a.rect.max == b.rect.max &&
           a.pixelsPerUnit == b.pixelsPerUnit;
}
}  // namespace

const UiDrawList& Graphic::Geometry(const UiLayout& layout) const {
    const Color color = drawColor();
    if (built_ && SameLayout(layout, builtLayout_) && color == builtColor_ && SameContent())
        return geometry_;
    geometry_.Clear();
    Populate(geometry_, layout);
    built_ = true;
    builtLayout_ = layout;
    builtColor_ = color;
    RememberContent();
    // Incremented before use, so 0 is left to graphics that have not been built yet.
    generation_ = ++gNextGeneration;
    return geometry_;
}

Tween Graphic::TweenAlpha(float to, float duration) {
    // The closures test this Ref on each call: once it is null, the getter gives 0 and the setter
    // does nothing.
    Ref<Graphic> self(this);
    return Tweens::Alpha(
        *this, [self] { return self ? self->alpha() : 0.0f; },
        [self](float a) {
            if (self) self->SetAlpha(a);
        },
        to, duration);
}

}  // namespace engine
