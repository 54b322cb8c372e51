// The links the desktop reads and writes, deflated and inflated with zlib.
// The browser build leaves this file out: the page deflates and inflates in
// the browser (CompressionStream, DecompressionStream) and hands the game
// the payload.

#include <fstream>
#include <iterator>
#include <system_error>

#include <fmt/format.h>
#include <zlib.h>

#include "app/session/DuelLink.h"
#include "engine/runtime/AtomicFile.h"

// Compresses in one call: deflateBound gives the largest size the output can reach for this input
// with these settings, so a single Z_FINISH pass has room for the whole stream, and the buffer is
// then cut to the bytes really written.
std::vector<std::uint8_t> DuelLink::Deflate(const std::uint8_t* data, std::size_t size) {
    z_stream z{};
    // Raw deflate: negative window bits, no zlib header or checksum.
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    std::vector<std::uint8_t> out(deflateBound(&z, static_cast<uLong>(size)));
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = static_cast<uInt>(size);
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Any fragment already in the base is dropped: "a#b" gives "a", and a base without '#' is kept
// whole because find then returns npos. Wrap gets the size before deflating, which FromLink needs
// for its buffer.
std::string DuelLink::ToLink(const std::string& base) const {
    const std::vector<std::uint8_t> payload = Payload();
    const std::vector<std::uint8_t> out = Deflate(payload.data(), payload.size());
    std::string b = base.substr(0, base.find('#'));
    return b + "#" + Wrap(out.data(), out.size(), payload.size());
}

// The output buffer has exactly the declared size, so the checks after inflating must tell apart a
// stream that is longer, broken, shorter or followed by other bytes. Only a stream that passes all
// four reaches FromPayload.
std::optional<DuelLink> DuelLink::FromLink(std::string_view text, const std::string& source,
                                           std::string& error) {
    Wrapped w;
    if (!Unwrap(text, source, w, error)) return std::nullopt;
    std::vector<std::uint8_t> payload(w.inflatedSize);
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK) {
        error = source + ": duel link: the inflater could not start";
        return std::nullopt;
    }
    z.next_in = w.deflated.data();
    z.avail_in = static_cast<uInt>(w.deflated.size());
    z.next_out = payload.data();
    z.avail_out = static_cast<uInt>(payload.size());
    int status = inflate(&z, Z_FINISH);
    // An empty payload still has to end its stream: one more call with no
    // room shows whether it did.
    const std::size_t produced = z.total_out;
    // True when the payload buffer is full, not when space is left in it.
    const bool room = z.avail_out == 0;
    std::uint8_t extra = 0;
    // A full buffer can mean a stream about to end or one with more data. With 100 bytes declared,
    // a stream of 101 puts its last byte in `extra` and the total becomes 101; one of exactly 100
    // ends with the total unchanged. With space left, the input ran out, and the status check
    // below refuses it.
    if (status == Z_BUF_ERROR && room) {
        z.next_out = &extra;
        z.avail_out = 1;
        status = inflate(&z, Z_FINISH);
    }
    const std::size_t leftIn = z.avail_in;
    const std::size_t total = z.total_out;
    const std::string why = z.msg ? z.msg : "the stream ends early";
    inflateEnd(&z);
    // Tested before the status, since an overlong stream has not ended either and would be
    // reported as bad data.
    if (total > w.inflatedSize) {
        error = fmt::format("{}: duel link: inflates past its declared {} bytes", source,
                            w.inflatedSize);
        return std::nullopt;
    }
    if (status != Z_STREAM_END) {
        error = fmt::format("{}: duel link: bad deflate data ({})", source, why);
        return std::nullopt;
    }
    // Without this, a stream that ends early would leave the zeros at the buffer's tail to be read
    // as payload.
    if (produced != w.inflatedSize) {
        error = fmt::format("{}: duel link: inflates to {} bytes, not the {} it declares", source,
                            produced, w.inflatedSize);
        return std::nullopt;
    }
    if (leftIn > 0) {
        error = fmt::format("{}: duel link: {} bytes follow the deflate stream", source, leftIn);
        return std::nullopt;
    }
    return FromPayload(payload.data(), payload.size(), source, error);
}

std::optional<InputRecording> LoadReplay(const std::string& arg,
                                         const std::filesystem::path& assetsDir, std::string& name,
                                         std::string& error) {
    std::optional<DuelLink> link;
    // The argument is the link itself here, so messages use a short name instead of repeating its
    // whole text.
    if (DuelLink::LooksLikeLink(arg)) {
        name = "duel link";
        link = DuelLink::FromLink(arg, "--replay", error);
    } else {
        name = arg;
        // A file holding a link is read as one (its fragment begins within
        // its first 4 KiB); anything else is a recording.
        std::ifstream in(arg, std::ios::binary);
        std::string head(4096, '\0');
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        // A file shorter than 4 KiB fills only part of the buffer, and one that cannot be opened
        // leaves it empty and goes on to the recording loader.
        head.resize(static_cast<std::size_t>(in.gcount()));
        // A JSON recording returns here, without the asset digest check that links go through
        // below.
        if (!DuelLink::LooksLikeLink(head)) return InputRecording::Load(arg, error);
        std::error_code ec;
        const std::uintmax_t size = std::filesystem::file_size(arg, ec);
        if (size > DuelLink::kMaxLinkChars) {
            error = fmt::format("{}: duel link: too long ({} bytes, at most {})", arg, size,
                                DuelLink::kMaxLinkChars);
            return std::nullopt;
        }
        // Reading a file shorter than 4 KiB sets the end and fail bits; until they are cleared,
        // the seek and the second read would fail.
        in.clear();
        in.seekg(0);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        link = DuelLink::FromLink(text, name, error);
    }
    if (!link) return std::nullopt;
    const std::uint64_t here = DuelAssetDigest(assetsDir);
    if (link->assetDigest != here) {
        error = fmt::format(
            "{}: made on other game assets (digest {:016x}, here {:016x} in {}): it would play a "
            "different duel",
            name, link->assetDigest, here, assetsDir.string());
        return std::nullopt;
    }
    return std::move(link->recording);
}

// The comparison is case-sensitive and looks at the last extension only: "a.link" gives a link,
// "a.LINK" and "a.link.json" give JSON.
bool RecordsLink(const std::string& path) {
    const std::string ext = std::filesystem::path(path).extension().string();
    return ext == ".link" || ext == ".url";
}

// Holds the recording to the caps declared in DuelLink before touching the file, so a refused duel
// leaves nothing written at `path`. Events are summed over the frames because their cap is for the
// whole recording.
bool SaveLink(const std::string& path, const DuelLink& link, std::string& error) {
    std::size_t events = 0;
    for (const RecordedFrame& f : link.recording.frames) events += f.events.size();
    const std::string text = link.ToLink(kDefaultLinkBase);
    if (text.size() > DuelLink::kMaxLinkChars ||
        link.Payload().size() > DuelLink::kMaxInflatedBytes ||
        link.recording.frames.size() > DuelLink::kMaxFrames || events > DuelLink::kMaxEvents) {
        error = fmt::format("{}: not written: {} frames are more than a duel link may hold", path,
                            link.recording.frames.size());
        return false;
    }
    if (!engine::WriteFileAtomic(path, text + "\n")) {
        error = path + ": could not be written";
        return false;
    }
    return true;
}
