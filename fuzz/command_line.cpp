// The command line (app/session/Options): the input is the argument list, one
// argument per NUL-separated piece. Every list is accepted, refused with one
// line, or answered with the help text; an accepted one holds usable values.

#include <cmath>
#include <vector>

#include "app/session/Options.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::AsText(data, size);
    // The first entry stands for the program name, as in main's argv.
    std::vector<std::string> args{"paintduel"};
    // Empty pieces between NULs are kept, but a final NUL adds none: "a", NUL, NUL, "b" gives "a",
    // "" and "b", while "a", NUL gives only "a".
    for (std::size_t start = 0; start < input.size();) {
        std::size_t end = input.find('\0', start);
        if (end == std::string_view::npos) end = input.size();
        args.emplace_back(input.substr(start, end - start));
        start = end + 1;
        // Stops at 65 entries, the program name included; the rest of the input is ignored.
        if (args.size() > 64) break;
    }
    std::vector<char*> argv;
    // These pointers lead into the strings of args, so args must not grow or change from here on.
    for (std::string& a : args) argv.push_back(a.data());
    // The closing null follows main's convention and is not counted in the size passed below.
    argv.push_back(nullptr);

    Options options;
    std::string error, help;
    const bool ok = ParseOptions(static_cast<int>(args.size()), argv.data(), options, error, help);
    if (!ok) {
        // Exactly one of the two texts must be filled.
        fuzz::Check(error.empty() != help.empty(),
                    "refused with neither or both of error and help");
        if (!error.empty())
            fuzz::Check(error.find('\n') == std::string::npos, "error is not one line: " + error);
        return 0;
    }
    fuzz::Check(error.empty() && help.empty(), "accepted with an error or help text");
    // Besides counts from 1 up, only -1 passes; 0 fails.
    fuzz::Check(options.levels == -1 || options.levels >= 1, "a level count below 1");
    if (!options.screenshot.empty())
        fuzz::Check(std::isfinite(options.at) && options.at >= 0.0f, "screenshot time not usable");
    fuzz::Check(options.maxSeconds == -1.0f ||
                    (std::isfinite(options.maxSeconds) && options.maxSeconds > 0.0f),
                "game time limit not usable");
    fuzz::Check(options.record.empty() || options.replay.empty(), "record and replay at once");
    return 0;
}
