#pragma once
// Where the benchmark programs find the game's assets: $PAINTDUEL_ASSETS, or
// the first assets/ folder with an arena.json above the working folder or
// above the program (build folders sit inside the source tree).

#include <cstdlib>
#include <filesystem>
#include <string>

namespace bench {

inline std::string FindAssets() {
    namespace fs = std::filesystem;
    if (const char* env = std::getenv("PAINTDUEL_ASSETS"); env && *env) return env;
    std::error_code ec;
    for (fs::path start :
         {fs::current_path(ec), fs::read_symlink("/proc/self/exe", ec).parent_path()}) {
        for (fs::path p = start; !p.empty(); p = p.parent_path()) {
            if (fs::is_regular_file(p / "assets" / "arena.json", ec))
                return (p / "assets").string();
            if (p == p.parent_path()) break;
        }
    }
    return "assets";
}

}  // namespace bench
