#include "debug/DebugFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

namespace {

// The names the debug texts use for values without a number form.
bool NonFinite(float value, std::string& out) {
    if (std::isnan(value))
        out = "NaN";
    else if (std::isinf(value))
        out = value > 0 ? "Infinity" : "-Infinity";
    else
        return false;
    return true;
}

// The shortest fixed-point digits that read back as `value` (what
// std::to_chars gives; some standard libraries lack it for floats).
std::string ShortestFixed(float value) {
#if defined(__cpp_lib_to_chars)
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (ec != std::errc()) return "0";  // unreachable: 64 chars hold every float
    return std::string(buf, end);
#else
    char buf[128];
    for (int decimals = 0; decimals <= 60; ++decimals) {
        std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(value));
        if (std::strtof(buf, nullptr) == value) break;
    }
    return buf;
#endif
}

}  // namespace

std::string DebugFormat::Fixed(float value, int decimals) {
    std::string text;
    if (NonFinite(value, text)) return text;
    decimals = std::clamp(decimals, 0, 9);

    // The shortest fixed form that reads back as `value`: rounding its
    // digits, not the binary value, is what makes 0.35f give "0.4".
    std::string digits = ShortestFixed(value);

    bool negative = false;
    if (!digits.empty() && digits.front() == '-') {
        negative = true;
        digits.erase(0, 1);
    }
    std::string whole = digits, fraction;
    if (const auto dot = digits.find('.'); dot != std::string::npos) {
        whole = digits.substr(0, dot);
        fraction = digits.substr(dot + 1);
    }
    const bool roundUp = fraction.size() > static_cast<std::size_t>(decimals) &&
                         fraction[static_cast<std::size_t>(decimals)] >= '5';
    fraction.resize(static_cast<std::size_t>(decimals), '0');

    std::string number = whole + fraction;
    if (roundUp) {
        int i = static_cast<int>(number.size()) - 1;
        for (; i >= 0; --i) {
            if (number[static_cast<std::size_t>(i)] == '9') {
                number[static_cast<std::size_t>(i)] = '0';
                continue;
            }
            ++number[static_cast<std::size_t>(i)];
            break;
        }
        if (i < 0) number.insert(number.begin(), '1');
    }
    const std::size_t wholeDigits = number.size() - static_cast<std::size_t>(decimals);
    text = number.substr(0, wholeDigits);
    if (decimals > 0) {
        // Appended in place: `"." + number.substr(...)` makes GCC 12 at -O3
        // warn about an overlapping copy that cannot happen (-Wrestrict).
        text += '.';
        text.append(number, wholeDigits, std::string::npos);
    }
    // A value that rounds to zero shows no sign.
    const bool allZero = std::all_of(number.begin(), number.end(), [](char c) { return c == '0'; });
    if (negative && !allZero) text.insert(text.begin(), '-');
    return text;
}

std::string DebugFormat::General(float value) {
    std::string text;
    if (NonFinite(value, text)) return text;
#if defined(__cpp_lib_to_chars)
    char buf[48];
    const auto [end, ec] =
        std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 7);
    if (ec != std::errc()) return "NaN";  // unreachable: 48 chars hold every float
    text.assign(buf, end);
#else
    // to_chars with a precision is defined as printf's %g.
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(value));
    text = buf;
#endif
    std::replace(text.begin(), text.end(), 'e', 'E');
    if (text == "-0") text = "0";
    return text;
}
