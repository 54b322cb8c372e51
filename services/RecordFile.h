#pragma once
// File access shared by the savers: bounded whole-file reads, atomic
// replacement, removal, and the frame around a binary record.
//
// A binary record file is a 16-byte header followed by the payload:
//   bytes 0-3   magic "PDRC"
//   bytes 4-7   format version, little-endian uint32 (currently 1)
//   bytes 8-15  payload length in bytes, little-endian uint64
// A reader stops at the end of the payload; bytes after it are ignored.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

class RecordFile {
public:
    // Largest file Read accepts; a longer one is refused before any buffer
    // is allocated for it.
    static constexpr std::uintmax_t MaxFileBytes = std::uintmax_t{64} << 20;
    static constexpr std::size_t HeaderBytes = 16;
    static constexpr std::uint32_t FormatVersion = 1;

    // True when there is an entry at `path` of any kind, also one that
    // cannot be read (a link loop, a folder that cannot be searched).
    static bool Exists(const std::filesystem::path& path);
    // The whole file. Throws std::runtime_error, its message beginning with
    // the path, when it cannot be read or is longer than MaxFileBytes.
    static std::string Read(const std::filesystem::path& path);
    // Replaces the file atomically (temporary file beside it, fsync, rename,
    // fsync of the folder), creating the folder when missing. Throws
    // std::system_error naming the path on failure; the old file is then
    // untouched.
    static void Write(const std::filesystem::path& path, const std::string& bytes);
    // Removes the file. False when there was none; throws
    // std::filesystem::filesystem_error when it exists and cannot be removed.
    static bool Remove(const std::filesystem::path& path);

    // The failure's message, prefixed with the path unless it already
    // begins with it, so that every logged load failure names its file.
    static std::string Describe(const std::exception& failure, const std::filesystem::path& path);

    // Header followed by `payload`.
    static std::string Frame(std::string_view payload);
    // The payload inside a framed file read from `path`. Throws
    // std::runtime_error "<path>: header.<field>: <what is wrong>" for a
    // short file, a foreign magic, an unknown version, or a payload length
    // beyond the bytes present.
    static std::string_view Unframe(std::string_view file, const std::filesystem::path& path);
};
