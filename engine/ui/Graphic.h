#pragma once
// Base of everything a canvas draws (Image, Text): a colour with alpha, a
// pointer-hit flag, and a tint that controls (buttons, sliders) multiply in
// without touching the authored colour.

#include <cstdint>

#include "engine/render/Color.h"
#include "engine/runtime/Component.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

class Graphic : public Component {
public:
    // True: the pointer hits this graphic's rectangle and the event goes to
    // it (or its parents); false: the pointer passes through to what lies
    // beneath. A disabled graphic is neither drawn nor hit.
    bool raycastTarget = true;

    const Color& color() const { return color_; }
    void SetColor(const Color& c) { color_ = c; }
    float alpha() const { return color_.a; }
    void SetAlpha(float a) { color_.a = a; }
    // Fades the colour's alpha to `to` over `duration` seconds of scaled time.
    Tween TweenAlpha(float to, float duration);

    // Multiplied into the drawn colour; white by default.
    const Color& tint() const { return tint_; }
    void SetTint(const Color& c) { tint_ = c; }
    Color drawColor() const { return color_ * tint_; }

    // Appends this graphic's triangles for the rectangle `layout`.
    virtual void Populate(UiDrawList& out, const UiLayout& layout) const = 0;

    // This graphic's triangles for `layout`, kept from the last call and
    // built again only when something they are made of changed: the layout,
    // the draw colour, or a value of the graphic's own (SameContent).
    const UiDrawList& Geometry(const UiLayout& layout) const;
    // Changes whenever Geometry builds the triangles again; unique over all
    // graphics, so equal generations mean the same triangles.
    std::uint64_t geometryGeneration() const { return generation_; }

protected:
    // True when every value of the subclass that Populate reads is what it
    // was at the last RememberContent. The base's answer (false) rebuilds
    // every time.
    virtual bool SameContent() const { return false; }
    virtual void RememberContent() const {}
    // Room in the kept geometry, taken when the graphic is made rather than
    // when it is first drawn (a panel's first showing allocates nothing).
    void ReserveGeometry(std::size_t vertices, std::size_t indices) {
        geometry_.Reserve(vertices, indices);
    }

    Color color_{1.0f, 1.0f, 1.0f, 1.0f};
    Color tint_{1.0f, 1.0f, 1.0f, 1.0f};

private:
    mutable UiDrawList geometry_;
    mutable bool built_ = false;
    mutable UiLayout builtLayout_;
    mutable Color builtColor_;
    mutable std::uint64_t generation_ = 0;
};

}  // namespace engine
