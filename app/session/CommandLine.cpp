#include "app/session/CommandLine.h"

#include <charconv>

bool ParseArguments(CLI::App& app, int argc, char** argv, std::string& error, std::string& help) {
    try {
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

bool ParseSeed(const std::string& text, std::uint32_t& out, std::string& error) {
    long long seed = -1;
    const char* end = text.data() + text.size();
    const auto [stop, ec] = std::from_chars(text.data(), end, seed);
    if (text.empty() || ec != std::errc() || stop != end || seed < 0 || seed > 4294967295LL) {
        error = "--seed: expected a number from 0 to 4294967295, got \"" + text + "\"";
        return false;
    }
    out = static_cast<std::uint32_t>(seed);
    return true;
}
