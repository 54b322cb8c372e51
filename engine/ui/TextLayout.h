#pragma once
// Lays out a string in a rectangle: "\n" line breaks, word wrapping, nine
// alignments and, with rich text on, the tags <b>...</b> (drawn bold),
// <i>...</i> (tags removed) and <color=#RRGGBB[AA]>...</color>. A tag that is
// not one of these stays in the text as written.

#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Color.h"
#include "engine/runtime/Math.h"
#include "engine/ui/UiRect.h"

namespace engine {

class Font;

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

struct TextSettings {
    float pixelSize = 14.0f;
    TextAnchor alignment = TextAnchor::UpperLeft;
    // Break lines at spaces (or inside a word longer than the line) to fit
    // the rectangle's width; off: lines run past the right edge.
    bool wrap = true;
    bool richText = true;
    // Multiplies the distance between baselines.
    float lineSpacing = 1.0f;
    Color color{1.0f};
};

struct LaidOutGlyph {
    char32_t codepoint = 0;
    Vec2 pen;  // baseline origin of the glyph, pixels
    bool bold = false;
    Color color{1.0f};
};

struct TextLayoutResult {
    std::vector<LaidOutGlyph> glyphs;  // visible glyphs only (no spaces)
    std::vector<float> lineWidths;
    Vec2 size{0.0f};  // width of the widest line, height of all lines
};

// Decodes UTF-8; invalid bytes become U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

// Horizontal offset that faux bold adds to every bold glyph at this size.
float BoldOffset(float pixelSize);

// Lays `text` out in `rect` (pixels). Empty result for a null font.
TextLayoutResult LayoutText(const Font* font, std::string_view text, const TextSettings& settings,
                            const UiRect& rect);
// The same, written to `out` (its lists reused): allocates nothing once they
// and the layout's own working lists have grown to the text's size.
void LayoutText(const Font* font, std::string_view text, const TextSettings& settings,
                const UiRect& rect, TextLayoutResult& out);

}  // namespace engine
