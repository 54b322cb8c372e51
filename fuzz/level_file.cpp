// Level records (flow/LevelLoader): any text is parsed or refused with one
// line naming the file, and a parsed level holds only values play can use.

#include <cmath>

#include "flow/LevelLoader.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string name = "levels/01.json";
    LevelObject level;
    std::string error;
    if (!LevelLoader::Parse(fuzz::AsText(data, size), name, level, error)) {
        fuzz::CheckErrorLine(error, name);
        return 0;
    }
    fuzz::Check(error.empty(), "accepted with an error: " + error);
    fuzz::Check(std::isfinite(level.aiMultiplierChance) && level.aiMultiplierChance >= 0.0f &&
                    level.aiMultiplierChance <= 100.0f,
                "chance outside 0..100");
    for (const Easer& e : level.aimAnimations)
        fuzz::Check(std::isfinite(e.Duration()) && e.Duration() > 0.0f, "aim duration not above 0");
    return 0;
}
