#pragma once
// Framebuffer read-back and PNG or JPEG writing (stb_image_write).

#include <cstdint>
#include <filesystem>
#include <vector>

namespace engine {

class Window;

class Screenshot {
public:
    // The current GL read framebuffer's pixels, RGBA8, rows from the top,
    // alpha forced to 255. Needs a current GL context.
    static std::vector<std::uint8_t> ReadFramebuffer(int width, int height);
    // Writes RGBA8 pixels (rows from the top) as a PNG; false (logged with
    // the path) when the size does not match or the file cannot be written.
    static bool WritePng(const std::filesystem::path& path, int width, int height,
                         const std::vector<std::uint8_t>& rgba);
    // The image format a file name asks for: ".png", or ".jpg"/".jpeg"
    // (any letter case); nullptr for any other name.
    static const char* FormatOf(const std::filesystem::path& path);
    // Writes RGBA8 pixels (rows from the top) in the format of the file's
    // name (JPEG at quality 92, without alpha); false (logged with the path)
    // for another extension, a size mismatch or a file that cannot be written.
    // The file is written whole or not at all (WriteFileAtomic: the folder is
    // made when missing, a failed write leaves any old file as it was).
    static bool Write(const std::filesystem::path& path, int width, int height,
                      const std::vector<std::uint8_t>& rgba);
    // ReadFramebuffer then Write.
    static bool Capture(const std::filesystem::path& path, int width, int height);
    // Capture of the window's whole drawable (its context must be current).
    static bool Capture(const std::filesystem::path& path, const Window& window);
};

}  // namespace engine
