#include "services/RecordFile.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "engine/runtime/Log.h"
#include "engine/runtime/Paths.h"

namespace {

constexpr char kMagic[4] = {'P', 'D', 'R', 'C'};

// Shifting the value instead of copying its memory makes the result independent of the host's byte
// order: 258 in 4 bytes becomes 02 01 00 00.
void PutLittleEndian(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
}

// The caller must ensure that `at + bytes` lies inside `in`. Going through unsigned char keeps
// bytes from 0x80 up from being sign-extended.
std::uint64_t GetLittleEndian(std::string_view in, std::size_t at, int bytes) {
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= std::uint64_t{static_cast<unsigned char>(in[at + static_cast<std::size_t>(i)])}
                 << (8 * i);
    return value;
}

std::runtime_error FileError(const std::filesystem::path& path, const std::string& what) {
    return std::runtime_error(path.string() + ": " + what);
}

}  // namespace

bool RecordFile::Exists(const std::filesystem::path& path) {
    // The entry itself, links not followed: a link that leads nowhere
    // readable exists (and fails to load) rather than being replaced by a
    // fresh record.
    std::error_code ec;
    return std::filesystem::symlink_status(path, ec).type() !=
           std::filesystem::file_type::not_found;
}

std::string RecordFile::Read(const std::filesystem::path& path) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) throw FileError(path, ec.message());
    if (size > MaxFileBytes)
        throw FileError(path, "file is " + std::to_string(size) + " bytes, more than the " +
                                  std::to_string(MaxFileBytes) + " a record file may hold");

    std::ifstream in(path, std::ios::binary);
    if (!in) throw FileError(path, std::strerror(errno));
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A file that shrank between the size query and the read is read short;
    // one that grew is cut at the size seen, which Unframe or the JSON parser
    // then judge like any other content.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    // A short read sets only the eof and fail bits, so a shrunken file passes here and only a real
    // stream error throws.
    if (in.bad()) throw FileError(path, "read failed");
    return bytes;
}

void RecordFile::Write(const std::filesystem::path& path, const std::string& bytes) {
    if (!engine::WriteFileAtomic(path, bytes)) {
        // Falls back to EIO so that the exception never carries error 0, which would read as
        // success.
        const int error = errno != 0 ? errno : EIO;
        throw std::system_error(error, std::generic_category(), path.string());
    }
}

bool RecordFile::Remove(const std::filesystem::path& path) {
    // The throwing overload reports the path and the reason in its message.
    return std::filesystem::remove(path);
}

std::string RecordFile::Describe(const std::exception& failure, const std::filesystem::path& path) {
    const std::string message = failure.what();
    const std::string name = path.string();
    // Field names are quoted as stored: keep the message one line.
    if (message.compare(0, name.size(), name) == 0) return engine::OneLine(message);
    return engine::OneLine(name + ": " + message);
}

std::string RecordFile::Frame(std::string_view payload) {
    std::string out;
    out.reserve(HeaderBytes + payload.size());
    out.append(kMagic, sizeof kMagic);
    PutLittleEndian(out, FormatVersion, 4);
    PutLittleEndian(out, payload.size(), 8);
    out.append(payload);
    return out;
}

std::string_view RecordFile::Unframe(std::string_view file, const std::filesystem::path& path) {
    // Must come first: the field reads below index up to byte 15 unchecked.
    if (file.size() < HeaderBytes)
        throw FileError(path, "header: file is " + std::to_string(file.size()) +
                                  " bytes, a record header needs " + std::to_string(HeaderBytes));
    if (file.substr(0, sizeof kMagic) != std::string_view(kMagic, sizeof kMagic))
        throw FileError(path, "header.magic: not a saved record");
    const std::uint64_t version = GetLittleEndian(file, 4, 4);
    if (version != FormatVersion)
        throw FileError(path, "header.version: format version " + std::to_string(version) +
                                  " is not supported (expected " + std::to_string(FormatVersion) +
                                  ")");
    const std::uint64_t length = GetLittleEndian(file, 8, 8);
    const std::size_t present = file.size() - HeaderBytes;
    if (length > present)
        throw FileError(path, "header.payloadLength: " + std::to_string(length) +
                                  " bytes declared, " + std::to_string(present) + " present");
    // The view points into the caller's buffer, which must outlive it. With 20 bytes in the file
    // and a declared length of 3, the last byte is dropped.
    return file.substr(HeaderBytes, static_cast<std::size_t>(length));
}
