/*
 * Turns a string into positioned glyphs in stages: the UTF-8 bytes become code points, the tags
 * are resolved into a bold flag and a colour per character, and the characters left are cut into
 * line ranges that are then measured and placed from the top line down. Measuring and placing both
 * add up advance, kerning and bold offset, so a change to one must be made in the other or the
 * alignment no longer matches the glyphs. The working lists belong to the thread and are refilled
 * by the next layout on it.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Font.h"

namespace engine {

namespace {

// The top bits of the lead byte give the sequence length and its low bits start the code point; a
// continuation byte adds six bits. The bytes C3 A9 give length 2 and 3 << 6 | 0x29 = U+00E9.
void DecodeUtf8Into(std::string_view s, std::u32string& out) {
    out.clear();
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        int len = b0 < 0x80           ? 1
                  : (b0 >> 5) == 0x6  ? 2
                  : (b0 >> 4) == 0xE  ? 3
                  : (b0 >> 3) == 0x1E ? 4
                                      : 0;
        char32_t cp = len == 1 ? b0 : len == 2 ? (b0 & 0x1F) : len == 3 ? (b0 & 0x0F) : (b0 & 0x07);
        // Tested before the continuation bytes are read, so a sequence cut off by the end of the
        // string is not read past it.
        bool ok = len > 0 && i + static_cast<std::size_t>(len) <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((b >> 6) != 0x2) ok = false;
            cp = (cp << 6) | (b & 0x3F);
        }
        // Only one byte is skipped, so a valid character right after a broken lead byte is still
        // decoded.
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(len);
    }
}

}  // namespace

std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    DecodeUtf8Into(s, out);
    return out;
}

// Whole pixels, and at least one so that bold still shows at small sizes: 14 px gives round(0.7) =
// 1, 50 px gives round(2.5) = 3.
float BoldOffset(float px) {
    return std::max(1.0f, std::round(px / 20.0f));
}

namespace {

// A character that remains after tag removal, with the style in force where it stood.
struct StyledChar {
    char32_t cp;
    bool bold;
    Color color;
};

// Takes '#' and six or eight hex digits; `out` is written only on success, and alpha stays 1 with
// six digits.
bool ParseHexColor(std::u32string_view v, Color& out) {
    if (v.empty() || v[0] != U'#' || (v.size() != 7 && v.size() != 9)) return false;
    float ch[4] = {1, 1, 1, 1};
    // The '#' shifts the digit pairs to k + 1 and k + 2, so k runs over 0, 2, 4 and, with alpha,
    // 6. "FF" gives 15 * 16 + 15 = 255, a channel of 1.
    for (std::size_t k = 0; k + 1 < v.size(); k += 2) {
        int value = 0;
        for (std::size_t d = 1; d <= 2; ++d) {
            const char32_t c = v[k + d];
            int n = c >= U'0' && c <= U'9'   ? static_cast<int>(c - U'0')
                    : c >= U'a' && c <= U'f' ? static_cast<int>(c - U'a') + 10
                    : c >= U'A' && c <= U'F' ? static_cast<int>(c - U'A') + 10
                                             : -1;
            if (n < 0) return false;
            value = value * 16 + n;
        }
        ch[k / 2] = static_cast<float>(value) / 255.0f;
    }
    out = Color(ch[0], ch[1], ch[2], ch[3]);
    return true;
}

void Style(const std::u32string& text, bool rich, Color base, std::vector<StyledChar>& out,
           std::vector<Color>& colors) {
    out.clear();
    out.reserve(text.size());
    // Depths, not flags: nested tags need as many closing tags. The italic depth only decides
    // whether a closing tag is recognised.
    int bold = 0, italic = 0;
    // A stack whose bottom entry, the label's own colour, is never popped, so back() is valid
    // throughout. A tag's alpha is multiplied by the base alpha, so fading the label fades its
    // coloured parts too.
    colors.assign(1, base);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (rich && text[i] == U'<') {
            const std::size_t close = text.find(U'>', i);
            if (close != std::u32string::npos) {
                const std::u32string_view tag(text.data() + i + 1, close - i - 1);
                bool known = true;
                Color c;
                if (tag == U"b")
                    ++bold;
                else if (tag == U"/b" && bold > 0)
                    --bold;
                else if (tag == U"i")
                    ++italic;
                else if (tag == U"/i" && italic > 0)
                    --italic;
                else if (tag.starts_with(U"color=") && ParseHexColor(tag.substr(6), c))
                    colors.push_back(c * Color(1, 1, 1, base.a));
                else if (tag == U"/color" && colors.size() > 1)
                    colors.pop_back();
                else
                    known = false;
                // The loop's ++i then steps past the '>'. For an unknown tag just the '<' is
                // emitted here and the rest follows as ordinary characters.
                if (known) {
                    i = close;
                    continue;
                }
            }
        }
        out.push_back({text[i], bold > 0, colors.back()});
    }
}

// Working lists of LayoutText, kept so that laying out allocates nothing
// once they have grown.
struct LayoutScratch {
    std::u32string decoded;
    std::vector<StyledChar> chars;
    std::vector<Color> colors;
    std::vector<std::pair<std::size_t, std::size_t>> lines;  // [begin, end) of chars, '\n' excluded
};

class Measurer {
public:
    Measurer(const Font& f, float px) : font_(f), px_(px), bold_(BoldOffset(px)) {}
    // Advance of chars[i] after chars[i - 1] (kerning included).
    float Step(const std::vector<StyledChar>& c, std::size_t i, std::size_t lineStart) const {
        float w = font_.Advance(c[i].cp, px_) + (c[i].bold ? bold_ : 0.0f);
        // No kerning for a line's first character, since the one before it is on another line.
        if (i > lineStart) w += font_.Kerning(c[i - 1].cp, c[i].cp, px_);
        return w;
    }
    float Width(const std::vector<StyledChar>& c, std::size_t begin, std::size_t end) const {
        while (end > begin && c[end - 1].cp == U' ') --end;  // trailing spaces take no room
        float w = 0.0f;
        for (std::size_t i = begin; i < end; ++i) w += Step(c, i, begin);
        return w;
    }

private:
    const Font& font_;
    float px_;
    float bold_;
};

}  // namespace

TextLayoutResult LayoutText(const Font* font, std::string_view text, const TextSettings& s,
                            const UiRect& rect) {
    TextLayoutResult result;
    LayoutText(font, text, s, rect, result);
    return result;
}

void LayoutText(const Font* font, std::string_view text, const TextSettings& s, const UiRect& rect,
                TextLayoutResult& result) {
    result.glyphs.clear();
    result.lineWidths.clear();
    result.size = Vec2(0.0f);
    if (!font || text.empty() || !(s.pixelSize > 0.0f)) return;
    thread_local LayoutScratch scratch;
    DecodeUtf8Into(text, scratch.decoded);
    Style(scratch.decoded, s.richText, s.color, scratch.chars, scratch.colors);
    const std::vector<StyledChar>& chars = scratch.chars;
    const Measurer m(*font, s.pixelSize);
    const float maxWidth = rect.width();

    // Lines as [begin, end) ranges of chars, '\n' excluded.
    auto& lines = scratch.lines;
    lines.clear();
    std::size_t paraStart = 0;
    // The <= lets a text ending in '\n' produce a last empty line, and a text of nothing but tags
    // a single empty one, so `lines` is never empty.
    while (paraStart <= chars.size()) {
        std::size_t paraEnd = paraStart;
        while (paraEnd < chars.size() && chars[paraEnd].cp != U'\n') ++paraEnd;
        std::size_t lineStart = paraStart;
        std::size_t lastSpace = std::string::npos;
        float width = 0.0f;
        for (std::size_t j = paraStart; j < paraEnd; ++j) {
            const float step = m.Step(chars, j, lineStart);
            // A space does not cause a break, so spaces may hang over the edge. The test j >
            // lineStart keeps a line's first character in place even if it alone is too wide. A
            // width of zero or less turns wrapping off.
            if (s.wrap && maxWidth > 0.0f && chars[j].cp != U' ' && j > lineStart &&
                width + step > maxWidth) {
                // With characters 10 px wide, no kerning and a width of 40, "ab cd" breaks at 'd'
                // (40 + 10 > 40): the line [0, 2) is stored, the space at 2 belongs to neither
                // line, and the next line starts at 3 with a width of 10 for the 'c'.
                if (lastSpace != std::string::npos) {
                    lines.emplace_back(lineStart, lastSpace);
                    lineStart = lastSpace + 1;
                } else {
                    lines.emplace_back(lineStart, j);  // a word wider than the line breaks inside
                    lineStart = j;
                }
                lastSpace = std::string::npos;
                width = 0.0f;
                for (std::size_t k = lineStart; k < j; ++k) width += m.Step(chars, k, lineStart);
                // Spaces carried to the new line's start: a break can follow them.
                for (std::size_t k = lineStart; k < j; ++k)
                    if (chars[k].cp == U' ') lastSpace = k;
            }
            if (chars[j].cp == U' ') lastSpace = j;
            // Measured again because a break may have moved lineStart, which changes whether
            // kerning applies.
            width += m.Step(chars, j, lineStart);
        }
        lines.emplace_back(lineStart, paraEnd);
        if (paraEnd >= chars.size()) break;
        paraStart = paraEnd + 1;
    }

    const float ascent = font->Ascent(s.pixelSize);
    const float descent = font->Descent(s.pixelSize);
    const float advanceY = font->LineHeight(s.pixelSize) * s.lineSpacing;
    // n lines have n - 1 gaps between baselines. Descent is subtracted, so it counts as negative
    // below the baseline.
    const float height = advanceY * static_cast<float>(lines.size() - 1) + (ascent - descent);
    float widest = 0.0f;
    for (const auto& [b, e] : lines) {
        result.lineWidths.push_back(m.Width(chars, b, e));
        widest = std::max(widest, result.lineWidths.back());
    }
    result.size = Vec2(widest, height);

    // Relies on the order of TextAnchor, three columns per row: MiddleRight is 5, which gives
    // column 2 and row 1.
    const int col = static_cast<int>(s.alignment) % 3;
    const int row = static_cast<int>(s.alignment) / 3;
    float top = rect.max.y;
    if (row == 1) top = rect.center().y + height * 0.5f;
    if (row == 2) top = rect.min.y + height;
    // y grows upwards, so the first baseline lies one ascent below the top edge.
    float baseline = std::round(top - ascent);
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const auto [b, e] = lines[l];
        const float w = result.lineWidths[l];
        float x = rect.min.x;
        if (col == 1) x = rect.center().x - w * 0.5f;
        if (col == 2) x = rect.max.x - w;
        x = std::round(x);
        // Spaces move the pen but produce no glyph.
        for (std::size_t i = b; i < e; ++i) {
            if (i > b) x += font->Kerning(chars[i - 1].cp, chars[i].cp, s.pixelSize);
            if (chars[i].cp != U' ')
                result.glyphs.push_back(
                    {chars[i].cp, Vec2(x, baseline), chars[i].bold, chars[i].color});
            x += font->Advance(chars[i].cp, s.pixelSize) +
                 (chars[i].bold ? BoldOffset(s.pixelSize) : 0.0f);
        }
        // The step is rounded as well, so every baseline stays on a whole pixel and the lines are
        // evenly spaced.
        baseline -= std::round(advanceY);
    }
}

}  // namespace engine
