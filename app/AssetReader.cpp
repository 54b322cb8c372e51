/*
 * Reads typed values out of a JSON tree and reports the first problem as file, field path and
 * expectation. Child and List hand out readers for nested nodes that carry their own path but
 * share one error string. Once that is set, Field finds nothing more, so callers can read a long
 * run of fields and check for failure once at the end. An absent field is no error here: the
 * output keeps the value it came with. Each reader method checks a local copy before assigning, so
 * a rejected value never reaches the output.
 */
#include "app/AssetReader.h"

#include <cmath>

using nlohmann::json;

namespace {
const json& EmptyObject() {
    // Static, so that a reader built on it outlives the call that asked for it.
    static const json empty = json::object();
    return empty;
}
// Turns two hex digits into 0..1: "8C" is 8 * 16 + 12 = 140, giving about 0.549. The caller must
// make sure that both characters exist.
bool HexByte(const std::string& s, std::size_t at, float& out) {
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    int hi = digit(s[at]), lo = digit(s[at + 1]);
    if (hi < 0 || lo < 0) return false;
    out = static_cast<float>(hi * 16 + lo) / 255.0f;
    return true;
}
}  // namespace

// Joins with a dot except at the top level: "size" inside "gate" becomes "gate.size", while a root
// field stays "gate".
std::string AssetReader::Where(const std::string& key) const {
    return path_.empty() ? key : path_ + "." + key;
}

void AssetReader::Fail(const std::string& key, const std::string& what) {
    // Only the first message is kept; later ones would often be consequences of it.
    if (error_->empty()) *error_ = file_ + ": " + Where(key) + ": " + what;
}

const json* AssetReader::Field(const char* key) const {
    if (!ok() || !node_.is_object()) return nullptr;
    auto it = node_.find(key);
    return it == node_.end() ? nullptr : &*it;
}

AssetReader AssetReader::Child(const char* key) {
    const json* f = Field(key);
    if (f && !f->is_object()) {
        Fail(key, "expected an object");
        f = nullptr;
    }
    // An absent or mistyped object still yields a reader, over an empty object, so nested reads
    // need no check and simply change nothing.
    return AssetReader(file_, f ? *f : EmptyObject(), Where(key), error_);
}

std::vector<AssetReader> AssetReader::List(const char* key) {
    std::vector<AssetReader> out;
    const json* f = Field(key);
    if (!f) return out;
    if (!f->is_array()) {
        Fail(key, "expected a list");
        return out;
    }
    for (std::size_t i = 0; i < f->size(); ++i) {
        std::string where = Where(key) + "[" + std::to_string(i) + "]";
        if (!(*f)[i].is_object()) {
            // Written out instead of calling Fail, which would add the reader's path a second time
            // to a position that already holds it, such as "hazards[1]".
            if (error_->empty()) *error_ = file_ + ": " + where + ": expected an object";
            // Drops the items gathered so far, so a broken list never comes back half filled.
            return {};
        }
        out.push_back(AssetReader(file_, (*f)[i], where, error_));
    }
    return out;
}

void AssetReader::Float(const char* key, float& out, std::optional<float> min,
                        std::optional<float> max) {
    const json* f = Field(key);
    if (!f) return;
    if (!f->is_number()) return Fail(key, "expected a number");
    float v = f->get<float>();
    // A number such as 1e39 fits the parser's double but becomes infinite as a float.
    if (!std::isfinite(v)) return Fail(key, "expected a finite number");
    if (min && v < *min) return Fail(key, "expected a number >= " + std::to_string(*min));
    if (max && v > *max) return Fail(key, "expected a number <= " + std::to_string(*max));
    out = v;
}

void AssetReader::Int(const char* key, int& out, std::optional<int> min, std::optional<int> max) {
    const json* f = Field(key);
    if (!f) return;
    // Judged by how the number is written: 2 passes, 2.0 does not.
    if (!f->is_number_integer()) return Fail(key, "expected a whole number");
    // The bounds are tested on the wide value, so 5000000000 fails a maximum of 10 rather than
    // being narrowed first.
    long long v = f->get<long long>();
    if (min && v < *min) return Fail(key, "expected a whole number >= " + std::to_string(*min));
    if (max && v > *max) return Fail(key, "expected a whole number <= " + std::to_string(*max));
    out = static_cast<int>(v);
}

void AssetReader::Bool(const char* key, bool& out) {
    const json* f = Field(key);
    if (!f) return;
    if (!f->is_boolean()) return Fail(key, "expected true or false");
    out = f->get<bool>();
}

void AssetReader::String(const char* key, std::string& out) {
    const json* f = Field(key);
    if (!f) return;
    if (!f->is_string()) return Fail(key, "expected a text");
    out = f->get<std::string>();
}

void AssetReader::Vec2(const char* key, engine::Vec2& out) {
    const json* f = Field(key);
    if (!f) return;
    if (!f->is_array() || f->size() != 2 || !(*f)[0].is_number() || !(*f)[1].is_number())
        return Fail(key, "expected [x, y]");
    engine::Vec2 v{(*f)[0].get<float>(), (*f)[1].get<float>()};
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) return Fail(key, "expected finite numbers");
    out = v;
}

void AssetReader::Vec3(const char* key, engine::Vec3& out) {
    const json* f = Field(key);
    if (!f) return;
    if (!f->is_array() || f->size() != 3 || !(*f)[0].is_number() || !(*f)[1].is_number() ||
        !(*f)[2].is_number())
        return Fail(key, "expected [x, y, z]");
    engine::Vec3 v{(*f)[0].get<float>(), (*f)[1].get<float>(), (*f)[2].get<float>()};
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
        return Fail(key, "expected finite numbers");
    out = v;
}

void AssetReader::Color(const char* key, engine::Color& out) {
    const json* f = Field(key);
    if (!f) return;
    // Anything but a string becomes empty text and fails the length test below, giving the same
    // message as a bad colour.
    std::string s = f->is_string() ? f->get<std::string>() : "";
    engine::Color c{0, 0, 0, 1};
    // The length is tested first because HexByte does no bounds check. "#FF8000" gives 1, 0.502, 0
    // and keeps the alpha of 1 set above; nine characters supply their own.
    bool good = (s.size() == 7 || s.size() == 9) && s[0] == '#' && HexByte(s, 1, c.r) &&
                HexByte(s, 3, c.g) && HexByte(s, 5, c.b) && (s.size() == 7 || HexByte(s, 7, c.a));
    if (!good) return Fail(key, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
    out = c;
}

void AssetReader::Range(const char* key, FloatRange& out, std::optional<float> lowest) {
    const json* f = Field(key);
    if (!f) return;
    if (!f->is_array() || f->size() != 2 || !(*f)[0].is_number() || !(*f)[1].is_number())
        return Fail(key, "expected [min, max]");
    float lo = (*f)[0].get<float>(), hi = (*f)[1].get<float>();
    if (!std::isfinite(lo) || !std::isfinite(hi)) return Fail(key, "expected finite numbers");
    if (!(lo <= hi)) return Fail(key, "expected min <= max");
    // Checking the lower end is enough, as the upper one is already known not to be below it.
    // Equal ends, such as [2, 2], are allowed.
    if (lowest && lo < *lowest) return Fail(key, "expected min >= " + std::to_string(*lowest));
    out.min = lo;
    out.max = hi;
}

void AssetReader::Box(const char* key, Vector3Range& out) {
    AssetReader box = Child(key);
    if (!Has(key) || !ok()) return;
    // Starting from the current corners lets the file give just one of them. The order check then
    // covers the mix: a new min x of 5 against a kept max x of 4 is refused.
    engine::Vec3 lo = out.min, hi = out.max;
    box.OnlyKeys({"min", "max"});
    box.Vec3("min", lo);
    box.Vec3("max", hi);
    if (!ok()) return;
    if (lo.x > hi.x || lo.y > hi.y || lo.z > hi.z)
        return Fail(key, "expected min <= max on every axis");
    out.min = lo;
    out.max = hi;
}

// Catches misspelt names, which the other readers would pass over as absent fields. It looks at
// this node only, so nested objects need a call of their own.
void AssetReader::OnlyKeys(std::initializer_list<const char*> known) {
    if (!ok() || !node_.is_object()) return;
    for (auto it = node_.begin(); it != node_.end(); ++it) {
        bool found = false;
        for (const char* k : known)
            if (it.key() == k) found = true;
        if (!found) return Fail(it.key(), "unknown field");
    }
}
