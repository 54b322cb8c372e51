/*
 * Turns colour text into a colour value, either by looking up a name or by parsing hex digits
 * after '#'. TryGetColor simply forwards to TryParseHtmlColor, which writes the output only on
 * success, so a caller's default survives a failed parse.
 */
#include "utility/ColorExtensions.h"

#include <array>
#include <utility>

namespace {

// Gives 0..15 for a digit in either letter case, such as 11 for 'b', and -1 for other characters.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct NamedColor {
    std::string_view name;
    engine::Color color;
};

// Names match exactly, including case. The size must equal the number of rows: a smaller one would
// not compile, and a larger one would add blank entries.
constexpr std::array<NamedColor, 24> kNamed = {{
    {"red", {1.0f, 0.0f, 0.0f, 1.0f}},
    {"cyan", {0.0f, 1.0f, 1.0f, 1.0f}},
    {"aqua", {0.0f, 1.0f, 1.0f, 1.0f}},
    {"blue", {0.0f, 0.0f, 1.0f, 1.0f}},
    {"darkblue", {0.0f, 0.0f, 160.0f / 255.0f, 1.0f}},
    {"lightblue", {173.0f / 255.0f, 216.0f / 255.0f, 230.0f / 255.0f, 1.0f}},
    {"purple", {128.0f / 255.0f, 0.0f, 128.0f / 255.0f, 1.0f}},
    {"yellow", {1.0f, 1.0f, 0.0f, 1.0f}},
    {"lime", {0.0f, 1.0f, 0.0f, 1.0f}},
    {"fuchsia", {1.0f, 0.0f, 1.0f, 1.0f}},
    {"magenta", {1.0f, 0.0f, 1.0f, 1.0f}},
    {"white", {1.0f, 1.0f, 1.0f, 1.0f}},
    {"silver", {192.0f / 255.0f, 192.0f / 255.0f, 192.0f / 255.0f, 1.0f}},
    {"grey", {128.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f, 1.0f}},
    {"gray", {128.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f, 1.0f}},
    {"black", {0.0f, 0.0f, 0.0f, 1.0f}},
    {"orange", {1.0f, 165.0f / 255.0f, 0.0f, 1.0f}},
    {"brown", {165.0f / 255.0f, 42.0f / 255.0f, 42.0f / 255.0f, 1.0f}},
    {"maroon", {128.0f / 255.0f, 0.0f, 0.0f, 1.0f}},
    {"green", {0.0f, 128.0f / 255.0f, 0.0f, 1.0f}},
    {"olive", {128.0f / 255.0f, 128.0f / 255.0f, 0.0f, 1.0f}},
    {"navy", {0.0f, 0.0f, 128.0f / 255.0f, 1.0f}},
    {"teal", {0.0f, 128.0f / 255.0f, 128.0f / 255.0f, 1.0f}},
    {"clear", {0.0f, 0.0f, 0.0f, 0.0f}},
}};

}  // namespace

// The component has no effect on the result, and `hex` may also be a colour name.
bool ColorExtensions::TryGetColor(const engine::Component& cp, std::string_view hex,
                                  engine::Color& color) {
    (void)cp;
    return TryParseHtmlColor(hex, color);
}

bool ColorExtensions::TryParseHtmlColor(std::string_view text, engine::Color& color) {
    if (text.empty()) return false;
    if (text.front() != '#') {
        for (const NamedColor& named : kNamed) {
            if (named.name == text) {
                color = named.color;
                return true;
            }
        }
        return false;
    }
    const std::string_view digits = text.substr(1);
    const std::size_t n = digits.size();
    // Lengths 3 and 6 carry red, green and blue; 4 and 8 add alpha.
    if (n != 3 && n != 4 && n != 6 && n != 8) return false;
    // Short forms repeat each digit ("#f80" is "#ff8800").
    const bool shortForm = n <= 4;
    const std::size_t channels = shortForm ? n : n / 2;
    // Alpha starts at 1, so forms without an alpha channel come out opaque.
    std::array<float, 4> value = {0.0f, 0.0f, 0.0f, 1.0f};
    for (std::size_t c = 0; c < channels; ++c) {
        int byte = 0;
        if (shortForm) {
            const int d = HexDigit(digits[c]);
            if (d < 0) return false;
            // d * 17 equals d * 16 + d, the digit written twice: '8' gives 136, which is 0x88, and
            // 'f' gives 255.
            byte = d * 17;
        } else {
            const int hi = HexDigit(digits[2 * c]);
            const int lo = HexDigit(digits[2 * c + 1]);
            if (hi < 0 || lo < 0) return false;
            byte = hi * 16 + lo;
        }
        value[c] = static_cast<float>(byte) / 255.0f;
    }
    // Assigned only after every channel has parsed, so a bad digit near the end cannot leave a
    // half-written colour.
    color = engine::Color(value[0], value[1], value[2], value[3]);
    return true;
}
