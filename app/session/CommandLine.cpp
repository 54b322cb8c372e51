/*
 * Turns command-line text into checked values, with each failure reported as one line of text.
 * ParseArguments looks for repeated options before CLI11 sees the arguments, then the number
 * parsers check single values. They write `out` only on success, so a default the caller put there
 * survives a refused value.
 */
#include "app/session/CommandLine.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace {

// The first option with a value that the arguments give twice, as its
// error; empty when there is none.
std::string RepeatedOption(const CLI::App& app, int argc, char** argv) {
    std::map<std::string, std::vector<std::string>, std::less<>> seen;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Skips positional arguments, short options and a bare `--`, none of which can name a long
        // option.
        if (arg.size() < 3 || arg.substr(0, 2) != "--") continue;
        const std::size_t equals = arg.find('=');
        const std::string name(arg.substr(0, equals));
        const CLI::Option* option = app.get_option_no_throw(name);
        // A type size of 0 marks a flag, which takes no value and may be repeated.
        if (!option || option->get_type_size_max() == 0) continue;
        std::string value;
        if (equals != std::string_view::npos)
            value = std::string(arg.substr(equals + 1));
        else if (i + 1 < argc && std::string_view(argv[i + 1]).substr(0, 2) != "--")
            value = argv[++i];
        std::vector<std::string>& values = seen[name];
        values.push_back(value);
        if (values.size() == 2)
            return fmt::format("{}: expected one value, got \"{}\" and \"{}\"", name, values[0],
                               values[1]);
    }
    return {};
}

}  // namespace

bool ParseArguments(CLI::App& app, int argc, char** argv, std::string& error, std::string& help) {
    error = RepeatedOption(app, argc, argv);
    if (!error.empty()) return false;
    try {
        // CallForHelp derives from ParseError, so its handler must come first or --help would be
        // reported as an error. After help, `error` is still empty, which is how a caller tells
        // the two false results apart.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        help = app.help();
        return false;
    } catch (const CLI::ParseError& e) {
        error = e.what();
        return false;
    }
    return true;
}

std::string ValueError(const std::string& option, const std::string& expected,
                       const std::string& text) {
    return fmt::format("{}: expected {}, got \"{}\"", option, expected, text);
}

bool ParseWholeNumber(const std::string& option, const std::string& text, int lo, int hi, int& out,
                      std::string& error) {
    long long n = 0;
    const char* end = text.data() + text.size();
    // Reading into 64 bits lets a number too big for an int reach the range check instead of being
    // cut down. `stop != end` refuses trailing text such as "12x".
    const auto [stop, ec] = std::from_chars(text.data(), end, n);
    if (text.empty() || ec != std::errc() || stop != end || n < lo || n > hi) {
        error = ValueError(option,
                           hi == std::numeric_limits<int>::max()
                               ? fmt::format("a whole number, at least {}", lo)
                               : fmt::format("a whole number from {} to {}", lo, hi),
                           text);
        return false;
    }
    out = static_cast<int>(n);
    return true;
}

bool ParseNumber(const std::string& option, const std::string& text, float& out,
                 std::string& error) {
    // strtof skips leading blanks, which a value on the command line has
    // none of; the C locale is the program's.
    char* stop = nullptr;
    // For an empty or blank-led text strtof is not called and `stop` stays null, so the one test
    // below refuses those along with trailing text.
    const float v = text.empty() || std::isspace(static_cast<unsigned char>(text[0]))
                        ? 0.0f
                        : std::strtof(text.c_str(), &stop);
    if (!stop || stop != text.c_str() + text.size() || std::isnan(v)) {
        error = ValueError(option, "a number", text);
        return false;
    }
    out = v;
    return true;
}

bool ParseSeed(const std::string& text, std::uint32_t& out, std::string& error) {
    // The signed 64-bit type makes "-1" read as a negative number and fail the range test, where
    // an unsigned 32-bit one could not hold it.
    long long seed = -1;
    const char* end = text.data() + text.size();
    const auto [stop, ec] = std::from_chars(text.data(), end, seed);
    if (text.empty() || ec != std::errc() || stop != end || seed < 0 || seed > 4294967295LL) {
        error = ValueError("--seed", "a number from 0 to 4294967295", text);
        return false;
    }
    out = static_cast<std::uint32_t>(seed);
    return true;
}
