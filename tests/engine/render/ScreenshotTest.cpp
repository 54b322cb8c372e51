/*
 * Writes one tiny image under several file names and checks, for each, the returned result,
 * whether a file exists and whether its first bytes are those of the expected format. The image is
 * never decoded.
 */
#include "engine/render/Screenshot.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/runtime/Log.h"

namespace {

namespace fs = std::filesystem;

// Returns the first n bytes, or fewer when the file is shorter, so a truncated file fails the
// comparison instead of matching on padding.
std::string Head(const fs::path& p, std::size_t n) {
    std::ifstream in(p, std::ios::binary);
    std::string s(n, '\0');
    in.read(s.data(), static_cast<std::streamsize>(n));
    s.resize(static_cast<std::size_t>(in.gcount()));
    return s;
}

// The file's name picks its format: PNG bytes under .png, JPEG bytes under
// .jpg and .jpeg, and no file at all for any other name.
TEST(ScreenshotTest, FileNameChoosesTheFormatAndOtherNamesAreRefused) {
    const fs::path dir =
        fs::temp_directory_path() / ("paintduel-shot-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Four by three pixels at four bytes each, 48 bytes, the size Write is told below.
    const std::vector<std::uint8_t> pixels(4 * 3 * 4, 200);
    engine::Log::SetTerminalEnabled(false);
    const struct {
        const char* name;
        bool written;
        std::string magic;
    } rows[] = {
        {"a.png", true, "\x89PNG"},
        {"b.jpg", true, "\xFF\xD8\xFF"},
        {"c.JPEG", true, "\xFF\xD8\xFF"},
        {"d.bmp", false, ""},
        {"e", false, ""},
    };
    for (const auto& r : rows) {
        const fs::path p = dir / r.name;
        EXPECT_EQ(engine::Screenshot::Write(p, 4, 3, pixels), r.written) << r.name;
        EXPECT_EQ(fs::exists(p), r.written) << r.name;
        if (r.written) {
            EXPECT_EQ(Head(p, r.magic.size()), r.magic) << r.name;
        }
    }
    engine::Log::SetTerminalEnabled(true);
    fs::remove_all(dir);
}

}  // namespace
