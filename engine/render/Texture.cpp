/*
 * Stores images as flat byte arrays, and paints a few white shapes and lines of text into them on
 * the CPU. The shapes share one path: a function of u and v gives coverage, mostly through a
 * signed distance softened by Edge, and Generate writes it as alpha. Each shape is built once and
 * the same object is handed to every caller, whereas text is drawn anew per call from a font file
 * kept in memory. SetPixel leaves the version alone, so pixels changed after an upload also need
 * Touch().
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include <stb_truetype.h>

#include "engine/runtime/Log.h"

namespace engine {

namespace {

constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Adding 0.5 before the cast rounds to nearest instead of down: 0.5 becomes 128. The clamp comes
// first because converting an out-of-range float to an integer is undefined.
std::uint8_t ToByte(float v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// White image whose alpha is coverage(u, v) with u, v in [-1, 1], sampled
// at pixel centres.
template <class Coverage>
std::shared_ptr<Texture> Generate(const char* name, int size, Coverage coverage) {
    auto t = std::make_shared<Texture>(name, size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // With size 128 the centres run from -0.996 to 0.996, so shapes come out symmetric.
            // Row 0 has the lowest v, which puts +v at the top of the image.
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f;
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f;
            t->SetPixel(x, y, 255, 255, 255, ToByte(coverage(u, v)));
        }
    }
    return t;
}

// Anti-aliased edge: 1 inside (d < 0), 0 outside, over `width`.
float Edge(float d, float width) {
    // The ramp is centred on the outline: with width 0.03, d = -0.015 gives 1, d = 0 gives 0.5 and
    // d = 0.015 gives 0. The width must not be 0.
    return std::clamp(0.5f - d / width, 0.0f, 1.0f);
}

}  // namespace

// The buffer is sized from the raised width_ and height_, not the arguments, which works because
// both are declared before pixels_. A 0 x 5 Rgba8 request thus holds 1 * 5 * 4 = 20 bytes.
Texture::Texture(std::string name, int width, int height, Format format)
    : name_(std::move(name)),
      width_(std::max(1, width)),
      height_(std::max(1, height)),
      format_(format),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) *
                  (format == Format::R8 ? 1u : 4u),
              0) {}

void Texture::SetPixel(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                       std::uint8_t a) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                           static_cast<std::size_t>(x);
    if (format_ == Format::R8) {
        pixels_[at] = r;
        return;
    }
    const std::size_t i = at * 4u;
    pixels_[i] = r;
    pixels_[i + 1] = g;
    pixels_[i + 2] = b;
    pixels_[i + 3] = a;
}

std::uint32_t Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                           static_cast<std::size_t>(x);
    // The low byte is the opaque alpha, so a black R8 pixel reads 0xff, distinct from the 0
    // returned outside the image.
    if (format_ == Format::R8) return (std::uint32_t(pixels_[at]) << 24) | 0xffu;
    const std::size_t i = at * 4u;
    return (std::uint32_t(pixels_[i]) << 24) | (std::uint32_t(pixels_[i + 1]) << 16) |
           (std::uint32_t(pixels_[i + 2]) << 8) | std::uint32_t(pixels_[i + 3]);
}

std::shared_ptr<Texture> Texture::White() {
    static const std::shared_ptr<Texture> t = [] {
        auto w = std::make_shared<Texture>("White", 1, 1);
        w->SetPixel(0, 0, 255, 255, 255, 255);
        return w;
    }();
    return t;
}

std::shared_ptr<Texture> Texture::Disc() {
    static const std::shared_ptr<Texture> t = Generate("Disc", 128, [](float u, float v) {
        // The fade ends at radius 0.975, inside the image border, and spans about two of the 128
        // pixels.
        return Edge(std::sqrt(u * u + v * v) - 0.96f, 0.03f);
    });
    return t;
}

std::shared_ptr<Texture> Texture::Ring() {
    static const std::shared_ptr<Texture> t = Generate("Ring", 128, [](float u, float v) {
        const float r = std::sqrt(u * u + v * v);
        // A band 0.12 to each side of radius 0.83, so from 0.71 to 0.95.
        return Edge(std::abs(r - 0.83f) - 0.12f, 0.03f);
    });
    return t;
}

std::shared_ptr<Texture> Texture::Arrow() {
    static const std::shared_ptr<Texture> t = Generate("Arrow", 128, [](float u, float v) {
        // Head: triangle with its tip at v = 0.95 and base at v = 0.05; shaft
        // below it. Distances are signed, negative inside.
        const float head = std::max(-(v - 0.05f), (std::abs(u) * 1.0f + v) - 0.95f);
        // The shaft covers |u| up to 0.28 and v from -0.9 to 0.05.
        const float shaft = std::max(std::abs(u) - 0.28f, std::abs(v + 0.425f) - 0.475f);
        // The smaller of two signed distances is negative inside either shape, which gives their
        // union.
        return Edge(std::min(head, shaft), 0.03f);
    });
    return t;
}

std::shared_ptr<Texture> Texture::SoftDot() {
    static const std::shared_ptr<Texture> t = Generate("SoftDot", 64, [](float u, float v) {
        const float r = std::sqrt(u * u + v * v);
        const float a = std::clamp(1.0f - r, 0.0f, 1.0f);
        // The gain of 2.2 keeps the middle opaque out to a radius of about 0.55; from there alpha
        // falls linearly, for instance to 0.55 at radius 0.75.
        return std::min(1.0f, a * 2.2f);
    });
    return t;
}

std::shared_ptr<Texture> Texture::Text(const std::string& text, int pixelHeight) {
    static std::vector<unsigned char> font;
    static bool loaded = false;
    if (!loaded) {
        // Set before reading, so a missing font is tried once and not on every call.
        loaded = true;
        // Read in one call: a byte at a time took milliseconds at every start.
        std::ifstream in(kFontPath, std::ios::binary | std::ios::ate);
        // Opening at the end makes tellg() the file size; a failed open counts as 0 and leaves the
        // font empty.
        const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : 0;
        if (size > 0) {
            font.resize(static_cast<std::size_t>(size));
            in.seekg(0);
            // A partial read is dropped, so an empty buffer stands for every kind of read failure
            // below.
            if (!in.read(reinterpret_cast<char*>(font.data()), size)) font.clear();
        }
    }
    stbtt_fontinfo info;
    if (font.empty() ||
        !stbtt_InitFont(&info, font.data(), stbtt_GetFontOffsetForIndex(font.data(), 0))) {
        Log::Error(fmt::format("{}: cannot read the font for text textures", kFontPath));
        return std::make_shared<Texture>("Text", 1, 1);
    }
    pixelHeight = std::clamp(pixelHeight, 4, 512);
    const float scale = stbtt_ScaleForPixelHeight(&info, static_cast<float>(pixelHeight));
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    const int baseline = static_cast<int>(std::ceil(static_cast<float>(ascent) * scale));
    // stb_truetype gives descent as a negative number below the baseline, hence the sign change.
    // Both parts round up, so the image can be slightly taller than pixelHeight.
    const int height = baseline + static_cast<int>(std::ceil(static_cast<float>(-descent) * scale));

    // Measure first, then draw into one coverage buffer (rows from the top).
    float penX = 2.0f;
    // Each byte is looked up as its own code point; unsigned char keeps 128 to 255 from turning
    // negative.
    for (unsigned char c : text) {
        int advance = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&info, c, &advance, &lsb);
        penX += static_cast<float>(advance) * scale;
    }
    // Two pixels of margin on each side; empty text still gives a width of 4.
    const int width = static_cast<int>(std::ceil(penX)) + 2;
    std::vector<unsigned char> coverage(
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    penX = 2.0f;
    for (unsigned char c : text) {
        int advance = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&info, c, &advance, &lsb);
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetCodepointBitmapBox(&info, c, scale, scale, &x0, &y0, &x1, &y1);
        // Only the drawing position is truncated to a whole pixel. The pen keeps its fraction, so
        // rounding does not add up along the line.
        const int gx = static_cast<int>(penX) + x0;
        const int gy = baseline + y0;
        const int gw = x1 - x0;
        const int gh = y1 - y0;
        // Glyphs without an image, such as a space, only advance the pen. The bitmap call writes
        // straight into the buffer, so a glyph whose box does not fit entirely is left out rather
        // than cut.
        if (gw > 0 && gh > 0 && gx >= 0 && gy >= 0 && gx + gw <= width && gy + gh <= height)
            stbtt_MakeCodepointBitmap(
                &info,
                &coverage[static_cast<std::size_t>(gy) * static_cast<std::size_t>(width) +
                          static_cast<std::size_t>(gx)],
                gw, gh, width, scale, scale, c);
        penX += static_cast<float>(advance) * scale;
    }
    auto t = std::make_shared<Texture>("Text:" + text, width, height);
    // Flips the rows, since coverage starts at the top and textures start at the bottom: row 0
    // lands in row height - 1.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            t->SetPixel(x, height - 1 - y, 255, 255, 255,
                        coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                 static_cast<std::size_t>(x)]);
    return t;
}

}  // namespace engine
