#pragma once
// Keeps one record in "data.json" in the data folder, as compact JSON text of
// the record's fields (nlohmann/json's to_json/from_json for T).
//
// Both directions are checked so that a saved record always loads again:
// loading parses within JsonRecordLimits (bytes, nesting, values) and reads
// each field through ReadJsonField, which refuses a number that does not fit
// its field; saving refuses a record the load would refuse (a float that is
// not finite, which JSON cannot hold, or one beyond the limits).

#include <cmath>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/runtime/JsonReader.h"
#include "engine/runtime/Log.h"
#include "services/FileSaver.h"
#include "services/RecordFile.h"

// Deepest nesting of arrays and objects a record file may hold.
inline constexpr int MaxJsonRecordDepth = 128;
// What one record file may hold. A value costs the parser 16 to about 100
// bytes (object entries cost the most), so the value cap bounds the parsed
// tree near 200 MB at worst, whatever the file says.
inline constexpr engine::JsonLimits JsonRecordLimits{RecordFile::MaxFileBytes, MaxJsonRecordDepth,
                                                     std::size_t{1} << 21};

namespace json_record {

template <class V>
struct IsVector : std::false_type {};
template <class U, class A>
struct IsVector<std::vector<U, A>> : std::true_type {};
template <class V>
struct IsStringMap : std::false_type {};
template <class U, class C, class A>
struct IsStringMap<std::map<std::string, U, C, A>> : std::true_type {};

[[noreturn]] inline void Refuse(const std::string& path, const nlohmann::json& value,
                                const std::string& expected) {
    throw std::runtime_error(
        fmt::format("field \"{}\": expected {}, got {}", path, expected, engine::JsonShown(value)));
}

// Reads `value` into `out`, checking the number kinds and ranges that
// nlohmann's own conversions leave undefined (1e10 into an int, 5e38 into
// a uint64, -1 into an unsigned).
template <class V>
void Read(const nlohmann::json& value, V& out, const std::string& path) {
    if constexpr (std::is_same_v<V, bool>) {
        if (!value.is_boolean()) Refuse(path, value, "true or false");
        out = value.get<bool>();
    } else if constexpr (std::is_integral_v<V>) {
        using Limits = std::numeric_limits<V>;
        const std::string range =
            fmt::format("a whole number from {} to {}", static_cast<long long>(Limits::min()),
                        static_cast<unsigned long long>(Limits::max()));
        if (!value.is_number_integer()) Refuse(path, value, range);
        if (value.is_number_unsigned()) {
            const auto u = value.get<nlohmann::json::number_unsigned_t>();
            if (u > static_cast<unsigned long long>(Limits::max())) Refuse(path, value, range);
            out = static_cast<V>(u);
        } else {
            const auto i = value.get<nlohmann::json::number_integer_t>();
            if constexpr (std::is_signed_v<V>) {
                if (i < static_cast<long long>(Limits::min()) ||
                    i > static_cast<long long>(Limits::max()))
                    Refuse(path, value, range);
            } else {
                if (i < 0 || static_cast<unsigned long long>(i) > Limits::max())
                    Refuse(path, value, range);
            }
            out = static_cast<V>(i);
        }
    } else if constexpr (std::is_floating_point_v<V>) {
        if (!value.is_number()) Refuse(path, value, "a number");
        const double d = value.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<V>::max()))
            Refuse(path, value, "a finite number within the range of its field");
        out = static_cast<V>(d);
    } else if constexpr (IsVector<V>::value) {
        if (!value.is_array()) Refuse(path, value, "a list");
        V list;
        list.reserve(value.size());
        for (std::size_t i = 0; i < value.size(); ++i) {
            typename V::value_type element{};
            Read(value[i], element, fmt::format("{}[{}]", path, i));
            list.push_back(std::move(element));
        }
        out = std::move(list);
    } else if constexpr (IsStringMap<V>::value) {
        if (!value.is_object()) Refuse(path, value, "an object");
        V map;
        for (auto it = value.begin(); it != value.end(); ++it) {
            typename V::mapped_type element{};
            Read(it.value(), element, path + "." + it.key());
            map.emplace(it.key(), std::move(element));
        }
        out = std::move(map);
    } else {
        try {
            value.get_to(out);
        } catch (const nlohmann::json::exception& e) {
            throw std::runtime_error(fmt::format("field \"{}\": {}", path, e.what()));
        } catch (const std::runtime_error& e) {
            // A nested record's own ReadJsonField failed: name the outer field too.
            throw std::runtime_error(fmt::format("field \"{}\": {}", path, e.what()));
        }
    }
}

// Walks a record about to be saved and throws when the load would refuse it.
inline void CheckSavable(const nlohmann::json& value, const std::string& path, int depth,
                         std::size_t& values) {
    values += 1;
    if (values > JsonRecordLimits.maxValues)
        throw std::runtime_error(
            fmt::format("record holds more than {} values", JsonRecordLimits.maxValues));
    if (value.is_number_float() && !std::isfinite(value.get<double>()))
        throw std::runtime_error(fmt::format(
            "record field \"{}\" is {}: JSON holds finite numbers only, so it would be saved as "
            "null and never load again; nothing was saved",
            path.empty() ? "(the record)" : path, value.get<double>()));
    if (!value.is_structured()) return;
    if (depth + 1 > JsonRecordLimits.maxDepth)
        throw std::runtime_error(
            fmt::format("record nested deeper than {} levels", JsonRecordLimits.maxDepth));
    if (value.is_array()) {
        for (std::size_t i = 0; i < value.size(); ++i)
            CheckSavable(value[i], fmt::format("{}[{}]", path, i), depth + 1, values);
    } else {
        for (auto it = value.begin(); it != value.end(); ++it) {
            values += 1;  // the key
            CheckSavable(it.value(), path.empty() ? it.key() : path + "." + it.key(), depth + 1,
                         values);
        }
    }
}

}  // namespace json_record

// Reads `key` of the JSON object `json` into `out` for a record's from_json;
// a missing key leaves `out` as it is. Throws std::runtime_error naming the
// field when the value has the wrong type or does not fit `out` (a whole
// number out of range, a float that is not, a number beyond a float).
template <class V>
void ReadJsonField(const nlohmann::json& json, const char* key, V& out) {
    if (!json.is_object())
        throw std::runtime_error(std::string("record: expected an object, found ") +
                                 json.type_name());
    const auto it = json.find(key);
    if (it == json.end()) return;
    json_record::Read(*it, out, key);
}

template <class T>
class JsonSaver final : public FileSaver<T> {
public:
    JsonSaver() : FileSaver<T>("data.json") {}

private:
    std::string Encode(const T& data) const override {
        const nlohmann::json doc(data);
        std::size_t values = 0;
        json_record::CheckSavable(doc, "", 0, values);
        std::string text = doc.dump();
        if (text.size() > JsonRecordLimits.maxBytes)
            throw std::runtime_error(
                fmt::format("record is {} bytes of JSON, more than the {} a "
                            "record file may hold",
                            text.size(), JsonRecordLimits.maxBytes));
        return text;
    }

    T Decode(const std::filesystem::path& path) const override {
        std::string text;
        try {
            text = RecordFile::Read(path);
        } catch (const std::exception& e) {
            engine::Log::Error("Couldn't read data from " + path.string() + " due to: " + e.what());
            throw;
        }
        try {
            nlohmann::json doc;
            std::string error;
            // The bounded parse keeps a hostile file from building a deep or
            // huge tree that the record's from_json would then walk.
            if (!engine::ParseJson(text, path.string(), JsonRecordLimits, doc, error))
                throw std::runtime_error(error);
            text = std::string();  // the tree holds everything now
            return doc.template get<T>();
        } catch (const std::exception& e) {
            engine::Log::Error("Deserialization failed due to: " + RecordFile::Describe(e, path));
            throw;
        }
    }
};
