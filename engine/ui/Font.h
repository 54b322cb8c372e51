#pragma once
// A TrueType font read with stb_truetype. Metrics are computed on the CPU
// (usable headless). The glyphs are drawn from one atlas per font, made on
// first use: a signed distance field of each glyph's outline at one em size,
// which the UI renderer draws sharp at any size (so an animated size makes
// nothing new). Sizes are em sizes in pixels.

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/Texture.h"

namespace engine {

class Font {
public:
    // Where the default font lives (Debian's fonts-dejavu-core).
    static constexpr const char* kDefaultPath =
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    // Reads a font file; nullptr and one logged error line naming the file
    // when it cannot be read or is not a TrueType font.
    static std::shared_ptr<Font> Load(const std::filesystem::path& path);
    // DejaVu Sans Bold, loaded once; nullptr (logged once) when missing.
    static std::shared_ptr<Font> Default();

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& path() const { return path_; }

    // Vertical metrics in pixels at `pixelSize`: ascent above the baseline
    // (positive), descent below it (negative), and the distance from one
    // baseline to the next.
    float Ascent(float pixelSize) const;
    float Descent(float pixelSize) const;
    float LineHeight(float pixelSize) const;
    // Horizontal advance of a code point, and the kerning to add between two.
    float Advance(char32_t codepoint, float pixelSize) const;
    float Kerning(char32_t left, char32_t right, float pixelSize) const;
    // Whether the font has a glyph for the code point.
    bool HasGlyph(char32_t codepoint) const;

    // The atlas: glyph outlines at kAtlasEmPixels as a distance field in one
    // R8 texture, kFieldPadding texels of field around each glyph. A texel
    // value v (0..1) lies v * kFieldTexelsPerValue - kFieldTexelsAtEdge
    // texels inside the outline (negative: outside).
    static constexpr float kAtlasEmPixels = 64.0f;
    static constexpr int kFieldPadding = 8;
    static constexpr int kFieldEdgeValue = 128;
    static constexpr float kFieldValuePerTexel = 128.0f / kFieldPadding;
    static constexpr float kFieldTexelsPerValue = 255.0f / kFieldValuePerTexel;
    static constexpr float kFieldTexelsAtEdge = kFieldEdgeValue / kFieldValuePerTexel;

    struct AtlasGlyph {
        // Quad relative to the pen on the baseline, pixels at kAtlasEmPixels,
        // y up; empty for a glyph without an outline (a space).
        float left = 0, bottom = 0, right = 0, top = 0;
        // Texture coordinates, v = 0 at the bottom row.
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    };
    struct Atlas {
        float emPixels = kAtlasEmPixels;
        std::shared_ptr<Texture> texture;  // R8 distance field
        std::unordered_map<char32_t, AtlasGlyph> glyphs;
    };
    // The atlas holding printable ASCII, Latin-1, Latin Extended-A, basic
    // Cyrillic and the common punctuation (other code points are drawn as
    // '?'), made on the first call; the same one for every size.
    const Atlas& GlyphAtlas();

private:
    Font() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string path_;
    std::unique_ptr<Atlas> atlas_;
};

}  // namespace engine
