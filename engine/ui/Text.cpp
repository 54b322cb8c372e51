#include "engine/ui/Text.h"

#include <cmath>

namespace engine {

namespace {
float gSizeFactor = 1.0f;
}

void Text::SetSizeFactor(float factor) {
    gSizeFactor = std::isfinite(factor) && factor > 0.0f ? factor : 1.0f;
}

float Text::sizeFactor() {
    return gSizeFactor;
}

float Text::drawnFontSize() const {
    return fontSize * gSizeFactor;
}

// The returned pointer is borrowed, and null when no font is set and the default one is missing.
Font* Text::ResolvedFont() const {
    if (font) return font.get();
    return Font::Default().get();
}

TextSettings Text::Settings(float pixelSize) const {
    TextSettings s;
    s.pixelSize = pixelSize;
    s.alignment = alignment;
    s.wrap = wrap;
    s.richText = richText;
    s.lineSpacing = lineSpacing;
    s.color = drawColor();
    return s;
}

bool Text::SameContent() const {
    return text == builtText_ && drawnFontSize() == builtFontSize_ &&
           alignment == builtAlignment_ && wrap == builtWrap_ && richText == builtRichText_ &&
           lineSpacing == builtLineSpacing_ && shrinkToFit == builtShrink_ && font == builtFont_;
}

void Text::RememberContent() const {
    builtText_ = text;
    builtFontSize_ = drawnFontSize();
    builtAlignment_ = alignment;
    builtWrap_ = wrap;
    builtRichText_ = richText;
    builtShrink_ = shrinkToFit;
    builtLineSpacing_ = lineSpacing;
    builtFont_ = font;
}

Vec2 Text::preferredSize() const {
    TextSettings s = Settings(drawnFontSize());
    s.wrap = false;
    return LayoutText(ResolvedFont(), text, s, {Vec2(0.0f), Vec2(0.0f)}).size;
}

float Text::preferredHeight(float width) const {
    return LayoutText(ResolvedFont(), text, Settings(drawnFontSize()),
                      {Vec2(0.0f), Vec2(width, 0.0f)})
        .size.y;
}

TextLayoutResult Text::Layout(const UiLayout& layout) const {
    TextLayoutResult r;
    LayoutInto(layout, r);
    return r;
}

namespace {

bool Overflows(const TextLayoutResult& r, const UiRect& rect, bool wrap, float px) {
    return r.size.y > rect.height() + Text::HeightSlack(px) ||
           (!wrap && r.size.x > rect.width() + 0.5f);
}

}  // namespace

float Text::LaidOutPixelSize(const UiLayout& layout) const {
    TextLayoutResult r;
    return FitInto(layout, r);
}

float Text::FitInto(const UiLayout& layout, TextLayoutResult& out) const {
    // Laid out at whole pixel sizes, so a label's pen positions stay on
    // whole pixels and a size animated by its scale steps a pixel at a time.
    const float full = std::max(1.0f, std::round(drawnFontSize() * layout.pixelsPerUnit.y));
    float px = full;
    LayoutText(ResolvedFont(), text, Settings(px), layout.rect, out);
    if (!shrinkToFit) return px;
    const float least = std::max(1.0f, std::round(full * kMinFitShare));
    while (px > least && Overflows(out, layout.rect, wrap, px)) {
        // About 6% a step: a few layouts at most, on the rare label that needs it.
        px = std::max(least, std::floor(px * 0.94f));
        LayoutText(ResolvedFont(), text, Settings(px), layout.rect, out);
    }
    return px;
}

void Text::LayoutInto(const UiLayout& layout, TextLayoutResult& out) const {
    FitInto(layout, out);
}

void Text::Populate(UiDrawList& out, const UiLayout& layout) const {
    Font* f = ResolvedFont();
    if (!f || text.empty()) return;
    // Kept between calls: rebuilding a changed label allocates nothing once
    // the lists have grown.
    thread_local TextLayoutResult r;
    const float px = FitInto(layout, r);
    if (r.glyphs.empty()) return;
    // One atlas for every size: its glyphs are scaled to this one.
    const Font::Atlas& atlas = f->GlyphAtlas();
    const float scale = px / atlas.emPixels;
    const float bold = BoldOffset(px);
    for (const LaidOutGlyph& g : r.glyphs) {
        auto it = atlas.glyphs.find(g.codepoint);
        if (it == atlas.glyphs.end()) it = atlas.glyphs.find(U'?');
        if (it == atlas.glyphs.end()) continue;
        const Font::AtlasGlyph& a = it->second;
        if (a.right <= a.left) continue;  // no outline
        const UiRect uv{{a.u0, a.v0}, {a.u1, a.v1}};
        const UiRect quad{g.pen + Vec2(a.left, a.bottom) * scale,
                          g.pen + Vec2(a.right, a.top) * scale};
        out.AddQuad(atlas.texture, quad, uv, g.color);
        // Faux bold: the same glyph again, shifted right.
        if (g.bold)
            out.AddQuad(atlas.texture, {quad.min + Vec2(bold, 0), quad.max + Vec2(bold, 0)}, uv,
                        g.color);
    }
}

}  // namespace engine
