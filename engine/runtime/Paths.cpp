/*
 * Picks the data and assets folders and reads whole files. Each folder is worked out again on
 * every call, from an override first, then the environment, then a relative fallback, and no
 * folder is created here.
 */
#include "engine/runtime/Paths.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>

namespace engine {
namespace fs = std::filesystem;
namespace {
fs::path& DataOverride() {
    static fs::path p;
    return p;
}
fs::path& AssetsOverride() {
    static fs::path p;
    return p;
}
}  // namespace

fs::path Paths::DataDir() {
    if (!DataOverride().empty()) return DataOverride();
    // A variable that is set but empty counts as unset and falls through to the next choice.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return fs::path(xdg) / "paintduel";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local" / "share" / "paintduel";
    return fs::path(".") / "paintduel-data";
}

void Paths::SetDataDir(fs::path dir) {
    // An empty path drops the override and brings the environment lookup back.
    DataOverride() = std::move(dir);
}

fs::path Paths::AssetsDir() {
    if (!AssetsOverride().empty()) return AssetsOverride();
    if (const char* env = std::getenv("PAINTDUEL_ASSETS"); env && *env) return fs::path(env);
    return fs::path("assets");
}

void Paths::SetAssetsDir(fs::path dir) {
    AssetsOverride() = std::move(dir);
}

bool ReadFile(const fs::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    // An empty file sets the fail bit on ss, not on in, so it still gives an empty string and
    // true.
    ss << in.rdbuf();
    out = ss.str();
    return !in.bad();
}

}  // namespace engine
