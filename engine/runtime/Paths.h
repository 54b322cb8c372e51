#pragma once
// Where the game keeps its files: the read-only assets folder and the user's
// data folder (settings, analytics, saved records).

#include <filesystem>
#include <string>

#include "engine/runtime/AtomicFile.h"

namespace engine {

class Paths {
public:
    // The data folder: the one set with SetDataDir, else
    // $XDG_DATA_HOME/paintduel, else ~/.local/share/paintduel.
    static std::filesystem::path DataDir();
    static void SetDataDir(std::filesystem::path dir);
    // The assets folder: the one set with SetAssetsDir, else $PAINTDUEL_ASSETS,
    // else ./assets.
    static std::filesystem::path AssetsDir();
    static void SetAssetsDir(std::filesystem::path dir);
};

// Whole file as a string; false when it cannot be read.
bool ReadFile(const std::filesystem::path& path, std::string& out);

}  // namespace engine
