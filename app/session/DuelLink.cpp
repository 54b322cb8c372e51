/*
 * Packs one recorded duel into the text of a link and reads it back. DuelLinkOf gathers the data,
 * Payload writes it as bytes, and Wrap puts a short header before the deflated bytes and spells
 * the whole as base64url; Unwrap and FromPayload undo those steps, with the caller deflating and
 * inflating in between. The payload has no field tags, so writer and reader must visit the fields
 * in the same order and carry the same running state from frame to frame: the last frame time and
 * the two pointer axes.
 */
#include "app/session/DuelLink.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/game/DuelReport.h"

namespace {

// Writer and reader both start from this frame time, so a run at a steady 1/60 s stores no times
// at all. Changing it would change what existing payloads mean.
constexpr float kDefaultDt = 1.0f / 60.0f;

// A float's bits and back (the browser build's library has no std::bit_cast).
std::uint32_t FloatBits(float v) {
    std::uint32_t u = 0;
    std::memcpy(&u, &v, sizeof u);
    return u;
}

float BitsFloat(std::uint32_t u) {
    float v = 0.0f;
    std::memcpy(&v, &u, sizeof v);
    return v;
}
// An event's type byte: the type in the low two bits, this bit when a
// pointer other than the first follows (its id).
constexpr std::uint8_t kOtherPointer = 4;
// Coordinates are kept in eighths of a pixel when they are exact multiples.
constexpr double kCoordinateSteps = 8.0;
// Frame times: whole 1/960 s when exact (the browser build's real clock).
constexpr double kFrameTimeSteps = 960.0;

// Writes the payload.
class Writer {
public:
    void Byte(std::uint8_t b) { out_.push_back(b); }
    // Seven bits per byte, lowest first, with the top bit set while more follow: 300 becomes 0xAC
    // 0x02, and anything below 128 takes one byte.
    void Varint(std::uint64_t v) {
        while (v >= 0x80) {
            out_.push_back(static_cast<std::uint8_t>(v | 0x80));
            v >>= 7;
        }
        out_.push_back(static_cast<std::uint8_t>(v));
    }
    // Low byte first whatever the machine's own order. Hashes use this form because a varint of a
    // full 64-bit value would take ten bytes.
    void Fixed64(std::uint64_t v) {
        for (int i = 0; i < 8; ++i) out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void Fixed32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    std::vector<std::uint8_t>& bytes() { return out_; }

private:
    std::vector<std::uint8_t> out_;
};

// Reads the payload; the first failure names the field and stops every
// later read.
class Reader {
public:
    // Keeps pointers into the caller's bytes without copying them, so the buffer must outlive the
    // reader.
    Reader(const std::uint8_t* data, std::size_t size) : p_(data), end_(data + size) {}

    bool Byte(const char* field, std::uint8_t& out) {
        if (!Need(field, 1)) return false;
        out = *p_++;
        return true;
    }
    bool Varint(const char* field, std::uint64_t& out) {
        std::uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (!Need(field, 1)) return false;
            const std::uint8_t b = *p_++;
            // Nine bytes have already supplied 63 bits, so the tenth may add only one. A larger
            // value would overflow or ask for an eleventh byte, and falls through to the failure.
            if (shift == 63 && b > 1) break;
            v |= static_cast<std::uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) {
                out = v;
                return true;
            }
        }
        return Fail(field, "a whole number longer than 64 bits");
    }
    // A whole number in [lo, hi].
    bool Whole(const char* field, std::uint64_t lo, std::uint64_t hi, std::uint64_t& out) {
        // `out` already holds the number when the range test fails, so callers must go by the
        // result and not by `out`.
        if (!Varint(field, out)) return false;
        if (out < lo || out > hi)
            return Fail(field, fmt::format("{} is not in {} to {}", out, lo, hi));
        return true;
    }
    // A count of items of at least `bytesEach` bytes that are still to come,
    // at most `cap`.
    bool Count(const char* field, std::size_t bytesEach, std::uint64_t cap, std::uint64_t& out) {
        if (!Varint(field, out)) return false;
        if (out > cap) return Fail(field, fmt::format("{} is more than the {} allowed", out, cap));
        // Dividing what is left, rather than multiplying the count, cannot overflow: with 100
        // bytes left and 8 per item, at most 12 items pass.
        if (out > left() / bytesEach)
            return Fail(field,
                        fmt::format("{} would take more than the {} bytes left", out, left()));
        return true;
    }
    bool Fixed64(const char* field, std::uint64_t& out) {
        if (!Need(field, 8)) return false;
        out = 0;
        for (int i = 0; i < 8; ++i) out |= static_cast<std::uint64_t>(*p_++) << (8 * i);
        return true;
    }
    bool Fixed32(const char* field, std::uint32_t& out) {
        if (!Need(field, 4)) return false;
        out = 0;
        for (int i = 0; i < 4; ++i) out |= static_cast<std::uint32_t>(*p_++) << (8 * i);
        return true;
    }
    std::size_t left() const { return static_cast<std::size_t>(end_ - p_); }
    bool Fail(const std::string& field, const std::string& what) {
        // Only the first error is kept. Moving to the end makes each later read fail too, so
        // callers may run several reads and look at error() once.
        if (error_.empty()) error_ = field + ": " + what;
        p_ = end_;
        return false;
    }
    const std::string& error() const { return error_; }

private:
    bool Need(const char* field, std::size_t n) {
        if (left() >= n) return true;
        return Fail(field, "the payload ends early");
    }
    const std::uint8_t* p_;
    const std::uint8_t* end_;
    std::string error_;
};

std::uint64_t Zigzag(std::int64_t v) {
    // Maps 0, -1, 1, -2 to 0, 1, 2, 3, so a small change in either direction stays a short varint.
    // The right shift of a negative number gives all ones, which flips the bits.
    return (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63);
}

std::int64_t Unzigzag(std::uint64_t v) {
    // The low bit is the sign: 3 gives 1 ^ -1, which is -2.
    return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1);
}

// `v` in whole `steps` per unit when that is exact: eighths of a pixel for
// coordinates, 1/960 s for frame times.
std::optional<std::int64_t> Steps(float v, double steps = kCoordinateSteps) {
    const double scaled = static_cast<double>(v) * steps;
    // The bound keeps the conversion to an integer below well defined and refuses infinities and
    // NaN.
    if (!std::isfinite(scaled) || std::abs(scaled) > 1.0e9) return std::nullopt;
    // With eighths, 100.5 gives 804 and reads back unchanged. 0.1 gives 0.8, which rounds to 1 and
    // reads back as 0.125, so it is refused.
    const std::int64_t whole = static_cast<std::int64_t>(std::nearbyint(scaled));
    // What the reader makes of it, compared bitwise: -0 takes the other path.
    const float back = static_cast<float>(static_cast<double>(whole) / steps);
    if (FloatBits(back) != FloatBits(v)) return std::nullopt;
    return whole;
}

// The float's bits as a number that grows with the value (-0 just below +0),
// so that a steady glide has a steady change.
std::int64_t Key(float v) {
    // Neighbouring floats have keys one apart. Negative values count down from -1, which is -0, so
    // the order holds across zero: 1.0 has key 0x3f800000 and -1.0 has -0x3f800001.
    const std::uint32_t u = FloatBits(v);
    return (u >> 31) ? -static_cast<std::int64_t>(u & 0x7fffffffu) - 1
                     : static_cast<std::int64_t>(u);
}

std::optional<float> FromKey(std::int64_t k) {
    // Outside this range there are no 32 bits to rebuild. Keys of infinities and NaN lie inside
    // it, so the caller must still check that the result is finite.
    if (k < -0x80000000ll || k > 0x7fffffffll) return std::nullopt;
    const std::uint32_t u =
        k >= 0 ? static_cast<std::uint32_t>(k) : 0x80000000u | static_cast<std::uint32_t>(-(k + 1));
    return BitsFloat(u);
}

// One axis of the pointer as the writer and the reader both follow it.
struct Axis {
    std::int64_t steps = 0;  // the last exact eighth-pixel value
    std::int64_t key = 0;    // the last value's key and its change
    std::int64_t change = 0;

    void Advance(float v) {
        // `steps` keeps its old value when `v` is not exact, while `key` and `change` move on
        // every time. The two forms can therefore alternate freely, as long as both sides call
        // this once for each coordinate.
        if (const std::optional<std::int64_t> s = Steps(v)) steps = *s;
        const std::int64_t k = Key(v);
        change = k - key;
        key = k;
    }
};

// An exact eighth pixel: zigzag(change in eighths) << 1. Any other value:
// zigzag(change of its key less the last change) << 1 | 1.
void WriteCoordinate(Writer& w, float v, Axis& axis) {
    // Moving from 100.0 to 100.5 is 800 to 804 eighths: the change 4 becomes 8 by zigzag and 16
    // after the shift, one byte in all. The low bit stays 0 to mark this form.
    if (const std::optional<std::int64_t> steps = Steps(v))
        w.Varint(Zigzag(*steps - axis.steps) << 1);
    else
        w.Varint((Zigzag(Key(v) - axis.key - axis.change) << 1) | 1);
    // Must follow the write, because the code is relative to the state before this value.
    axis.Advance(v);
}

bool ReadCoordinate(Reader& r, const char* field, float& out, Axis& axis) {
    std::uint64_t code = 0;
    if (!r.Varint(field, code)) return false;
    // After the shift at most 63 bits remain, so the change stays within 2^62 either way and the
    // sums below cannot overflow 64 bits.
    const std::int64_t change = Unzigzag(code >> 1);
    if (code & 1) {
        // Adding the last change predicts steady motion, so a glide whose key grows evenly stores
        // zeros.
        const std::optional<float> v = FromKey(axis.key + axis.change + change);
        if (!v) return r.Fail(field, "a value out of a float's range");
        out = *v;
    } else {
        const double v = static_cast<double>(axis.steps + change) / kCoordinateSteps;
        if (std::abs(v) > InputRecording::kMaxCoordinate)
            return r.Fail(field, fmt::format("expected a finite pixel position within {}",
                                             InputRecording::kMaxCoordinate));
        out = static_cast<float>(v);
    }
    // The key form can spell an infinity or NaN, and only this test stops them. The axis advances
    // only with an accepted value.
    if (!std::isfinite(out) || std::abs(out) > InputRecording::kMaxCoordinate)
        return r.Fail(field, fmt::format("expected a finite pixel position within {}",
                                         InputRecording::kMaxCoordinate));
    axis.Advance(out);
    return true;
}

constexpr char kBase64Url[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// The last two digits are '-' and '_', where plain base64 has '+' and '/', so the text needs no
// escaping in a URL.
int Base64UrlValue(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '-') return 62;
    if (c == '_') return 63;
    return -1;
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

// FNV-1a, 64 bits.
void Mix(std::uint64_t& h, std::string_view bytes) {
    // Taking each byte as unsigned keeps bytes above 127 from being sign-extended into the upper
    // bits of the hash, which would make the result depend on the platform's char.
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
}

bool AddFile(std::uint64_t& h, const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions turned off, bad JSON comes back as a discarded value and is reported as a
    // failure.
    const nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (doc.is_discarded()) return false;
    // Only the file name counts, not its directory, so the same assets give the same digest
    // wherever they are kept.
    Mix(h, path.filename().string());
    // Hashing the parsed document written out again leaves out spacing and the order of object
    // keys: reformatting a file keeps the digest, changing a value alters it.
    Mix(h, doc.dump());
    return true;
}

}  // namespace

std::vector<std::uint8_t> DuelLink::Payload() const {
    // Writes the fixed fields first, then the frames, each starting with a head that tells which
    // parts follow. The field order here is the format that ReadLinkHead and ReadFrame expect.
    Writer w;
    const InputRecording& rec = recording;
    w.Varint(rec.seed);
    w.Varint(static_cast<std::uint64_t>(std::max(rec.level, 0)));
    w.Varint(static_cast<std::uint64_t>(rec.screenWidth));
    w.Varint(static_cast<std::uint64_t>(rec.screenHeight));
    w.Fixed64(assetDigest);
    w.Byte(static_cast<std::uint8_t>(outcome));
    w.Varint(static_cast<std::uint64_t>(std::max(levelShown, 0LL)));
    w.Varint(rec.hashes.size());
    for (std::uint64_t h : rec.hashes) w.Fixed64(h);
    w.Varint(rec.frames.size());
    float dt = kDefaultDt;
    // One pair of axes serves all pointers and all frames. With two fingers down, each position is
    // stored against whichever event came before it, and the reader does the same.
    Axis x, y;
    for (const RecordedFrame& f : rec.frames) {
        // Compared by bits so that a replay gets exactly the recorded time step, not merely an
        // equal one.
        const bool changed = FloatBits(f.dt) != FloatBits(dt);
        const bool extras = !f.keys.empty() || !f.focus.empty();
        // Two events with a new time step and no extras give 2 << 2 | 1 = 9. An idle frame at an
        // unchanged time step is the single byte 0.
        w.Varint((static_cast<std::uint64_t>(f.events.size()) << 2) | (extras ? 2 : 0) |
                 (changed ? 1 : 0));
        if (changed) {
            if (const std::optional<std::int64_t> q = Steps(f.dt, kFrameTimeSteps)) {
                // The shift makes these codes even, which leaves the odd code 1 free to announce
                // raw float bits: 1/30 s is 32 steps of 1/960 s and is stored as 64.
                w.Varint(static_cast<std::uint64_t>(*q) << 1);
            } else {
                w.Varint(1);
                w.Fixed32(FloatBits(f.dt));
            }
        }
        dt = f.dt;
        for (const engine::PointerEvent& e : f.events) {
            const bool other = e.pointerId != 0;
            w.Byte(
                static_cast<std::uint8_t>(static_cast<int>(e.type) | (other ? kOtherPointer : 0)));
            if (other) w.Varint(static_cast<std::uint32_t>(e.pointerId));
            WriteCoordinate(w, e.position.x, x);
            WriteCoordinate(w, e.position.y, y);
        }
        if (extras) {
            // Both counts are written even if one list is empty, because a single bit in the head
            // covers the two.
            w.Varint(f.keys.size());
            for (int k : f.keys) w.Varint(static_cast<std::uint32_t>(k));
            w.Varint(f.focus.size());
            for (bool b : f.focus) w.Byte(b ? 1 : 0);
        }
    }
    // bytes() returns a reference, so without the move the whole buffer would be copied.
    return std::move(w.bytes());
}

namespace {

// The link's fixed part: the recording's seed, level and screen, the assets'
// digest, the outcome, the level shown and the hashes.
void ReadLinkHead(Reader& r, DuelLink& link) {
    // There are no early returns: after a failure the remaining reads fail as well, and
    // FromPayload discards the link once it sees the error.
    InputRecording& rec = link.recording;
    std::uint64_t v = 0;
    if (r.Whole("seed", 0, 0xffffffffu, v)) rec.seed = static_cast<std::uint32_t>(v);
    if (r.Whole("level", 0, 0x7fffffff, v)) rec.level = static_cast<int>(v);
    if (r.Whole("screen width", 1, InputRecording::kMaxScreen, v))
        rec.screenWidth = static_cast<int>(v);
    if (r.Whole("screen height", 1, InputRecording::kMaxScreen, v))
        rec.screenHeight = static_cast<int>(v);
    r.Fixed64("asset digest", link.assetDigest);
    std::uint8_t outcome = 0;
    if (r.Byte("outcome", outcome) && outcome > 2)
        r.Fail("outcome", fmt::format("expected 0, 1 or 2, got {}", outcome));
    link.outcome = static_cast<DuelLink::Outcome>(outcome);
    if (r.Whole("level shown", 0, 0x7fffffff, v)) link.levelShown = static_cast<long long>(v);
    // Counts are checked against what is left before anything that size is
    // made: a hash takes 8 bytes, a frame at least one.
    if (r.Count("hash count", 8, DuelLink::kMaxFrames, v)) {
        rec.hashes.resize(static_cast<std::size_t>(v));
        for (std::uint64_t& h : rec.hashes)
            if (!r.Fixed64("hashes", h)) break;
    }
}

// A frame's new time step (the frame head's bit 0); false with the reader's
// error set on a bad one.
bool ReadFrameTime(Reader& r, std::uint64_t frame, float& dt) {
    std::uint64_t code = 0;
    if (!r.Varint("frame time", code)) return false;
    if (code == 1) {
        std::uint32_t bits = 0;
        if (!r.Fixed32("frame time", bits)) return false;
        dt = BitsFloat(bits);
    } else if (code & 1 || (code >> 1) > 1000000) {
        // Of the odd codes only 1 has a meaning.
        return r.Fail(fmt::format("frames[{}].dt", frame), fmt::format("unknown code {}", code));
    } else {
        dt = static_cast<float>(static_cast<double>(code >> 1) / kFrameTimeSteps);
    }
    // Written as a negated range so that NaN, which raw bits can spell, is refused as well.
    if (!(dt >= 0.0f && dt <= InputRecording::kMaxFrameSeconds))
        return r.Fail(fmt::format("frames[{}].dt", frame),
                      fmt::format("expected 0 to {} seconds", InputRecording::kMaxFrameSeconds));
    return true;
}

// A frame's `count` pointer events, each coordinate against its axis.
bool ReadFrameEvents(Reader& r, std::uint64_t frame, std::uint64_t count, Axis& x, Axis& y,
                     RecordedFrame& out) {
    // ReadFrame has already held `count` against the bytes left, so a short payload cannot ask for
    // a huge allocation.
    out.events.reserve(static_cast<std::size_t>(count));
    for (std::uint64_t j = 0; j < count; ++j) {
        std::uint8_t type = 0;
        if (!r.Byte("event type", type)) return false;
        // Refuses type 3, which names no event, and any bit above the pointer flag.
        if ((type & 3) > 2 || (type & ~(3 | kOtherPointer)))
            return r.Fail(fmt::format("frames[{}].events[{}].type", frame, j),
                          fmt::format("expected 0 (down), 1 (move) or 2 (up), got {}", type));
        engine::PointerEvent e{static_cast<engine::PointerEventType>(type & 3), {0.0f, 0.0f}, 0};
        if (type & kOtherPointer) {
            std::uint64_t v = 0;
            if (!r.Whole("pointer", 1, 0x7fffffff, v)) return false;
            e.pointerId = static_cast<int>(v);
        }
        if (!ReadCoordinate(r, "event x", e.position.x, x) ||
            !ReadCoordinate(r, "event y", e.position.y, y))
            return false;
        out.events.push_back(e);
    }
    return true;
}

// A frame's keys and focus changes (the frame head's bit 1); `events`
// counts them against the link's limit.
bool ReadFrameExtras(Reader& r, std::size_t& events, RecordedFrame& out) {
    std::uint64_t keys = 0, focus = 0, v = 0;
    // ReadFrame keeps `events` within the limit, so this subtraction cannot wrap.
    if (r.Count("key count", 1, DuelLink::kMaxEvents - events, keys)) {
        for (std::uint64_t k = 0; k < keys; ++k) {
            if (!r.Whole("key", 0, InputRecording::kMaxKey, v)) break;
            out.keys.push_back(static_cast<int>(v));
        }
    }
    events += keys;
    // A refused key count has still been added to `events`, so the error must be tested before the
    // subtraction is used again.
    if (r.error().empty() && r.Count("focus count", 1, DuelLink::kMaxEvents - events, focus)) {
        for (std::uint64_t k = 0; k < focus; ++k) {
            std::uint8_t b = 0;
            if (!r.Byte("focus", b)) break;
            if (b > 1) {
                r.Fail("focus", fmt::format("expected 0 or 1, got {}", b));
                break;
            }
            out.focus.push_back(b == 1);
        }
    }
    events += focus;
    return r.error().empty();
}

// One frame: its head (event count << 2 | extras << 1 | new time step),
// then the time step, the events and the extras it says follow.
bool ReadFrame(Reader& r, std::uint64_t i, float& dt, Axis& x, Axis& y, std::size_t& events,
               RecordedFrame& frame) {
    std::uint64_t head = 0;
    if (!r.Varint("frame", head)) return false;
    const std::uint64_t count = head >> 2;
    // An event takes 3 bytes at least.
    if (count > r.left() / 3 || events + count > DuelLink::kMaxEvents)
        return r.Fail(
            fmt::format("frames[{}]", i),
            fmt::format("{} events: more than the payload holds or a link may carry", count));
    // `dt` belongs to the caller and carries over, so a frame without the bit repeats the previous
    // frame's time. The time must be read before the events because it precedes them in the
    // payload.
    if ((head & 1) && !ReadFrameTime(r, i, dt)) return false;
    frame = RecordedFrame{dt, {}, {}, {}};
    if (!ReadFrameEvents(r, i, count, x, y, frame)) return false;
    events += count;
    return !(head & 2) || ReadFrameExtras(r, events, frame);
}

}  // namespace

std::optional<DuelLink> DuelLink::FromPayload(const std::uint8_t* data, std::size_t size,
                                              const std::string& source, std::string& error) {
    DuelLink link;
    InputRecording& rec = link.recording;
    Reader r(data, size);
    ReadLinkHead(r, link);
    std::uint64_t frames = 0;
    if (r.Count("frame count", 1, kMaxFrames, frames))
        rec.frames.reserve(static_cast<std::size_t>(frames));
    float dt = kDefaultDt;
    Axis x, y;
    std::size_t events = 0;
    // Count fills `frames` even when it refuses the number, so the loop also has to watch the
    // error.
    for (std::uint64_t i = 0; i < frames && r.error().empty(); ++i) {
        RecordedFrame frame;
        if (!ReadFrame(r, i, dt, x, y, events, frame)) break;
        rec.frames.push_back(std::move(frame));
    }
    // Leftover bytes mean the payload was not made by this layout, so it is refused rather than
    // read in part.
    if (r.error().empty() && r.left() > 0)
        r.Fail("payload", fmt::format("{} bytes follow the last frame", r.left()));
    if (!r.error().empty()) {
        error = source + ": duel link: " + r.error();
        return std::nullopt;
    }
    return link;
}

std::string DuelLink::Wrap(const std::uint8_t* deflated, std::size_t size,
                           std::size_t inflatedSize) {
    // The header is the version byte, then the inflated size as a varint. Both stay outside the
    // deflated data so that Unwrap can check them before anything is inflated.
    std::vector<std::uint8_t> bytes{kVersion};
    // The exit test comes after the push, so a size of 0 still writes its one byte.
    for (std::size_t v = inflatedSize;; v >>= 7) {
        bytes.push_back(static_cast<std::uint8_t>((v & 0x7f) | (v >= 0x80 ? 0x80 : 0)));
        if (v < 0x80) break;
    }
    bytes.insert(bytes.end(), deflated, deflated + size);
    std::string out(kKey);
    out.reserve(kKey.size() + (bytes.size() * 4 + 2) / 3);
    std::uint32_t acc = 0;
    int bits = 0;
    for (std::uint8_t b : bytes) {
        // Bits already written are shifted out of the top or masked off below; fewer than 6
        // unwritten ones remain after each byte.
        acc = (acc << 8) | b;
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out.push_back(kBase64Url[(acc >> bits) & 63]);
        }
    }
    // The last 2 or 4 bits are padded with zeros on the right to fill a character. No '=' is
    // added, since the length alone tells how many bytes there are.
    if (bits > 0) out.push_back(kBase64Url[(acc << (6 - bits)) & 63]);
    return out;
}

bool DuelLink::LooksLikeLink(std::string_view text) {
    // A cheap test that accepts a full URL or the bare fragment and decodes nothing, so Unwrap can
    // still refuse a text that passes here.
    text = Trimmed(text);
    return text.find(std::string("#") + std::string(kKey)) != std::string_view::npos ||
           text.substr(0, kKey.size()) == kKey;
}

bool DuelLink::Unwrap(std::string_view text, const std::string& source, Wrapped& out,
                      std::string& error) {
    auto fail = [&](const std::string& what) {
        error = source + ": duel link: " + what;
        return false;
    };
    // Limits the length before any decoding or allocation is done.
    if (text.size() > kMaxLinkChars)
        return fail(
            fmt::format("too long ({} characters, at most {})", text.size(), kMaxLinkChars));
    text = Trimmed(text);
    const std::size_t hash = text.find('#');
    std::string_view fragment = hash == std::string_view::npos ? text : text.substr(hash + 1);
    if (fragment.substr(0, kKey.size()) != kKey)
        return fail("no #duel= fragment (expected a link such as https://host/#duel=...)");
    fragment.remove_prefix(kKey.size());
    // Other fragment fields after an '&' are not ours.
    fragment = fragment.substr(0, fragment.find('&'));
    // One, two and three bytes take two, three and four characters, so a remainder of one cannot
    // occur in whole text.
    if (fragment.size() % 4 == 1) return fail("bad base64url: its length is cut short");
    std::vector<std::uint8_t> bytes;
    bytes.reserve(fragment.size() * 3 / 4);
    std::uint32_t acc = 0;
    int bits = 0;
    for (std::size_t i = 0; i < fragment.size(); ++i) {
        const int v = Base64UrlValue(fragment[i]);
        if (v < 0)
            return fail(
                fmt::format("bad base64url: character {} is not one of A-Z a-z 0-9 - _", i + 1));
        acc = (acc << 6) | static_cast<std::uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            // The cast drops the higher bits, which belong to bytes already stored. Padding bits
            // left over at the end are ignored.
            bytes.push_back(static_cast<std::uint8_t>(acc >> bits));
        }
    }
    if (bytes.empty()) return fail("the fragment is empty");
    if (bytes[0] != kVersion)
        return fail(
            fmt::format("version {} is not known here (this build reads {})", bytes[0], kVersion));
    std::size_t size = 0;
    std::size_t at = 1;
    for (int shift = 0;; shift += 7) {
        // Allows at most five size bytes, at shifts 0 to 28, and stops when the data ends in the
        // middle of the number.
        if (at >= bytes.size() || shift > 28) return fail("bad inflated size");
        const std::uint8_t b = bytes[at++];
        size |= static_cast<std::size_t>(b & 0x7f) << shift;
        if (!(b & 0x80)) break;
    }
    if (size > kMaxInflatedBytes)
        return fail(fmt::format("inflates to {} bytes, more than the {} a link may hold", size,
                                kMaxInflatedBytes));
    if (at == bytes.size()) return fail("bad deflate data: none follows the header");
    // `out` is written only once every check has passed, so a failure leaves it as it was.
    out.inflatedSize = size;
    out.deflated.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.end());
    return true;
}

DuelLink DuelLinkOf(const InputRecording& recording, const std::vector<std::uint64_t>& hashes,
                    const std::vector<LevelResult>& results,
                    const std::filesystem::path& assetsDir) {
    DuelLink link;
    link.recording = recording;
    link.recording.hashes = hashes;
    link.assetDigest = DuelAssetDigest(assetsDir);
    // Only the first result counts, as a link carries one duel. Without results the shown level is
    // one more than the recorded one, widened before the addition so that the largest int cannot
    // overflow.
    link.levelShown =
        results.empty() ? static_cast<long long>(recording.level) + 1 : results.front().level;
    link.outcome = results.empty()             ? DuelLink::Outcome::Unfinished
                   : results.front().playerWon ? DuelLink::Outcome::PlayerWon
                                               : DuelLink::Outcome::ComputerWon;
    return link;
}

std::uint64_t DuelAssetDigest(const std::filesystem::path& assetsDir) {
    // This is the standard FNV-1a starting value. A result of 0 stands for assets that could not
    // be read or parsed.
    std::uint64_t h = 0xcbf29ce484222325ull;
    if (!AddFile(h, assetsDir / "arena.json")) return 0;
    std::vector<std::filesystem::path> levels;
    std::error_code ec;
    // The error code version yields no entries, rather than throwing, when the directory cannot be
    // opened; the digest then covers arena.json alone.
    for (const auto& entry : std::filesystem::directory_iterator(assetsDir / "levels", ec))
        if (entry.path().extension() == ".json") levels.push_back(entry.path());
    // Directories are listed in no set order and the hash depends on order, so sorting is what
    // makes the digest the same on each machine.
    std::sort(levels.begin(), levels.end());
    for (const std::filesystem::path& p : levels)
        if (!AddFile(h, p)) return 0;
    return h;
}
