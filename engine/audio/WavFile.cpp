/*
 * Streams 16-bit PCM sound to disk and reads it back, with the header fields built and parsed byte
 * by byte in little-endian order. Open writes a header whose sizes are zero, Write appends samples
 * and counts frames, and Finish turns that count into the two sizes and commits the stream. A
 * failed write in between only sets failed_, which Finish turns into an error. ReadWav is
 * independent of the writer: it loads the whole file and walks its chunks until it reaches sample
 * data.
 */
#include "engine/audio/WavFile.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace engine {

namespace {

void Put16(unsigned char* p, std::uint32_t v) {
    p[0] = static_cast<unsigned char>(v & 0xff);
    p[1] = static_cast<unsigned char>((v >> 8) & 0xff);
}
void Put32(unsigned char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>((v >> (8 * i)) & 0xff);
}
std::uint32_t Get16(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0] | (p[1] << 8));
}
// Each byte is widened before the shift, so a top byte of 0x80 or more does not land in the sign
// bit of an int.
std::uint32_t Get32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// The 44-byte header of a PCM file holding `dataBytes` of samples.
void Header(unsigned char* h, int channels, int sampleRate, std::uint32_t dataBytes) {
    std::memcpy(h, "RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes, hence 44 - 8 = 36 plus the data: 100 stereo
    // frames are 400 bytes, giving 436 here.
    Put32(h + 4, 36 + dataBytes);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    Put32(h + 16, 16);
    Put16(h + 20, 1);
    Put16(h + 22, static_cast<std::uint32_t>(channels));
    Put32(h + 24, static_cast<std::uint32_t>(sampleRate));
    // Bytes per second, then bytes per frame: 48000 Hz stereo gives 192000 and 4.
    Put32(h + 28, static_cast<std::uint32_t>(sampleRate * channels * 2));
    Put16(h + 32, static_cast<std::uint32_t>(channels * 2));
    Put16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    Put32(h + 40, dataBytes);
}

}  // namespace

bool WavWriter::Open(const std::filesystem::path& path, int channels, int sampleRate,
                     std::string& error) {
    if (!stream_.Open(path)) {
        error = path.string() + ": cannot be written (" + std::strerror(errno) + ")";
        return false;
    }
    path_ = path;
    channels_ = channels;
    frames_ = 0;
    unsigned char h[44];
    Header(h, channels, sampleRate, 0);
    // A failed header write still returns true; the error surfaces in Finish.
    failed_ = std::fwrite(h, 1, sizeof h, stream_.file()) != sizeof h;
    // The rate is kept in the header written now; Finish only patches sizes.
    return true;
}

void WavWriter::Write(const std::int16_t* samples, std::size_t frames) {
    std::FILE* file = stream_.file();
    if (!file || frames == 0) return;
    const std::size_t count = frames * static_cast<std::size_t>(channels_);
    // WAV is little-endian, as every machine this game runs on.
    if (std::fwrite(samples, sizeof(std::int16_t), count, file) != count) failed_ = true;
    frames_ += frames;
}

bool WavWriter::Finish(std::string& error) {
    std::FILE* file = stream_.file();
    if (!file) return true;
    const std::uint64_t bytes = frames_ * static_cast<std::uint64_t>(channels_) * 2;
    // The RIFF size must fit 32 bits with the 36 added. Past that the casts below wrap, but
    // failed_ keeps the file from being committed.
    if (bytes > 0xffffffffull - 36) failed_ = true;
    unsigned char sizes[4];
    Put32(sizes, static_cast<std::uint32_t>(36 + bytes));
    // Offsets 4 and 40 are where Header put the two sizes, so they must change together.
    if (std::fseek(file, 4, SEEK_SET) != 0 || std::fwrite(sizes, 1, 4, file) != 4) failed_ = true;
    Put32(sizes, static_cast<std::uint32_t>(bytes));
    if (std::fseek(file, 40, SEEK_SET) != 0 || std::fwrite(sizes, 1, 4, file) != 4) failed_ = true;
    if (failed_) {
        stream_.Abandon();
        error = path_.string() + ": writing the sound failed (disk full?); any old file is kept";
        return false;
    }
    if (!stream_.Commit()) {
        error =
            path_.string() + ": the sound could not be put in place (" + std::strerror(errno) + ")";
        return false;
    }
    return true;
}

bool ReadWav(const std::filesystem::path& path, WavData& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path.string() + ": cannot be read";
        return false;
    }
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        error = path.string() + ": not a WAV file";
        return false;
    }
    bool haveFormat = false;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::uint32_t size = Get32(bytes.data() + at + 4);
        const unsigned char* body = bytes.data() + at + 8;
        // The loop condition guarantees at + 8 <= bytes.size(), so this subtraction cannot wrap.
        if (size > bytes.size() - at - 8) {
            error = path.string() + ": a chunk runs past the end of the file";
            return false;
        }
        if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0 && size >= 16) {
            if (Get16(body) != 1 || Get16(body + 14) != 16) {
                error = path.string() + ": only 16-bit PCM is read";
                return false;
            }
            // `out` is filled as chunks are met, so a later failure can leave these two set.
            out.channels = static_cast<int>(Get16(body + 2));
            out.sampleRate = static_cast<int>(Get32(body + 4));
            haveFormat = out.channels > 0;
        } else if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
            // The format must come before the data, as nothing goes back for it.
            if (!haveFormat) break;
            // An odd trailing byte is dropped: 7 bytes give 3 samples.
            out.samples.resize(size / 2);
            std::memcpy(out.samples.data(), body, out.samples.size() * 2);
            return true;
        }
        // Chunks are padded to even length: a 5-byte body advances 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    error = path.string() + ": no format or sample data";
    return false;
}

}  // namespace engine
