#pragma once
// The one declaration of an authored settings struct: a table with a row per
// field giving its key, the member it fills, what it accepts, whether the
// file must give it, and the line that documents it. The reader, the check
// for unknown keys, the check for missing fields and their messages all come
// from the table, so a key is spelled once; tests walk the same table to
// hold docs/assets.md and the struct's defaults to it.
//
//   const FieldTable<SquashLook> kSquash{"`squash`:", {
//       field::Float("amount", &SquashLook::amount, 0.0f, 0.9f, "peak flattening"),
//       field::Above("duration", &SquashLook::duration, 0.0f, 5.0f, "seconds"),
//   }};
//   kSquash.Read(reader.Child("squash"), look);
//
// A row is required unless made Optional(); an optional field the file
// leaves out takes the value the struct's own member initializer gives it,
// which is therefore the one place its default is written (docs/assets.md
// shows it). Messages keep the reader's form: file, field path, what was
// expected.

#include <cstddef>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "core/AssetReader.h"
#include "core/FloatRange.h"
#include "core/Vector3Range.h"
#include "engine/render/Color.h"
#include "engine/runtime/Math.h"

class FieldTableBase;

// What the documentation test needs of a row.
struct FieldInfo {
    const char* key = "";  // "" for a group read from the parent's object
    bool required = true;
    const char* doc = "";
    const FieldTableBase* nested = nullptr;  // the table of an object, list element or group
    std::string shownDefault;                // an optional number's default as docs show it
};

// The untyped side of a table: where it is documented and its rows.
class FieldTableBase {
public:
    explicit FieldTableBase(const char* docAnchor) : docAnchor_(docAnchor) {}
    virtual ~FieldTableBase() = default;
    // Text in docs/assets.md that opens the part describing this table.
    const char* docAnchor() const { return docAnchor_; }
    virtual std::vector<FieldInfo> Info() const = 0;
    // Every key an object of this table may hold (groups flattened).
    std::vector<const char*> Keys() const {
        std::vector<const char*> out;
        for (const FieldInfo& f : Info()) {
            if (*f.key) {
                out.push_back(f.key);
            } else {
                for (const char* k : f.nested->Keys()) out.push_back(k);
            }
        }
        return out;
    }

private:
    const char* docAnchor_;
};

// Whether two authored values are the same (the default check).
template <class T>
bool SameValue(const T& a, const T& b) {
    return a == b;
}
inline bool SameValue(const FloatRange& a, const FloatRange& b) {
    return a.min == b.min && a.max == b.max;
}
inline bool SameValue(const Vector3Range& a, const Vector3Range& b) {
    return a.min == b.min && a.max == b.max;
}

// A row's function: a copyable callable like std::function, without the
// run-time type information std::function keeps of each callable (in the
// browser build those type names alone were a large part of the download,
// one per row).
template <class Signature>
class RowFunction;

template <class R, class... A>
class RowFunction<R(A...)> {
public:
    RowFunction() = default;
    template <class F>
    requires(!std::is_same_v<std::decay_t<F>, RowFunction>)
        RowFunction(F f)  // NOLINT: implicit, as std::function's
        : object_(new F(std::move(f))),
          call_([](void* o, A... a) -> R { return (*static_cast<F*>(o))(std::forward<A>(a)...); }),
          copy_([](const void* o) -> void* { return new F(*static_cast<const F*>(o)); }),
          destroy_([](void* o) { delete static_cast<F*>(o); }) {}
    RowFunction(const RowFunction& other)
        : object_(other.object_ ? other.copy_(other.object_) : nullptr),
          call_(other.call_),
          copy_(other.copy_),
          destroy_(other.destroy_) {}
    RowFunction(RowFunction&& other) noexcept
        : object_(std::exchange(other.object_, nullptr)),
          call_(other.call_),
          copy_(other.copy_),
          destroy_(other.destroy_) {}
    RowFunction& operator=(RowFunction other) noexcept {
        std::swap(object_, other.object_);
        std::swap(call_, other.call_);
        std::swap(copy_, other.copy_);
        std::swap(destroy_, other.destroy_);
        return *this;
    }
    ~RowFunction() {
        if (object_) destroy_(object_);
    }

    explicit operator bool() const { return object_ != nullptr; }
    R operator()(A... a) const { return call_(object_, std::forward<A>(a)...); }

private:
    void* object_ = nullptr;
    R (*call_)(void*, A...) = nullptr;
    void* (*copy_)(const void*) = nullptr;
    void (*destroy_)(void*) = nullptr;
};

template <class S>
struct FieldRow {
    FieldInfo info;
    // Reads the field from the object `r` into `out` (absent: nothing).
    RowFunction<void(AssetReader& r, S& out)> read;
    // Puts the member back to the struct's default (optional rows).
    RowFunction<void(S& out)> reset;
    // Adds to `stale` the paths whose default in `def` is neither the value
    // the file gives (`loaded`) nor no value at all.
    RowFunction<void(const S& def, const S& loaded, bool required, const std::string& path,
                     std::vector<std::string>& stale)>
        checkDefault;
    // A group's required check (rows read from the owner's object).
    RowFunction<bool(AssetReader& r)> requireGroup;

    // The default as text, for numbers ("" for other kinds).
    RowFunction<std::string()> showDefault;

    // The file may leave the field out; it then takes the struct's default.
    FieldRow Optional() && {
        info.required = false;
        if (showDefault) info.shownDefault = showDefault();
        return std::move(*this);
    }
};

template <class S>
class FieldTable : public FieldTableBase {
public:
    // Runs after the rows when they all read well: checks that tie fields
    // together.
    using Check = RowFunction<void(AssetReader& r, S& out)>;

    FieldTable(const char* docAnchor, std::vector<FieldRow<S>> rows, Check check = {})
        : FieldTableBase(docAnchor), rows_(std::move(rows)), check_(std::move(check)) {}

    // Reads the object `r` into `out`: an unknown key is refused first, then
    // the first required field missing, then each field in table order.
    void Read(AssetReader r, S& out) const {
        r.OnlyKeys(Keys());
        if (!RequireAll(r)) return;
        ReadRows(r, out);
    }

    // The rows alone, from an object whose keys the caller checks (a group).
    void ReadRows(AssetReader& r, S& out) const {
        for (const FieldRow<S>& row : rows_) {
            if (!r.ok()) return;
            if (!row.info.required && row.reset && !r.Has(row.info.key)) row.reset(out);
            row.read(r, out);
        }
        if (r.ok() && check_) check_(r, out);
    }

    bool RequireAll(AssetReader& r) const {
        for (const FieldRow<S>& row : rows_) {
            if (row.requireGroup) {
                if (!row.requireGroup(r)) return false;
            } else if (row.info.required && !r.Require(row.info.key)) {
                return false;
            }
        }
        return r.ok();
    }

    std::vector<FieldInfo> Info() const override {
        std::vector<FieldInfo> out;
        for (const FieldRow<S>& row : rows_) out.push_back(row.info);
        return out;
    }

    // The fields whose struct default (in `def`) is stale: a required one
    // holding neither the shipped value (`loaded`) nor an empty value, an
    // optional one differing from its own struct's default.
    void StaleDefaults(const S& def, const S& loaded, const std::string& path,
                       std::vector<std::string>& stale) const {
        for (const FieldRow<S>& row : rows_)
            if (row.checkDefault) row.checkDefault(def, loaded, row.info.required, path, stale);
    }

private:
    std::vector<FieldRow<S>> rows_;
    Check check_;
};

namespace field {

namespace detail {

inline std::string Join(const std::string& path, const char* key) {
    return path.empty() ? std::string(key) : path + "." + key;
}

// One default-made S, where the defaults of its members are read.
template <class S>
const S& Defaults() {
    static const S defaults{};
    return defaults;
}

// A row of a plain value member: reset and default check come from the
// member pointer.
template <class S, class T>
FieldRow<S> Member(const char* key, T S::*member, const char* doc,
                   RowFunction<void(AssetReader&, S&)> read) {
    FieldRow<S> row;
    row.info = {key, true, doc, nullptr, ""};
    row.read = std::move(read);
    row.reset = [member](S& out) { out.*member = Defaults<S>().*member; };
    if constexpr (std::is_arithmetic_v<T>)
        row.showDefault = [member] { return fmt::format("{}", Defaults<S>().*member); };
    row.checkDefault = [member, key](const S& def, const S& loaded, bool required,
                                     const std::string& path, std::vector<std::string>& stale) {
        const T& d = def.*member;
        // An optional field's default lives in its own struct's initializer
        // (an owner must not give another); a required one holds the
        // file's value or none.
        const bool fits = required ? SameValue(d, loaded.*member) || SameValue(d, T{})
                                   : SameValue(d, Defaults<S>().*member);
        if (!fits) stale.push_back(Join(path, key));
    };
    return row;
}

}  // namespace detail

// A number within [min, max].
template <class S>
FieldRow<S> Float(const char* key, float S::*m, float min, float max, const char* doc) {
    return detail::Member<S, float>(key, m, doc,
                                    [=](AssetReader& r, S& s) { r.Float(key, s.*m, min, max); });
}

// A number above `lowExclusive`, at most `max` (sizes, durations).
template <class S>
FieldRow<S> Above(const char* key, float S::*m, float lowExclusive, float max, const char* doc) {
    return detail::Member<S, float>(
        key, m, doc, [=](AssetReader& r, S& s) { r.FloatAbove(key, s.*m, lowExclusive, max); });
}

// A whole number within [min, max].
template <class S>
FieldRow<S> Int(const char* key, int S::*m, int min, int max, const char* doc) {
    return detail::Member<S, int>(key, m, doc,
                                  [=](AssetReader& r, S& s) { r.Int(key, s.*m, min, max); });
}

template <class S>
FieldRow<S> Text(const char* key, std::string S::*m, const char* doc) {
    return detail::Member<S, std::string>(key, m, doc,
                                          [=](AssetReader& r, S& s) { r.String(key, s.*m); });
}

// A text that must be one of `choices`.
template <class S>
FieldRow<S> Choice(const char* key, std::string S::*m, std::vector<std::string> choices,
                   const char* doc) {
    return detail::Member<S, std::string>(key, m, doc, [=](AssetReader& r, S& s) {
        std::string v;
        if (!r.String(key, v)) return;
        for (const std::string& c : choices)
            if (v == c) {
                s.*m = v;
                return;
            }
        std::string list;
        for (std::size_t i = 0; i < choices.size(); ++i) {
            if (i > 0) list += i + 1 == choices.size() ? " or " : ", ";
            list += "\"" + choices[i] + "\"";
        }
        r.Fail(key, fmt::format("expected {}, got \"{}\"", list, v));
    });
}

// "#RRGGBB" or "#RRGGBBAA".
template <class S>
FieldRow<S> Color(const char* key, engine::Color S::*m, const char* doc) {
    return detail::Member<S, engine::Color>(key, m, doc,
                                            [=](AssetReader& r, S& s) { r.Color(key, s.*m); });
}

template <class S>
FieldRow<S> Vec2(const char* key, engine::Vec2 S::*m, const char* doc) {
    return detail::Member<S, engine::Vec2>(key, m, doc,
                                           [=](AssetReader& r, S& s) { r.Vec2(key, s.*m); });
}

template <class S>
FieldRow<S> Vec3(const char* key, engine::Vec3 S::*m, const char* doc) {
    return detail::Member<S, engine::Vec3>(key, m, doc,
                                           [=](AssetReader& r, S& s) { r.Vec3(key, s.*m); });
}

// A vector with every component above 0 (sizes and scales).
template <class S>
FieldRow<S> Positive(const char* key, engine::Vec2 S::*m, const char* doc) {
    return detail::Member<S, engine::Vec2>(key, m, doc, [=](AssetReader& r, S& s) {
        engine::Vec2 v = s.*m;
        if (!r.Vec2(key, v)) return;
        if (!(v.x > 0.0f && v.y > 0.0f)) return r.Fail(key, "expected every component > 0");
        s.*m = v;
    });
}
template <class S>
FieldRow<S> Positive(const char* key, engine::Vec3 S::*m, const char* doc) {
    return detail::Member<S, engine::Vec3>(key, m, doc, [=](AssetReader& r, S& s) {
        engine::Vec3 v = s.*m;
        if (!r.Vec3(key, v)) return;
        if (!(v.x > 0.0f && v.y > 0.0f && v.z > 0.0f))
            return r.Fail(key, "expected every component > 0");
        s.*m = v;
    });
}

// [min, max] with min <= max, min at least `lowest` and max at most
// `highest` when given.
template <class S>
FieldRow<S> Range(const char* key, FloatRange S::*m, std::optional<float> lowest,
                  std::optional<float> highest, const char* doc) {
    return detail::Member<S, FloatRange>(key, m, doc, [=](AssetReader& r, S& s) {
        FloatRange v = s.*m;
        r.Range(key, v, lowest);
        if (!r.ok() || !r.Has(key)) return;
        if (highest && v.max > *highest)
            return r.Fail(key, fmt::format("expected values within [{}, {}]",
                                           lowest.value_or(v.min), *highest));
        s.*m = v;
    });
}

// {"min": vec3, "max": vec3}, both corners given, min <= max per axis.
template <class S>
FieldRow<S> Box(const char* key, Vector3Range S::*m, const char* doc) {
    return detail::Member<S, Vector3Range>(key, m, doc, [=](AssetReader& r, S& s) {
        AssetReader box = r.Child(key);
        if (!r.Has(key) || !r.ok()) return;
        box.OnlyKeys({"min", "max"});
        if (!box.Require("min") || !box.Require("max")) return;
        r.Box(key, s.*m);
    });
}

// A nested object read by its own table.
template <class S, class T>
FieldRow<S> Object(const char* key, T S::*m, const FieldTable<T>& table, const char* doc) {
    FieldRow<S> row;
    row.info = {key, true, doc, &table, ""};
    row.read = [key, m, &table](AssetReader& r, S& s) {
        if (r.Has(key)) table.Read(r.Child(key), s.*m);
    };
    row.checkDefault = [key, m, &table](const S& def, const S& loaded, bool,
                                        const std::string& path, std::vector<std::string>& stale) {
        table.StaleDefaults(def.*m, loaded.*m, detail::Join(path, key), stale);
    };
    return row;
}

// The fields of a member struct written in the same object as the owner's
// (the file's layout is flatter than the structs).
template <class S, class T>
FieldRow<S> Group(T S::*m, const FieldTable<T>& table) {
    FieldRow<S> row;
    row.info = {"", true, "", &table, ""};
    row.read = [m, &table](AssetReader& r, S& s) { table.ReadRows(r, s.*m); };
    row.requireGroup = [&table](AssetReader& r) { return table.RequireAll(r); };
    row.checkDefault = [m, &table](const S& def, const S& loaded, bool, const std::string& path,
                                   std::vector<std::string>& stale) {
        table.StaleDefaults(def.*m, loaded.*m, path, stale);
    };
    return row;
}

// A list of objects, each read by `table` into a new element; with
// `emptyError` set, an empty list fails with it.
template <class S, class T>
FieldRow<S> List(const char* key, std::vector<T> S::*m, const FieldTable<T>& table,
                 const char* emptyError, const char* doc) {
    FieldRow<S> row;
    row.info = {key, true, doc, &table, ""};
    row.read = [=, &table](AssetReader& r, S& s) {
        if (!r.Has(key)) return;
        if (!r.node()[key].is_array()) return r.Fail(key, "expected a list");
        std::vector<T> items;
        for (AssetReader e : r.List(key)) table.Read(e, items.emplace_back());
        if (r.ok() && emptyError && items.empty()) return r.Fail(key, emptyError);
        if (r.ok()) s.*m = std::move(items);
    };
    return row;
}

// A member read by a function of its own (enumerations, checks of their
// own); its default is held to the file like any other member's.
template <class S, class T>
FieldRow<S> Custom(const char* key, T S::*m, RowFunction<void(AssetReader&, S&)> read,
                   const char* doc) {
    return detail::Member<S, T>(key, m, doc, std::move(read));
}

// A field read by a function of its own whose value cannot be compared
// (curves); `nested` is the table of its elements, if any.
template <class S>
FieldRow<S> Custom(const char* key, RowFunction<void(AssetReader&, S&)> read, const char* doc,
                   const FieldTableBase* nested = nullptr) {
    FieldRow<S> row;
    row.info = {key, true, doc, nested, ""};
    row.read = std::move(read);
    return row;
}

}  // namespace field

// More row kinds ---------------------------------------------------------------
// Shapes the sound bank and the level records need besides the ones above.

#include <cstdint>
#include <limits>

namespace field {

// A name the file writes for an enumeration, turned into it by `parse`;
// refused as "expected <expected>, got "<name>"".
template <class S, class E>
FieldRow<S> Parsed(const char* key, E S::*m, bool (*parse)(const std::string&, E&),
                   const char* expected, const char* doc) {
    return detail::Member<S, E>(key, m, doc, [=](AssetReader& r, S& s) {
        std::string name;
        if (!r.String(key, name)) return;
        E value{};
        if (!parse(name, value))
            return r.Fail(key, fmt::format("expected {}, got \"{}\"", expected, name));
        s.*m = value;
    });
}

// A whole number from 0 up, kept unsigned (generator seeds).
template <class S>
FieldRow<S> Unsigned(const char* key, std::uint32_t S::*m, const char* doc) {
    return detail::Member<S, std::uint32_t>(key, m, doc, [=](AssetReader& r, S& s) {
        int v = 0;
        if (r.Int(key, v, 0, std::numeric_limits<int>::max())) s.*m = static_cast<std::uint32_t>(v);
    });
}

// A member read by `read`, which words what it expects for the file's
// authors (a record's own phrasing in place of the reader's standard one).
template <class S, class T>
FieldRow<S> Worded(const char* key, T S::*m, const char* doc,
                   RowFunction<void(AssetReader&, S&)> read) {
    return detail::Member<S, T>(key, m, doc, std::move(read));
}

// A yes or no.
template <class S>
FieldRow<S> Bool(const char* key, bool S::*m, const char* doc) {
    return detail::Member<S, bool>(key, m, doc, [=](AssetReader& r, S& s) { r.Bool(key, s.*m); });
}

// An object of the file whose fields are members of the owner itself (the
// struct is flatter than the file); `table` reads them from the object.
template <class S>
FieldRow<S> Inline(const char* key, const FieldTable<S>& table, const char* doc) {
    FieldRow<S> row;
    row.info.key = key;
    row.info.doc = doc;
    row.info.nested = &table;
    row.read = [key, &table](AssetReader& r, S& s) {
        if (r.Has(key)) table.Read(r.Child(key), s);
    };
    row.checkDefault = [key, &table](const S& def, const S& loaded, bool, const std::string& path,
                                     std::vector<std::string>& stale) {
        table.StaleDefaults(def, loaded, detail::Join(path, key), stale);
    };
    return row;
}

}  // namespace field
