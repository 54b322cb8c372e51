#pragma once
// A glow along the inside of its rectangle's border: the draw colour at the
// edge, fading linearly to transparent `width` canvas units inwards. Four
// bands meet at mitred corners, so the fade runs without a seam around the
// frame. Stretched over the screen it marks a moment (a hit, a warning)
// while filling only the border, not every pixel. Pointer hits, like any
// graphic's, test the whole rectangle (see raycastTarget).

#include "engine/ui/Graphic.h"

namespace engine {

class EdgeGlow : public Graphic {
public:
    EdgeGlow() { ReserveGeometry(16, 24); }

    // Band width in canvas units, at least 0; a band never reaches past the
    // rectangle's centre.
    float width() const { return width_; }
    void SetWidth(float units);

    void Populate(UiDrawList& out, const UiLayout& layout) const override;

protected:
    bool SameContent() const override { return builtWidth_ == width_; }
    void RememberContent() const override { builtWidth_ = width_; }

private:
    float width_ = 100.0f;
    mutable float builtWidth_ = -1.0f;
};

}  // namespace engine
