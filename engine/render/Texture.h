#pragma once
// A CPU-side image, RGBA8 or one 8-bit channel (R8). The render system
// uploads it on first use (and again after Touch()); in headless mode it
// never reaches the GPU. Textures are shared through std::shared_ptr; the
// generated ones are made once.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Texture {
public:
    // RGBA8: 4 bytes a pixel. R8: one byte a pixel, read by a shader as
    // (r, 0, 0, 1); the UI draws R8 textures as distance fields (see
    // UiRenderer.h).
    enum class Format { Rgba8, R8 };

    // A width x height image, every byte 0. Sizes below 1 are raised to 1.
    Texture(std::string name, int width, int height, Format format = Format::Rgba8);

    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }
    Format format() const { return format_; }
    // Rows from the bottom (GL order), 4 bytes per pixel (1 for R8).
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    std::vector<std::uint8_t>& mutablePixels() { return pixels_; }
    // R8 keeps r alone.
    void SetPixel(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
    // Reads a pixel as 0xRRGGBBAA (R8: as sampled, 0xRR0000FF); 0 outside
    // the image.
    std::uint32_t GetPixel(int x, int y) const;
    // Marks the pixels changed so the next frame uploads them again.
    void Touch() { ++version_; }
    std::uint64_t version() const { return version_; }
    // Bilinear filtering and repeat wrapping when true (the default);
    // nearest and clamp when false.
    bool smooth = true;

    // Generated textures, white on transparent, made on first call.
    static std::shared_ptr<Texture> White();  // 1x1 opaque white
    static std::shared_ptr<Texture> Disc();   // filled circle, soft edge
    static std::shared_ptr<Texture> Ring();   // circle outline
    static std::shared_ptr<Texture> Arrow();  // arrow pointing up (+y of the image)
    // Soft round spot fading to the edge, for particles.
    static std::shared_ptr<Texture> SoftDot();
    // White text drawn with DejaVu Sans Bold at `pixelHeight`; a 1x1
    // transparent texture (logged) when the font cannot be read.
    static std::shared_ptr<Texture> Text(const std::string& text, int pixelHeight = 64);

private:
    std::string name_;
    int width_;
    int height_;
    Format format_;
    std::vector<std::uint8_t> pixels_;
    std::uint64_t version_ = 1;
};

}  // namespace engine
