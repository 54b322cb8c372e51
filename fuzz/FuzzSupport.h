#pragma once
// Shared pieces of the fuzz targets: a scratch folder of this process for
// readers that take a path, writing the input there, quiet logging, and the
// check that turns a broken promise of a reader into a crash libFuzzer
// reports.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/runtime/Log.h"

namespace fuzz {

// Reports `what` and aborts, so that libFuzzer keeps the input.
[[noreturn]] inline void Fail(std::string_view what) {
    std::fprintf(stderr, "fuzz check failed: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

inline void Check(bool condition, std::string_view what) {
    if (!condition) Fail(what);
}

// A folder of this process, on a memory file system when there is one.
inline const std::filesystem::path& ScratchDir() {
    static const std::filesystem::path dir = [] {
        std::filesystem::path base = "/dev/shm";
        std::error_code ec;
        if (!std::filesystem::is_directory(base, ec)) base = std::filesystem::temp_directory_path();
        std::filesystem::path d = base / ("paintduel-fuzz-" + std::to_string(::getpid()));
        std::filesystem::remove_all(d, ec);
        std::filesystem::create_directories(d);
        // Removed again when the run ends normally.
        static struct Cleanup {
            std::filesystem::path path;
            ~Cleanup() {
                std::error_code e;
                std::filesystem::remove_all(path, e);
            }
        } cleanup{d};
        return d;
    }();
    return dir;
}

// An empty folder of the given name inside the scratch folder.
inline std::filesystem::path FreshDir(const std::string& name) {
    const std::filesystem::path d = ScratchDir() / name;
    std::error_code ec;
    std::filesystem::remove_all(d, ec);
    std::filesystem::create_directories(d);
    return d;
}

inline void WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) Fail("cannot write the scratch file " + path.string());
}

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A reader's error: one line that begins with the name of what it read.
inline void CheckErrorLine(const std::string& error, const std::string& source) {
    Check(!error.empty(), "refused without an error message");
    Check(error.find('\n') == std::string::npos, "error is not one line: " + error);
    Check(error.rfind(source, 0) == 0, "error does not name " + source + ": " + error);
}

// Silences the terminal log for the whole run (readers log refusals).
inline void QuietLog() {
    engine::Log::SetTerminalEnabled(false);
}

}  // namespace fuzz
