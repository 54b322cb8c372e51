#pragma once
// Where the game keeps its files: the read-only assets folder and the user's
// data folder (settings, analytics, saved records).

#include <filesystem>
#include <functional>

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

// Writes `contents` to `path` atomically: a temporary file created
// exclusively in the same folder, flushed with fsync, renamed over the
// target, folder fsynced. Creates the folder when missing and then fsyncs
// the parent of every folder it created. Safe to call from several threads
// at once, also for one path (the last rename wins). Returns false (errno
// kept) on failure, leaving any old file untouched; a failed fsync of a
// folder after the rename is a failure too (the new contents are then in
// place but not known to be durable).
bool WriteFileAtomic(const std::filesystem::path& path, const std::string& contents);
// Runs after every successful WriteFileAtomic (a platform whose files live
// in memory persists them from here); empty clears it.
void SetFileWrittenHook(std::function<void()> hook);
// Whole file as a string; false when it cannot be read.
bool ReadFile(const std::filesystem::path& path, std::string& out);

}  // namespace engine
