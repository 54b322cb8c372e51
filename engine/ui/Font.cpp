/*
 * Loads a TrueType file through stb_truetype, answers metric queries in pixels and builds glyph
 * atlases on demand. Load validates the file before a Font exists, so the metric methods use impl_
 * without checking it. They all scale font units by the em size, and AtlasFor packs at that same
 * scale, so advances and glyph quads agree. Each atlas is built once per pixel size and then
 * cached in the font.
 */
#include "engine/ui/Font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "engine/runtime/Check.h"
#include "engine/runtime/Log.h"

namespace engine {

// info keeps a pointer into data, so the bytes must stay unchanged and alive for as long as info
// is used.
struct Font::Impl {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;  // font units
};

// Defined here because destroying the owned Impl needs its complete type.
Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!PD_CHECK_DATA(in, "{}: cannot read font file", path.string())) return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // stb_truetype trusts the tables it reads; the offset check and the
    // minimum size keep obviously broken files away from it.
    const int offset =
        impl->data.size() >= 12 ? stbtt_GetFontOffsetForIndex(impl->data.data(), 0) : -1;
    // An offset of -1 covers both a file that is too short and one that is not recognised, and
    // short-circuits before stbtt_InitFont.
    if (!PD_CHECK_DATA(offset >= 0 && stbtt_InitFont(&impl->info, impl->data.data(), offset),
                       "{}: not a TrueType font", path.string()))
        return nullptr;
    stbtt_GetFontVMetrics(&impl->info, &impl->ascent, &impl->descent, &impl->lineGap);
    // Descent is normally negative, so subtracting adds the two parts: 800 - (-200) = 1000.
    if (!PD_CHECK_DATA(impl->ascent - impl->descent > 0,
                       "{}: hhea metrics: ascent and descent give no line height", path.string()))
        return nullptr;
    std::shared_ptr<Font> font(new Font());
    font->impl_ = std::move(impl);
    font->path_ = path.string();
    return font;
}

std::shared_ptr<Font> Font::Default() {
    // Loaded once, and a failure is kept too: every later call then returns the same null.
    static std::shared_ptr<Font> font = Load(kDefaultPath);
    return font;
}

namespace {
// Makes px the height of the em square: with 1000 units per em, 20 px gives 0.02, so an ascent of
// 800 becomes 16 pixels.
float EmScale(const stbtt_fontinfo& info, float px) {
    return stbtt_ScaleForMappingEmToPixels(&info, px);
}
}  // namespace

float Font::Ascent(float px) const {
    return static_cast<float>(impl_->ascent) * EmScale(impl_->info, px);
}
float Font::Descent(float px) const {
    return static_cast<float>(impl_->descent) * EmScale(impl_->info, px);
}
float Font::LineHeight(float px) const {
    return static_cast<float>(impl_->ascent - impl_->descent + impl_->lineGap) *
           EmScale(impl_->info, px);
}

float Font::Advance(char32_t cp, float px) const {
    int advance = 0, bearing = 0;
    // A code point the font lacks maps to glyph 0 and reports that glyph's advance.
    stbtt_GetCodepointHMetrics(&impl_->info, static_cast<int>(cp), &advance, &bearing);
    return static_cast<float>(advance) * EmScale(impl_->info, px);
}

float Font::Kerning(char32_t a, char32_t b, float px) const {
    return static_cast<float>(stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(a),
                                                            static_cast<int>(b))) *
           EmScale(impl_->info, px);
}

bool Font::HasGlyph(char32_t cp) const {
    return stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(cp)) != 0;
}

const Font::Atlas& Font::AtlasFor(int pixelSize) {
    // Clamped before the lookup, so a request for 300 shares the atlas of 256, and 0 or less gets
    // that of 1.
    pixelSize = std::clamp(pixelSize, 1, 256);
    if (auto it = atlases_.find(pixelSize); it != atlases_.end()) return *it->second;

    struct Range {
        int first, count;
    };
    // Covers 32 to 126 and 160 to 255, which are printable ASCII and the upper part of Latin-1;
    // other characters get no atlas entry.
    const Range ranges[] = {{32, 95}, {160, 96}};
    auto atlas = std::make_unique<Atlas>();
    atlas->pixelSize = pixelSize;
    // Grow the square until every glyph fits.
    for (int side = 128;; side *= 2) {
        std::vector<unsigned char> bitmap(static_cast<std::size_t>(side) * side);
        stbtt_pack_context pc;
        // One pixel of padding keeps neighbouring glyphs apart in the bitmap.
        if (!stbtt_PackBegin(&pc, bitmap.data(), side, side, 0, 1, nullptr)) break;
        std::vector<stbtt_packedchar> packed[2];
        bool ok = true;
        for (int r = 0; r < 2 && ok; ++r) {
            packed[r].resize(static_cast<std::size_t>(ranges[r].count));
            // STBTT_POINT_SIZE selects em-based scaling, matching EmScale; a plain number would
            // scale by ascent minus descent instead.
            ok = stbtt_PackFontRange(&pc, impl_->data.data(), 0,
                                     STBTT_POINT_SIZE(static_cast<float>(pixelSize)),
                                     ranges[r].first, ranges[r].count, packed[r].data()) != 0;
        }
        stbtt_PackEnd(&pc);
        // A failed attempt is thrown away whole and all ranges are packed again into a square of
        // twice the side, 128, then 256, and so on.
        if (!ok && side < 4096) continue;

        atlas->texture =
            std::make_shared<Texture>("font atlas " + std::to_string(pixelSize), side, side);
        atlas->texture->smooth = false;
        auto& px = atlas->texture->mutablePixels();
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                // Texture rows run from the bottom; the packer's from the top.
                const std::size_t dst = (static_cast<std::size_t>(side - 1 - y) * side + x) * 4;
                // Colour is plain white and the coverage goes into alpha, so the text colour can
                // tint the glyph.
                px[dst] = px[dst + 1] = px[dst + 2] = 255;
                px[dst + 3] = bitmap[static_cast<std::size_t>(y) * side + x];
            }
        const float inv = 1.0f / static_cast<float>(side);
        for (int r = 0; r < 2; ++r)
            for (int i = 0; i < ranges[r].count; ++i) {
                const stbtt_packedchar& pch = packed[r][static_cast<std::size_t>(i)];
                AtlasGlyph g;
                g.left = pch.xoff;
                g.right = pch.xoff2;
                // The packer measures y downwards from the baseline and AtlasGlyph upwards: yoff =
                // -12 gives top = 12.
                g.top = -pch.yoff;
                g.bottom = -pch.yoff2;
                g.u0 = pch.x0 * inv;
                g.u1 = pch.x1 * inv;
                // Follows the row flip above: with side 128, a glyph whose top is at y0 = 32 gets
                // v1 = 1 - 0.25 = 0.75.
                g.v1 = 1.0f - pch.y0 * inv;
                g.v0 = 1.0f - pch.y1 * inv;
                atlas->glyphs[static_cast<char32_t>(ranges[r].first + i)] = g;
            }
        break;
    }
    // The placeholder has no glyphs but is cached like any other atlas, so the failure is logged
    // once per size and not on each request.
    if (!atlas->texture) {
        Log::Error(fmt::format("{}: glyph atlas at {} px could not be built", path_, pixelSize));
        atlas->texture = std::make_shared<Texture>("font atlas (empty)", 1, 1);
    }
    return *(atlases_[pixelSize] = std::move(atlas));
}

}  // namespace engine
