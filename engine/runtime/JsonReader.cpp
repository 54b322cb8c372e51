/*
 * Loads JSON within limits on bytes, values and nesting, then hands out typed, range-checked
 * fields. LoadJsonFile reads the file through ReadBoundedFile and passes the text to ParseJson,
 * where BoundedBuilder builds the document from parser events. A JsonReader then looks at one node
 * of it, and the readers it makes for children and list elements share its error string. The first
 * failure is the one kept, and after it field lookups find nothing, so a caller can read a whole
 * structure and check for an error once at the end. A getter that returns false leaves its output
 * as it was.
 */
#include "engine/runtime/JsonReader.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <fstream>
#include <system_error>

#include <fmt/format.h>

#include "engine/runtime/Log.h"

namespace engine {

using nlohmann::json;

namespace {

// Line and column after the parser consumed `position` bytes, counted the
// way the parser itself counts them (columns from 1, a line feed starts a
// new line).
void LineAndColumn(std::string_view text, std::size_t position, std::size_t& line,
                   std::size_t& column) {
    position = std::min(position, text.size());
    line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < position; ++i)
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    column = position - lineStart;
    if (column == 0) column = 1;
}

// The parser's own explanation without its "[json.exception...] parse error
// at line L, column C: " lead, which is given again in our own words.
std::string Explanation(const std::string& what) {
    // The search for ": " starts at "column ", so a colon earlier in the lead is not taken for its
    // end: "... column 5: syntax error" gives "syntax error".
    if (const auto column = what.find("column "); column != std::string::npos)
        if (const auto colon = what.find(": ", column); colon != std::string::npos)
            return what.substr(colon + 2);
    // Messages without a position carry only the bracketed tag, which is cut off here.
    if (what.rfind("[json.", 0) == 0)
        if (const auto close = what.find("] "); close != std::string::npos)
            return what.substr(close + 2);
    return what;
}

// Builds the document event by event, refusing as soon as the depth or the
// value count goes over its limit, so nothing beyond the limits is ever
// allocated. Containers on the stack are the open ones, innermost last;
// their addresses stay valid because a parent only grows once its open
// child is closed.
class BoundedBuilder {
public:
    BoundedBuilder(std::string_view text, const std::string& name, const JsonLimits& limits,
                   json& root)
        : text_(text), name_(name), limits_(limits), root_(root) {}

    bool null() { return Scalar(json(nullptr)); }
    bool boolean(bool v) { return Scalar(json(v)); }
    bool number_integer(json::number_integer_t v) { return Scalar(json(v)); }
    bool number_unsigned(json::number_unsigned_t v) { return Scalar(json(v)); }
    bool number_float(json::number_float_t v, const std::string&) { return Scalar(json(v)); }
    bool string(std::string& v) { return Scalar(json(std::move(v))); }
    bool binary(json::binary_t&) { return Refuse("binary values are not JSON"); }

    bool start_object(std::size_t) { return Open(json::object()); }
    bool start_array(std::size_t) { return Open(json::array()); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    // A key counts towards maxValues as well as its value: {"a": 1} counts as three, for the
    // object, the key and the number. Duplicates are refused here because emplace in Place would
    // silently keep the first value.
    bool key(std::string& k) {
        if (!Count()) return false;
        Frame& parent = stack_.back();
        if (parent.value->contains(k))
            return Refuse(fmt::format("{}: given twice", ChildPath(parent, k)));
        // Kept until Place moves it into the object. Keys of a nested object may overwrite it,
        // since the nested container has been placed by then.
        key_ = std::move(k);
        return true;
    }

    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& e) {
        std::size_t line = 0, column = 0;
        LineAndColumn(text_, position, line, column);
        return Refuse(fmt::format("not valid JSON: line {}, column {}: {}", line, column,
                                  Explanation(e.what())));
    }

    const std::string& error() const { return error_; }

private:
    // An open container with its path from the root, such as "a.b[2]", for use in messages.
    struct Frame {
        json* value;
        std::string path;
    };

    // For an array the key is ignored and the current size is the index of the element about to be
    // added: with two elements in "items" the next one is "items[2]". It must therefore be called
    // before the element is placed.
    std::string ChildPath(const Frame& parent, const std::string& key) const {
        if (parent.value->is_array())
            return fmt::format("{}[{}]", parent.path, parent.value->size());
        return parent.path.empty() ? key : parent.path + "." + key;
    }

    // Returning false from an event makes the parser stop. Only the first message is kept.
    bool Refuse(const std::string& what) {
        // Keys are quoted as written; a control character in one must not
        // break the message.
        if (error_.empty()) error_ = OneLine(name_ + ": " + what);
        return false;
    }

    bool Count() {
        // Counts first, so exactly maxValues values are accepted and the next one is refused
        // before it is stored.
        if (++values_ > limits_.maxValues)
            return Refuse(fmt::format("more than {} values", limits_.maxValues));
        return true;
    }

    // Puts a value at the root, at the end of the innermost open array, or under key_ in the
    // innermost open object, and returns where it now lives so that Open can push it on the stack.
    json* Place(json&& value) {
        if (stack_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        json& parent = *stack_.back().value;
        if (parent.is_array()) {
            auto& array = parent.get_ref<json::array_t&>();
            array.push_back(std::move(value));
            return &array.back();
        }
        auto& object = parent.get_ref<json::object_t&>();
        return &object.emplace(std::move(key_), std::move(value)).first->second;
    }

    bool Scalar(json&& value) {
        if (!Count()) return false;
        Place(std::move(value));
        return true;
    }

    bool Open(json&& container) {
        if (!Count()) return false;
        // The stack holds the containers already open, so the new one is level size + 1: with
        // maxDepth 2, [[]] passes and [[[]]] is refused.
        if (static_cast<int>(stack_.size()) + 1 > limits_.maxDepth)
            return Refuse(fmt::format("nested deeper than {} levels", limits_.maxDepth));
        // Taken before Place, which moves key_ away and makes an array one longer, either of which
        // would give a wrong path.
        std::string path = stack_.empty() ? std::string() : ChildPath(stack_.back(), key_);
        json* placed = Place(std::move(container));
        stack_.push_back({placed, std::move(path)});
        return true;
    }

    bool Close() {
        stack_.pop_back();
        return true;
    }

    std::string_view text_;
    const std::string& name_;
    const JsonLimits& limits_;
    json& root_;
    std::vector<Frame> stack_;
    std::string key_;
    std::size_t values_ = 0;
    std::string error_;
};

// A bound as written: float bounds arrive widened to double (0.05f is
// 0.05000000074505806) and print as the float they were.
std::string BoundText(double bound) {
    const float f = static_cast<float>(bound);
    // A bound that does not survive the trip through float, such as the double 0.1, prints as a
    // double instead.
    return static_cast<double>(f) == bound ? fmt::format("{}", f) : fmt::format("{}", bound);
}

}  // namespace

// Checks kind and size before opening, and sets `out` only when the whole read has succeeded. The
// filesystem calls take an error code, so their failures come back as messages and not as
// exceptions.
bool ReadBoundedFile(const std::filesystem::path& path, const std::string& name,
                     std::size_t maxBytes, std::string& out, std::string& error) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        error = name + ": cannot be read (it is a folder)";
        return false;
    }
    // A FIFO or a device is never opened: reading one could block for ever.
    const auto type = std::filesystem::status(path, ec).type();
    // If status itself failed, the code goes on to file_size, which sets `ec` afresh and supplies
    // the reason for the message.
    if (!ec && type != std::filesystem::file_type::regular) {
        error = name + ": cannot be read (not a regular file)";
        return false;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) {
        error = fmt::format("{}: cannot be read ({})", name, ec.message());
        return false;
    }
    if (size > maxBytes) {
        error = fmt::format("{}: {} bytes, more than the {} allowed", name, size, maxBytes);
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = fmt::format("{}: cannot be read ({})", name, std::strerror(errno));
        return false;
    }
    // Reads at most the size seen (plus one byte to notice growth), so a
    // file that grows while it is read never gets past the limit.
    std::string text(static_cast<std::size_t>(size) + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A read that stops at the end of the file sets the fail and eof bits. That is the normal case
    // here, as one byte more than the size was asked for, so only bad() counts as an error and
    // gcount gives the real length.
    if (in.bad()) {
        error = name + ": cannot be read";
        return false;
    }
    text.resize(static_cast<std::size_t>(in.gcount()));
    // With a limit of 100 and a file measured at 100 bytes, reading 101 shows that it has grown
    // past the limit.
    if (text.size() > maxBytes) {
        error = fmt::format("{}: more than the {} bytes allowed", name, maxBytes);
        return false;
    }
    out = std::move(text);
    return true;
}

bool ParseJson(std::string_view text, const std::string& name, const JsonLimits& limits, json& out,
               std::string& error) {
    if (text.size() > limits.maxBytes) {
        error = fmt::format("{}: {} bytes, more than the {} allowed", name, text.size(),
                            limits.maxBytes);
        return false;
    }
    // Built in a local and moved to `out` at the end, so a refused document leaves `out`
    // untouched.
    json root;
    BoundedBuilder builder(text, name, limits, root);
    bool parsed = false;
    try {
        parsed = json::sax_parse(text, &builder);
    } catch (const json::exception& e) {
        // The parser reports through parse_error; anything it still throws is
        // bad content of another kind.
        error = fmt::format("{}: not valid JSON: {}", name, Explanation(e.what()));
        return false;
    }
    if (!parsed) {
        error = builder.error().empty() ? name + ": not valid JSON" : builder.error();
        return false;
    }
    out = std::move(root);
    return true;
}

bool LoadJsonFile(const std::filesystem::path& path, const std::string& name,
                  const JsonLimits& limits, json& out, std::string& error) {
    std::string text;
    if (!ReadBoundedFile(path, name, limits.maxBytes, text, error)) return false;
    return ParseJson(text, name, limits, out, error);
}

bool LoadJsonFile(const std::filesystem::path& path, const JsonLimits& limits, json& out,
                  std::string& error) {
    return LoadJsonFile(path, path.string(), limits, out, error);
}

std::string JsonShown(const json& value) {
    // Compact, on one line, with non-ASCII characters left as they are. The replace handler
    // matters: with the default one, dump throws on invalid UTF-8.
    std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
    if (text.size() > 40) {
        // 37 bytes and the three dots make 40. If a three-byte character fills bytes 36 to 38,
        // byte 37 is a continuation byte, so the cut moves back to 36 and the character is dropped
        // whole.
        std::size_t cut = 37;
        // Never end inside a UTF-8 sequence.
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0u) == 0x80u) --cut;
        text = text.substr(0, cut) + "...";
    }
    return text;
}

JsonReader::JsonReader(std::string file, const json& node, std::string path)
    : file_(std::move(file)), node_(node), path_(std::move(path)) {}

// For the readers made by Child, List and Elements: sharing the error string lets a failure deep
// in the document stop reads through every reader of the same family.
JsonReader::JsonReader(std::string file, const json& node, std::string path,
                       std::shared_ptr<std::string> error)
    : file_(std::move(file)), node_(node), path_(std::move(path)), error_(std::move(error)) {}

// With path "a", key "b" gives "a.b" and an empty key gives "a", the node itself.
std::string JsonReader::Where(std::string_view key) const {
    if (key.empty()) return path_;
    if (path_.empty()) return std::string(key);
    return path_ + "." + std::string(key);
}

void JsonReader::Fail(std::string_view key, std::string_view what) {
    // Later failures are ignored, so the message names the first thing that went wrong.
    if (!error_->empty()) return;
    const std::string where = Where(key);
    *error_ = OneLine(where.empty() ? fmt::format("{}: {}", file_, what)
                                    : fmt::format("{}: {}: {}", file_, where, what));
}

// Without `expected` the message is `what` alone. With it, `what` is replaced by the caller's
// wording and the value found: "a colour" and 5 give "expected a colour, got 5".
void JsonReader::Refuse(std::string_view key, const json& value, std::string_view expected,
                        std::string_view what) {
    if (expected.empty())
        Fail(key, what);
    else
        Fail(key, fmt::format("expected {}, got {}", expected, JsonShown(value)));
}

void JsonReader::ExpectObject(std::string_view expected) {
    if (node_.is_object()) return;
    Refuse("", node_, expected,
           path_.empty() ? "expected a JSON object at the top level" : "expected an object");
}

// Null means an earlier failure, a node that is not an object, or an absent key. Getters then
// return false without an error, which makes a field optional unless Require is called. A field
// written as null is found, and fails the getter's type check.
const json* JsonReader::Field(std::string_view key) const {
    if (!ok() || !node_.is_object()) return nullptr;
    const auto it = node_.find(key);
    return it == node_.end() ? nullptr : &*it;
}

// Unlike Field this ignores earlier failures; a field written as null counts as present.
bool JsonReader::Has(std::string_view key) const {
    return node_.is_object() && node_.contains(key);
}

bool JsonReader::Require(std::string_view key) {
    if (!ok()) return false;
    if (Has(key)) return true;
    Fail(key, "missing field");
    return false;
}

// An absent or refused child reads as an empty object, so the caller can go on asking for its
// fields and finds none. Absence is no error; a value of another type is.
JsonReader JsonReader::Child(std::string_view key, std::string_view expected) {
    static const json empty = json::object();
    const json* f = Field(key);
    if (f && !f->is_object()) {
        Refuse(key, *f, expected, "expected an object");
        f = nullptr;
    }
    return JsonReader(file_, f ? *f : empty, Where(key), error_);
}

// An absent list gives an empty result without an error. One element that is not an object empties
// the whole result, so callers never get part of a list.
std::vector<JsonReader> JsonReader::List(std::string_view key) {
    std::vector<JsonReader> out;
    const json* f = Field(key);
    if (!f) return out;
    if (!f->is_array()) {
        Fail(key, "expected a list");
        return out;
    }
    out.reserve(f->size());
    for (std::size_t i = 0; i < f->size(); ++i) {
        JsonReader element(file_, (*f)[i], fmt::format("{}[{}]", Where(key), i), error_);
        if (!(*f)[i].is_object()) {
            // Reported through the element, so the path carries the index, such as "walls[2]"; the
            // shared error string makes this reader fail too.
            element.Fail("", "expected an object");
            return {};
        }
        out.push_back(std::move(element));
    }
    return out;
}

// Unlike List this accepts elements of any type and leaves checking them to the caller, for
// instance with ExpectObject.
std::vector<JsonReader> JsonReader::Elements(std::string_view key, std::string_view expected) {
    std::vector<JsonReader> out;
    const json* f = Field(key);
    if (!f) return out;
    if (!f->is_array()) {
        Refuse(key, *f, expected, "expected a list");
        return out;
    }
    out.reserve(f->size());
    for (std::size_t i = 0; i < f->size(); ++i)
        out.push_back(JsonReader(file_, (*f)[i], fmt::format("{}[{}]", Where(key), i), error_));
    return out;
}

// The common path of Double, Float and FloatAbove: type, finiteness, lower bound, then upper
// bound, with `out` written last.
bool JsonReader::Number(std::string_view key, double& out, std::optional<double> min,
                        bool minExclusive, std::optional<double> max, std::string_view expected) {
    const json* f = Field(key);
    if (!f) return false;
    if (!f->is_number()) {
        Refuse(key, *f, expected, "expected a number");
        return false;
    }
    const double d = f->get<double>();
    if (!std::isfinite(d)) {
        Refuse(key, *f, expected, "expected a finite number");
        return false;
    }
    // With a minimum of 0, the value 0 passes when the bound is inclusive and is refused when
    // minExclusive is set. The upper bound is always inclusive.
    if (min && (minExclusive ? !(d > *min) : d < *min)) {
        Refuse(
            key, *f, expected,
            fmt::format("expected a number {} {}", minExclusive ? "above" : ">=", BoundText(*min)));
        return false;
    }
    if (max && d > *max) {
        Refuse(key, *f, expected, "expected a number <= " + BoundText(*max));
        return false;
    }
    out = d;
    return true;
}

bool JsonReader::Double(std::string_view key, double& out, std::optional<double> min,
                        std::optional<double> max, std::string_view expected) {
    return Number(key, out, min, false, max, expected);
}

bool JsonReader::Float(std::string_view key, float& out, std::optional<float> min,
                       std::optional<float> max, std::string_view expected) {
    double d = 0.0;
    // Looked up before Number for the messages below; it cannot be null there, because Number
    // returns false for an absent field.
    const json* f = Field(key);
    if (!Number(key, d, min, false, max, expected)) return false;
    // 1e300 is a finite double but has no float. The test comes before the cast, as converting a
    // value out of float's range is undefined.
    if (std::fabs(d) > FLT_MAX) {
        Refuse(key, *f, expected, "expected a finite number");
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

bool JsonReader::FloatAbove(std::string_view key, float& out, float lowExclusive,
                            std::optional<float> max, std::string_view expected) {
    double d = 0.0;
    const json* f = Field(key);
    if (!Number(key, d, lowExclusive, true, max, expected)) return false;
    // Checked again as a float: with a low bound of 0, 1e-60 is above it as a double but rounds to
    // 0.0f, and the caller was promised a value strictly above.
    if (std::fabs(d) > FLT_MAX || static_cast<float>(d) <= lowExclusive) {
        Refuse(key, *f, expected,
               std::fabs(d) > FLT_MAX ? std::string("expected a finite number")
                                      : fmt::format("expected a number above {}", lowExclusive));
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

bool JsonReader::Int64(std::string_view key, long long& out, std::optional<long long> min,
                       std::optional<long long> max, std::string_view expected) {
    const json* f = Field(key);
    if (!f) return false;
    // True for signed and unsigned whole numbers alike; 3.0 is stored as a float and is refused.
    if (!f->is_number_integer()) {
        Refuse(key, *f, expected, "expected a whole number");
        return false;
    }
    const long long lo = min.value_or(LLONG_MIN), hi = max.value_or(LLONG_MAX);
    // An unsigned value above LLONG_MAX is above every bound.
    const bool tooLarge = f->is_number_unsigned() && f->get<json::number_unsigned_t>() >
                                                         static_cast<json::number_unsigned_t>(hi);
    // A value that is too large is not converted: 18446744073709551615 would come out as -1 and be
    // reported against the lower bound.
    const long long v = tooLarge ? hi : f->get<long long>();
    if (!tooLarge && v < lo) {
        Refuse(key, *f, expected, fmt::format("expected a whole number >= {}", lo));
        return false;
    }
    if (tooLarge || v > hi) {
        Refuse(key, *f, expected, fmt::format("expected a whole number <= {}", hi));
        return false;
    }
    out = v;
    return true;
}

bool JsonReader::Int(std::string_view key, int& out, std::optional<int> min, std::optional<int> max,
                     std::string_view expected) {
    long long v = 0;
    // Missing bounds become the limits of int, so the cast below cannot lose anything.
    if (!Int64(key, v, min.value_or(INT_MIN), max.value_or(INT_MAX), expected)) return false;
    out = static_cast<int>(v);
    return true;
}

bool JsonReader::Bool(std::string_view key, bool& out) {
    const json* f = Field(key);
    if (!f) return false;
    if (!f->is_boolean()) {
        Fail(key, "expected true or false");
        return false;
    }
    out = f->get<bool>();
    return true;
}

bool JsonReader::String(std::string_view key, std::string& out, std::string_view expected) {
    const json* f = Field(key);
    if (!f) return false;
    if (!f->is_string()) {
        Refuse(key, *f, expected, "expected a text");
        return false;
    }
    out = f->get<std::string>();
    return true;
}

namespace {
// A list of `n` numbers.
bool FloatList(const json& f, std::size_t n) {
    // Type and length are tested together, so [1, 2] for a Vec3 gets the same message as a text.
    if (!f.is_array() || f.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (!f[i].is_number()) return false;
    return true;
}
// Needs a list that FloatList has accepted, since get<double> throws on a text. It may have filled
// part of `out` when it fails, which is why Vec2 and Vec3 pass a local array.
bool FiniteFloats(const json& f, std::size_t n, float* out) {
    for (std::size_t i = 0; i < n; ++i) {
        const double d = f[i].get<double>();
        if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) return false;
        out[i] = static_cast<float>(d);
    }
    return true;
}
}  // namespace

bool JsonReader::Vec2(std::string_view key, engine::Vec2& out) {
    const json* f = Field(key);
    if (!f) return false;
    float v[2];
    if (!FloatList(*f, 2)) {
        Fail(key, "expected [x, y]");
        return false;
    }
    if (!FiniteFloats(*f, 2, v)) {
        Fail(key, "expected finite numbers");
        return false;
    }
    out = {v[0], v[1]};
    return true;
}

bool JsonReader::Vec3(std::string_view key, engine::Vec3& out) {
    const json* f = Field(key);
    if (!f) return false;
    float v[3];
    if (!FloatList(*f, 3)) {
        Fail(key, "expected [x, y, z]");
        return false;
    }
    if (!FiniteFloats(*f, 3, v)) {
        Fail(key, "expected finite numbers");
        return false;
    }
    out = {v[0], v[1], v[2]};
    return true;
}

void JsonReader::OnlyKeys(std::initializer_list<const char*> known) {
    // The list's array lives until the call is over, so the span stays valid throughout.
    OnlyKeys(std::span<const char* const>(known.begin(), known.size()));
}

// Catches misspelt optional fields, which the getters would pass over as absent. Reports the first
// unknown key and stops.
void JsonReader::OnlyKeys(std::span<const char* const> known) {
    if (!ok() || !node_.is_object()) return;
    for (auto it = node_.begin(); it != node_.end(); ++it) {
        bool found = false;
        for (const char* k : known)
            if (it.key() == k) found = true;
        if (found) continue;
        std::string list;
        std::size_t i = 0;
        for (const char* k : known) {
            // Puts " or " before the last name and commas before the others: three known keys read
            // "a", "b" or "c".
            if (i > 0) list += i + 1 == known.size() ? " or " : ", ";
            list += fmt::format("\"{}\"", k);
            ++i;
        }
        Fail(it.key(),
             list.empty() ? std::string("unknown field") : "unknown field (expected " + list + ")");
        return;
    }
}

}  // namespace engine
