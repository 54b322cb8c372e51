/*
 * Reads a TrueType file into memory, answers metric queries from it and builds one distance-field
 * atlas of its glyphs on demand. Load hands out a font only after its tables have passed the
 * checks, so the other methods use impl_ without testing it. Metrics are font units scaled by the
 * em size; GlyphAtlas makes a field per code point, packs the fields on shelves and copies them
 * into one texture. It fills atlas_ without a lock, so the first call must not overlap another.
 */
#include "engine/ui/Font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <fstream>
#include <iterator>
#include <utility>

#include "engine/runtime/Check.h"
#include "engine/runtime/Log.h"

namespace engine {

// info points into data, so the bytes must stay unchanged for as long as info is used.
struct Font::Impl {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;  // font units
};

// Defined here because unique_ptr needs the complete Impl to delete it.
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
    if (!PD_CHECK_DATA(offset >= 0 && stbtt_InitFont(&impl->info, impl->data.data(), offset),
                       "{}: not a TrueType font", path.string()))
        return nullptr;
    stbtt_GetFontVMetrics(&impl->info, &impl->ascent, &impl->descent, &impl->lineGap);
    // Descent is normally negative, so subtracting adds it: 1900 - (-500) = 2400 units.
    if (!PD_CHECK_DATA(impl->ascent - impl->descent > 0,
                       "{}: hhea metrics: ascent and descent give no line height", path.string()))
        return nullptr;
    std::shared_ptr<Font> font(new Font());
    // Moving the unique_ptr leaves the Impl at its address, so info still points at valid bytes.
    font->impl_ = std::move(impl);
    font->path_ = path.string();
    return font;
}

std::shared_ptr<Font> Font::Default() {
    // A failed load is kept too: the null result is returned from then on without another try.
    static std::shared_ptr<Font> font = Load(kDefaultPath);
    return font;
}

namespace {
// Pixels per font unit. With 2048 units per em, 32 px gives 1/64, so an advance of 1024 units is
// 16 px.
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

// A code point the font lacks gets the advance of glyph 0, the missing-glyph shape.
float Font::Advance(char32_t cp, float px) const {
    int advance = 0, bearing = 0;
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

namespace {

// Printable ASCII, Latin-1, Latin Extended-A, basic Cyrillic with Ё and ё,
// and the dashes, quotes, ellipsis and bullet of General Punctuation: the
// letters of every language the game ships.
constexpr std::pair<int, int> kAtlasRanges[] = {
    {0x20, 0x7E},   {0xA0, 0xFF},     {0x100, 0x17F},   {0x401, 0x401},   {0x410, 0x44F},
    {0x451, 0x451}, {0x2013, 0x2014}, {0x2018, 0x201E}, {0x2022, 0x2022}, {0x2026, 0x2026}};

// field is owned by stb_truetype's allocator and must be released with stbtt_FreeSDF, as
// GlyphAtlas does after copying; it is null for a glyph without an outline.
struct FieldGlyph {
    char32_t codepoint = 0;
    unsigned char* field = nullptr;  // stb_truetype's, rows from the top
    int width = 0, height = 0, xoff = 0, yoff = 0;
    int x = 0, y = 0;  // place in the atlas, rows from the top
};

// Shelves of glyphs sorted by height, `width` texels wide, one texel apart
// so that filtering at a quad's border never reads a neighbour; returns the
// height used.
int PackShelves(std::vector<FieldGlyph*>& glyphs, int width) {
    // Tallest first keeps the heights on a shelf close and wastes little. The code point breaks
    // ties, so the layout does not depend on how std::sort orders equals.
    std::sort(glyphs.begin(), glyphs.end(), [](const FieldGlyph* a, const FieldGlyph* b) {
        return a->height != b->height ? a->height > b->height : a->codepoint < b->codepoint;
    });
    int x = 1, y = 1, shelf = 0;
    for (FieldGlyph* g : glyphs) {
        // With width 64, a glyph 20 wide at x = 50 would need 71, so it opens a new shelf. The
        // caller must make `width` at least the widest glyph plus 2, or even a fresh shelf would
        // be too narrow.
        if (x + g->width + 1 > width) {
            x = 1;
            y += shelf + 1;
            shelf = 0;
        }
        g->x = x;
        g->y = y;
        x += g->width + 1;
        shelf = std::max(shelf, g->height);
    }
    return y + shelf + 1;
}

}  // namespace

const Font::Atlas& Font::GlyphAtlas() {
    if (atlas_) return *atlas_;
    atlas_ = std::make_unique<Atlas>();
    Atlas& atlas = *atlas_;
    const float scale = EmScale(impl_->info, kAtlasEmPixels);

    std::vector<FieldGlyph> fields;
    for (const auto& [first, last] : kAtlasRanges)
        for (int cp = first; cp <= last; ++cp) {
            FieldGlyph g;
            g.codepoint = static_cast<char32_t>(cp);
            g.field =
                stbtt_GetCodepointSDF(&impl_->info, scale, cp, kFieldPadding, kFieldEdgeValue,
                                      kFieldValuePerTexel, &g.width, &g.height, &g.xoff, &g.yoff);
            // Such a glyph is left out of the packing but still gets an entry with an empty quad
            // below.
            if (!g.field) g.width = g.height = 0;
            fields.push_back(g);
        }
    std::vector<FieldGlyph*> drawn;
    std::size_t area = 0;
    for (FieldGlyph& g : fields)
        if (g.field) {
            // These pointers lead into fields, which must not grow from here on.
            drawn.push_back(&g);
            area += static_cast<std::size_t>(g.width + 1) * static_cast<std::size_t>(g.height + 1);
        }
    // The placeholder stays in atlas_, so the error is logged once per font and glyphs remains
    // empty.
    if (drawn.empty()) {
        Log::Error(fmt::format("{}: no glyph outlines for the glyph atlas", path_));
        atlas.texture = std::make_shared<Texture>("font atlas (empty)", 1, 1, Texture::Format::R8);
        return atlas;
    }
    // About square: the shelves waste a little, hence the eighth more.
    int width = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(area) * 1.125)));
    // Keeps the promise PackShelves relies on: one free texel on either side of the widest glyph.
    for (const FieldGlyph* g : drawn) width = std::max(width, g->width + 2);
    const int height = PackShelves(drawn, width);

    atlas.texture =
        std::make_shared<Texture>("font atlas " + std::filesystem::path(path_).stem().string(),
                                  width, height, Texture::Format::R8);
    atlas.texture->smooth = true;
    auto& px = atlas.texture->mutablePixels();
    const float invW = 1.0f / static_cast<float>(width), invH = 1.0f / static_cast<float>(height);
    for (FieldGlyph& f : fields) {
        AtlasGlyph g;
        if (f.field) {
            // In an atlas 300 high, the top row of a glyph placed at y = 1 goes to texture row 300
            // - 1 - 1 - 0 = 298.
            for (int y = 0; y < f.height; ++y)
                // Texture rows run from the bottom; the field's from the top.
                std::copy_n(
                    f.field + static_cast<std::size_t>(y) * f.width, f.width,
                    px.begin() + static_cast<std::ptrdiff_t>(
                                     static_cast<std::size_t>(height - 1 - f.y - y) * width +
                                     static_cast<std::size_t>(f.x)));
            stbtt_FreeSDF(f.field, nullptr);
            g.left = static_cast<float>(f.xoff);
            g.right = static_cast<float>(f.xoff + f.width);
            // yoff counts downwards from the baseline and the quad upwards: yoff = -50 with height
            // 60 gives top 50 and bottom -10.
            g.top = static_cast<float>(-f.yoff);
            g.bottom = static_cast<float>(-(f.yoff + f.height));
            g.u0 = static_cast<float>(f.x) * invW;
            g.u1 = static_cast<float>(f.x + f.width) * invW;
            // v is flipped like the rows: in an atlas 300 high, y = 30 and height 60 give v1 = 0.9
            // and v0 = 0.7.
            g.v1 = 1.0f - static_cast<float>(f.y) * invH;
            g.v0 = 1.0f - static_cast<float>(f.y + f.height) * invH;
        }
        atlas.glyphs[f.codepoint] = g;
    }
    return atlas;
}

}  // namespace engine
