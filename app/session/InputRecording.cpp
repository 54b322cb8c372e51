/*
 * Keeps a duel's input as frames and moves it between memory, a JSON file and engine::Input. While
 * recording, frames are appended one at a time and Save turns the whole object into one document;
 * Load goes the other way, and PushRecordedFrame queues a frame's input again for playback. The
 * reading helpers fill one InputRecording and report through JsonReader; Load looks at the result
 * at the end, so a half-filled recording never leaves it. Save and the helpers must agree on
 * layout, key names and limits, or a file written here is refused when read.
 */
#include "app/session/InputRecording.h"

#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/runtime/JsonReader.h"
#include "engine/runtime/Paths.h"

using nlohmann::json;

namespace {

// Save writes these two and ReadHeader accepts no other values, so raising the version makes
// earlier recordings unreadable.
constexpr const char* kFormat = "paintduel-input";
constexpr int kVersion = 2;
// Top object, frames list, one frame, its events list, one event.
constexpr int kMaxDepth = 5;

// A finite number in [lo, hi].
bool NumberIn(const json& v, double lo, double hi, double& out) {
    // out is written only after all the tests, so after a refusal the caller's variable still
    // holds its starting value.
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    if (!std::isfinite(d) || d < lo || d > hi) return false;
    out = d;
    return true;
}

// A whole number in [lo, hi].
bool WholeIn(const json& v, long long lo, long long hi, long long& out) {
    // A number written with a fraction or exponent, such as 3.0, is a float to the parser and is
    // refused here even when its value is whole.
    if (!v.is_number_integer()) return false;
    // Compared as unsigned before the conversion below, because a value past the signed range,
    // such as 18446744073709551615, would turn into -1 there and be judged as a different number.
    // The cast needs hi to be zero or more.
    if (v.is_number_unsigned() &&
        v.get<json::number_unsigned_t>() > static_cast<json::number_unsigned_t>(hi))
        return false;
    const long long n = v.get<long long>();
    if (n < lo || n > hi) return false;
    out = n;
    return true;
}

// "0123456789abcdef": exactly 16 hex digits.
bool ParseHash(const json& v, std::uint64_t& out) {
    if (!v.is_string()) return false;
    const std::string& s = v.get_ref<const std::string&>();
    // Sixteen digits of four bits fill the 64-bit value exactly, so the shift below never pushes a
    // digit out.
    if (s.size() != 16) return false;
    std::uint64_t h = 0;
    for (char c : s) {
        // Stays -1 for characters outside both ranges, upper-case A to F included; Save writes
        // lower case.
        int d = -1;
        if (c >= '0' && c <= '9') d = c - '0';
        if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        if (d < 0) return false;
        // Moves the earlier digits up four bits and adds the new one: after "2f" the value is 2 *
        // 16 + 15 = 47.
        h = (h << 4) | static_cast<std::uint64_t>(d);
    }
    out = h;
    return true;
}

}  // namespace

// Queues the pointer events in recorded order, then the keys, then the focus changes. A frame
// keeps the three kinds in separate lists, so how they interleaved is not known here.
void PushRecordedFrame(const RecordedFrame& frame) {
    for (const auto& e : frame.events) {
        switch (e.type) {
            case engine::PointerEventType::Down:
                engine::Input::PushPointerDown(e.position, e.pointerId);
                break;
            case engine::PointerEventType::Move:
                engine::Input::PushPointerMove(e.position, e.pointerId);
                break;
            case engine::PointerEventType::Up:
                engine::Input::PushPointerUp(e.position, e.pointerId);
                break;
        }
    }
    for (int key : frame.keys) engine::Input::PushKeyDown(key);
    for (bool focused : frame.focus) engine::Input::PushFocusChange(focused);
}

void InputRecording::AddFrame(float dt, const std::vector<engine::PointerEvent>& events) {
    // No keys and no focus changes, so Save writes such a frame in its two-element form.
    frames.push_back({dt, events, {}, {}});
}

// Takes what engine::Input holds at the moment of the call, so it has to run while the input of
// the frame that dt belongs to is still there.
void InputRecording::AddInputFrame(float dt) {
    frames.push_back({dt, engine::Input::frameEvents(), engine::Input::frameKeys(),
                      engine::Input::frameFocusChanges()});
}

// Builds the whole document in memory, counts its values along the way and checks both limits
// before writing, so a recording that is too large leaves an existing file at path as it was.
bool InputRecording::Save(const std::string& path, std::string& error) const {
    json doc;
    doc["format"] = kFormat;
    doc["version"] = kVersion;
    doc["seed"] = seed;
    doc["level"] = level;
    doc["screen"] = {screenWidth, screenHeight};
    // The switch is stored as 1 or 0 because ReadStart accepts whole numbers only; a JSON true
    // would be refused.
    doc["adaptive"] = {adaptiveOn ? 1 : 0, adaptiveStep, adaptiveLosses};
    json hashList = json::array();
    // Padded to 16 digits, since ParseHash refuses shorter text: 255 becomes 00000000000000ff.
    for (std::uint64_t h : hashes) hashList.push_back(fmt::format("{:016x}", h));
    doc["hashes"] = std::move(hashList);
    // Values as the reader counts them: keys and scalars included.
    std::size_t values = 1 + 8 * 2 + 2 + 3 + hashes.size();
    // The count above starts with 1 for the top object, 16 for eight keys and their values, 2 for
    // the screen's numbers and 3 for the adaptive ones, so a new key has to raise it.
    json list = json::array();
    for (const auto& f : frames) {
        json events = json::array();
        // The pointer id is not stored; ReadEvents gives id 0 to what it reads. The type goes out
        // as the enum's number, so renumbering PointerEventType would change the meaning of
        // existing files.
        for (const auto& e : f.events)
            events.push_back({static_cast<int>(e.type), e.position.x, e.position.y});
        // Three for the frame's array, its dt and its events array, then four for each event: its
        // array and three numbers. A frame with two events adds 3 + 8 = 11.
        values += 3 + 4 * f.events.size();
        if (f.keys.empty() && f.focus.empty()) {
            list.push_back({f.dt, events});
        } else {
            // Both lists are written even when one is empty, since ReadFrame takes two or four
            // elements and nothing between.
            json focus = json::array();
            for (bool b : f.focus) focus.push_back(b);
            list.push_back({f.dt, events, f.keys, focus});
            values += 2 + f.keys.size() + f.focus.size();
        }
    }
    doc["frames"] = std::move(list);
    const std::string text = doc.dump() + "\n";
    // The same limits as in Load, so a recording that is too long fails here with a message and
    // not later when its file is opened.
    if (text.size() > kMaxBytes || values > kMaxValues) {
        error = fmt::format(
            "{}: not written: {} frames are more than a recording may hold ({} MiB, {} values)",
            path, frames.size(), kMaxBytes >> 20, kMaxValues);
        return false;
    }
    if (!engine::WriteFileAtomic(path, text)) {
        error = path + ": could not be written";
        return false;
    }
    return true;
}

namespace {

// The recording's own fields: format, version, seed and starting level.
void ReadHeader(engine::JsonReader& r, InputRecording& rec) {
    // Each chain stops at its first false step, so the comparison sees only a value that was
    // really read.
    std::string format;
    if (r.Require("format") && r.String("format", format) && format != kFormat)
        r.Fail("format", fmt::format("expected \"{}\", got {}", kFormat,
                                     engine::JsonShown(*r.Field("format"))));
    int version = 0;
    if (r.Require("version") && r.Int("version", version) && version != kVersion)
        r.Fail("version", fmt::format("expected {}, got {}", kVersion, version));
    // Read as 64 bits because the top seed, 4294967295, does not fit a 32-bit int; the range makes
    // the cast to 32 bits lossless.
    long long seed = 0;
    if (r.Require("seed") && r.Int64("seed", seed, 0, 4294967295LL))
        rec.seed = static_cast<std::uint32_t>(seed);
    if (r.Require("level")) r.Int("level", rec.level, 0);
}

// "adaptive" and "screen", both optional.
void ReadStart(engine::JsonReader& r, InputRecording& rec) {
    // Absent in recordings made before adaptive difficulty: its start (on,
    // step 0, no losses), which is how those duels were played.
    if (const json* a = r.Field("adaptive")) {
        long long on = 0, step = 0, losses = 0;
        // The shape is tested first, because indexing past the end of a const json array is
        // undefined.
        if (!a->is_array() || a->size() != 3 || !WholeIn((*a)[0], 0, 1, on) ||
            !WholeIn((*a)[1], 0, 1000, step) || !WholeIn((*a)[2], 0, 1000, losses))
            r.Fail("adaptive", fmt::format("expected [on 0 or 1, step, losses in a row], got {}",
                                           engine::JsonShown(*a)));
        // Also reached after a Fail, with zeros or the numbers read so far; Load drops rec in that
        // case.
        rec.adaptiveOn = on == 1;
        rec.adaptiveStep = static_cast<int>(step);
        rec.adaptiveLosses = static_cast<int>(losses);
    }
    // Without this field the 768 by 1024 set in InputRecording stays.
    if (const json* s = r.Field("screen")) {
        long long w = 0, h = 0;
        if (!s->is_array() || s->size() != 2 ||
            !WholeIn((*s)[0], 1, InputRecording::kMaxScreen, w) ||
            !WholeIn((*s)[1], 1, InputRecording::kMaxScreen, h))
            r.Fail("screen", fmt::format("expected [width, height] in pixels (1 to {}), got {}",
                                         InputRecording::kMaxScreen, engine::JsonShown(*s)));
        rec.screenWidth = static_cast<int>(w);
        rec.screenHeight = static_cast<int>(h);
    }
}

void ReadHashes(engine::JsonReader& r, InputRecording& rec) {
    if (!r.Require("hashes")) return;
    for (engine::JsonReader& h : r.Elements("hashes")) {
        std::uint64_t value = 0;
        if (!ParseHash(h.node(), value)) {
            h.Fail("", "expected 16 lower-case hex digits, got " + engine::JsonShown(h.node()));
            break;
        }
        rec.hashes.push_back(value);
    }
}

// A frame's pointer events, [type, x, y] each.
void ReadEvents(engine::JsonReader& r, engine::JsonReader& f, const json& events,
                RecordedFrame& frame) {
    frame.events.reserve(events.size());
    for (std::size_t j = 0; j < events.size(); ++j) {
        const json& e = events[j];
        const std::string where = fmt::format("events[{}]", j);
        long long type = 0;
        double x = 0.0, y = 0.0;
        // One chain, so a bad event causes a single Fail, and e[0] to e[2] are touched only once
        // the size is known to be 3.
        if (!e.is_array() || e.size() != 3) {
            f.Fail(where, "expected [type, x, y], got " + engine::JsonShown(e));
        } else if (!WholeIn(e[0], 0, 2, type)) {
            f.Fail(where + ".type",
                   "expected 0 (down), 1 (move) or 2 (up), got " + engine::JsonShown(e[0]));
        } else if (!NumberIn(e[1], -InputRecording::kMaxCoordinate, InputRecording::kMaxCoordinate,
                             x) ||
                   !NumberIn(e[2], -InputRecording::kMaxCoordinate, InputRecording::kMaxCoordinate,
                             y)) {
            f.Fail(where, fmt::format("expected finite pixel positions within {}, got {}",
                                      InputRecording::kMaxCoordinate, engine::JsonShown(e)));
        }
        // Relies on a Fail made through f showing in r. Leaving here keeps a type outside 0 to 2
        // from reaching the enum cast.
        if (!r.ok()) return;
        frame.events.push_back({static_cast<engine::PointerEventType>(type),
                                {static_cast<float>(x), static_cast<float>(y)},
                                0});
    }
}

// A frame's key presses and focus changes.
void ReadKeysAndFocus(engine::JsonReader& f, const json& node, RecordedFrame& frame) {
    // node[2] and node[3] exist only in the four-element form, so ReadFrame calls this for that
    // form alone.
    for (const json& k : node[2]) {
        long long key = 0;
        if (!WholeIn(k, 0, InputRecording::kMaxKey, key)) {
            f.Fail("keys", fmt::format("expected key codes 0 to {}, got {}",
                                       InputRecording::kMaxKey, engine::JsonShown(k)));
            break;
        }
        frame.keys.push_back(static_cast<int>(key));
    }
    for (const json& b : node[3]) {
        if (!b.is_boolean()) {
            f.Fail("focus", "expected true or false, got " + engine::JsonShown(b));
            break;
        }
        frame.focus.push_back(b.get<bool>());
    }
}

// [dt, [events]] or [dt, [events], [keys], [focus]]; false once the
// recording is known to be bad.
bool ReadFrame(engine::JsonReader& r, engine::JsonReader& f, InputRecording& rec) {
    const json& node = f.node();
    double dt = 0.0;
    const bool extras = node.is_array() && node.size() == 4;
    // The size is tested before node[1], node[2] and node[3] are looked at, so a short array is
    // never indexed past its end.
    if (!node.is_array() || (node.size() != 2 && !extras) || !node[1].is_array() ||
        (extras && (!node[2].is_array() || !node[3].is_array()))) {
        f.Fail("", "expected [dt, [events]] or [dt, [events], [keys], [focus]], got " +
                       engine::JsonShown(node));
    } else if (!NumberIn(node[0], 0.0, InputRecording::kMaxFrameSeconds, dt)) {
        f.Fail("dt", fmt::format("expected 0 to {} seconds, got {}",
                                 InputRecording::kMaxFrameSeconds, engine::JsonShown(node[0])));
    }
    if (!r.ok()) return false;
    RecordedFrame frame{static_cast<float>(dt), {}, {}, {}};
    ReadEvents(r, f, node[1], frame);
    if (!r.ok()) return false;
    if (extras) ReadKeysAndFocus(f, node, frame);
    if (!r.ok()) return false;
    // Appended only after events, keys and focus have passed, so rec.frames holds whole frames.
    rec.frames.push_back(std::move(frame));
    return true;
}

}  // namespace

std::optional<InputRecording> InputRecording::Load(const std::string& path, std::string& error) {
    engine::JsonLimits limits;
    limits.maxBytes = kMaxBytes;
    limits.maxDepth = kMaxDepth;
    limits.maxValues = kMaxValues;
    json doc;
    if (!engine::LoadJsonFile(path, limits, doc, error)) return std::nullopt;

    InputRecording rec;
    engine::JsonReader r(path, doc);
    r.ExpectObject();
    // Has to list every key Save writes, or Load would refuse new recordings.
    r.OnlyKeys({"format", "version", "seed", "level", "screen", "adaptive", "hashes", "frames"});
    ReadHeader(r, rec);
    ReadStart(r, rec);
    ReadHashes(r, rec);
    if (r.Require("frames")) {
        std::vector<engine::JsonReader> frames = r.Elements("frames");
        rec.frames.reserve(frames.size());
        for (engine::JsonReader& f : frames)
            if (!ReadFrame(r, f, rec)) break;
    }
    // Failures from the header, start, hashes and frames all become the caller's message here.
    if (!r.ok()) {
        error = r.error();
        return std::nullopt;
    }
    return rec;
}
