#pragma once
// A text label: the string, its size in canvas units, colour, alignment,
// wrapping and rich-text tags (see TextLayout.h). Labels do not catch the
// pointer unless raycastTarget is set, so a label over a button or the input
// surface never steals its taps.

#include <memory>
#include <string>

#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

namespace engine {

class Text : public Graphic {
public:
    Text() { raycastTarget = false; }

    std::string text;
    // Em size in canvas units.
    float fontSize = 14.0f;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    bool richText = true;
    float lineSpacing = 1.0f;
    // A text that would run out of its rectangle (taller than it, or wider
    // when not wrapped) is laid out smaller, in steps, until it fits or has
    // shrunk to kMinFitShare of its size: a long translation or large text
    // stays inside its box.
    bool shrinkToFit = true;
    static constexpr float kMinFitShare = 0.5f;
    // How far a text at `pixelSize` may stand taller than its box and still
    // fit: rounding to whole pixels, and the space under the baseline that
    // a line without descenders leaves empty.
    static float HeightSlack(float pixelSize) { return 0.5f + 0.08f * pixelSize; }
    // Null: the default font (DejaVu Sans Bold).
    std::shared_ptr<Font> font;

    // One factor on every label's fontSize (a large-text setting), 1 by
    // default; laid out and drawn at fontSize * sizeFactor().
    static void SetSizeFactor(float factor);
    static float sizeFactor();
    // fontSize * sizeFactor(): the em size this label is laid out at.
    float drawnFontSize() const;

    // Size in canvas units the text needs on one line per "\n" (no wrap).
    Vec2 preferredSize() const;
    // Height in canvas units when wrapped to `width` units.
    float preferredHeight(float width) const;

    // The layout in screen pixels for this label laid out as `layout`.
    TextLayoutResult Layout(const UiLayout& layout) const;
    // The em size in pixels it is drawn at in `layout` (after shrinking to fit).
    float LaidOutPixelSize(const UiLayout& layout) const;
    // The same, written to `out` (its lists reused).
    void LayoutInto(const UiLayout& layout, TextLayoutResult& out) const;
    void Populate(UiDrawList& out, const UiLayout& layout) const override;

protected:
    bool SameContent() const override;
    void RememberContent() const override;

private:
    Font* ResolvedFont() const;
    TextSettings Settings(float pixelSize) const;
    // Lays out into `out` at the size that fits (shrinkToFit); returns it.
    float FitInto(const UiLayout& layout, TextLayoutResult& out) const;

    // What the kept geometry was built from (see Graphic::Geometry). The
    // string is assigned into the kept one, reusing its storage.
    mutable std::string builtText_;
    mutable float builtFontSize_ = 0.0f;  // drawnFontSize()
    mutable TextAnchor builtAlignment_ = TextAnchor::UpperLeft;
    mutable bool builtWrap_ = true, builtRichText_ = true, builtShrink_ = true;
    mutable float builtLineSpacing_ = 1.0f;
    mutable std::shared_ptr<Font> builtFont_;  // held: its address is not reused
};

}  // namespace engine
