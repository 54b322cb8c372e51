#pragma once
// A TrueType font read with stb_truetype. Metrics are computed on the CPU
// (usable headless); glyph bitmaps are baked into one atlas texture per pixel
// size on first use. Sizes are em sizes in pixels.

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

    struct AtlasGlyph {
        // Quad relative to the pen on the baseline, pixels, y up.
        float left = 0, bottom = 0, right = 0, top = 0;
        // Texture coordinates, v = 0 at the bottom row.
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    };
    struct Atlas {
        int pixelSize = 0;
        std::shared_ptr<Texture> texture;  // white, coverage in alpha
        std::unordered_map<char32_t, AtlasGlyph> glyphs;
    };
    // The atlas for an integer pixel size (clamped to [1, 256]) holding
    // printable ASCII and Latin-1; other code points are drawn as '?'.
    const Atlas& AtlasFor(int pixelSize);

private:
    Font() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string path_;
    std::unordered_map<int, std::unique_ptr<Atlas>> atlases_;
};

}  // namespace engine
