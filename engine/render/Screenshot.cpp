/*
 * Turns the framebuffer into an image file in three stages: read back and flip the pixels, encode
 * them into a string in memory, then write that string to disk in one go. Capture runs the whole
 * path, while Write and WritePng start from pixels the caller already has. Only the read-back
 * touches GL, so encoding and writing need no context. Failures on the way to the file are logged
 * and returned as false.
 */
#include "engine/render/Screenshot.h"

#include <algorithm>
#include <cctype>
#include <string>

#include <stb_image_write.h>

#include "engine/platform/Gl.h"
#include "engine/platform/Window.h"
#include "engine/runtime/AtomicFile.h"
#include "engine/runtime/Check.h"
#include "engine/runtime/Log.h"

namespace engine {

std::vector<std::uint8_t> Screenshot::ReadFramebuffer(int width, int height) {
    if (width <= 0 || height <= 0) return {};
    const std::size_t row = static_cast<std::size_t>(width) * 4u;
    std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(height));
    // Rows are taken to be exactly `row` bytes apart; an alignment of 8 would pad rows of odd
    // width. The setting stays in the GL context afterwards.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<std::uint8_t> out(bottomUp.size());
    for (int y = 0; y < height; ++y) {
        // GL returns the bottom row first, so the rows are copied in reverse: with height 3,
        // output row 0 comes from source row 2 and row 2 from row 0.
        const std::uint8_t* src = bottomUp.data() + static_cast<std::size_t>(height - 1 - y) * row;
        std::copy(src, src + row, out.data() + static_cast<std::size_t>(y) * row);
    }
    // Blending leaves alpha below 1; an image viewer would show it through.
    for (std::size_t i = 3; i < out.size(); i += 4) out[i] = 255;
    return out;
}

namespace {

// Checks that the pixels fill the image.
bool PrepareWrite(const std::filesystem::path& path, int width, int height,
                  const std::vector<std::uint8_t>& rgba) {
    // The encoders get a bare pointer without a length, so a short buffer would be read past its
    // end. A 2x3 image needs exactly 24 bytes.
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u) {
        Log::Error(fmt::format("{}: screenshot size {}x{} does not match {} bytes of pixels",
                               path.string(), width, height, rgba.size()));
        return false;
    }
    return true;
}

// Write callback for stb, which may deliver the image in several pieces; `context` is the caller's
// string, and the pieces join in order.
void Append(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                               static_cast<std::size_t>(size));
}

// The encoded image goes to the disk whole (WriteFileAtomic, which makes the
// folder when missing): a failed write leaves any old file as it was.
bool WriteEncoded(const std::filesystem::path& path, bool encoded, const std::string& bytes) {
    // The order matters: a failed or empty encoding stops here, before the disk is touched.
    if (!encoded || bytes.empty() || !WriteFileAtomic(path, bytes)) {
        Log::Error(fmt::format("{}: cannot write the screenshot", path.string()));
        return false;
    }
    return true;
}

}  // namespace

bool Screenshot::WritePng(const std::filesystem::path& path, int width, int height,
                          const std::vector<std::uint8_t>& rgba) {
    if (!PrepareWrite(path, width, height, rgba)) return false;
    std::string bytes;
    const bool encoded =
        stbi_write_png_to_func(Append, &bytes, width, height, 4, rgba.data(), width * 4) != 0;
    return WriteEncoded(path, encoded, bytes);
}

const char* Screenshot::FormatOf(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    // Taking unsigned char keeps non-ASCII bytes from reaching tolower as negative values, which
    // is undefined.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    if (ext == ".png") return "png";
    if (ext == ".jpg" || ext == ".jpeg") return "jpeg";
    return nullptr;
}

bool Screenshot::Write(const std::filesystem::path& path, int width, int height,
                       const std::vector<std::uint8_t>& rgba) {
    const char* format = FormatOf(path);
    if (!format) {
        Log::Error(
            fmt::format("{}: a screenshot is written as .png, .jpg or .jpeg", path.string()));
        return false;
    }
    // WritePng does its own size check, so the one below serves JPEG only.
    if (std::string(format) == "png") return WritePng(path, width, height, rgba);
    if (!PrepareWrite(path, width, height, rgba)) return false;
    constexpr int kJpegQuality = 92;
    std::string bytes;
    const bool encoded =
        stbi_write_jpg_to_func(Append, &bytes, width, height, 4, rgba.data(), kJpegQuality) != 0;
    return WriteEncoded(path, encoded, bytes);
}

bool Screenshot::Capture(const std::filesystem::path& path, int width, int height) {
    // A size of zero or less reads back no pixels, and Write then rejects it.
    return Write(path, width, height, ReadFramebuffer(width, height));
}

bool Screenshot::Capture(const std::filesystem::path& path, const Window& window) {
    const glm::ivec2 px = window.pixelSize();
    return Capture(path, px.x, px.y);
}

}  // namespace engine
