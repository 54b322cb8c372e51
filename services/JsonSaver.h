#pragma once
// Keeps one record in "data.json" in the data folder, as compact JSON text of
// the record's fields (nlohmann/json's to_json/from_json for T).

#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/runtime/Log.h"
#include "services/FileSaver.h"
#include "services/RecordFile.h"

// Deepest nesting of arrays and objects a record file may hold.
inline constexpr int MaxJsonRecordDepth = 128;

// Reads `key` of the JSON object `json` into `out` for a record's from_json;
// a missing key leaves `out` as it is. Throws std::runtime_error naming the
// field when the value has the wrong type.
template <class V>
void ReadJsonField(const nlohmann::json& json, const char* key, V& out) {
    if (!json.is_object())
        throw std::runtime_error(std::string("record: expected an object, found ") +
                                 json.type_name());
    const auto it = json.find(key);
    if (it == json.end()) return;
    try {
        it->get_to(out);
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(std::string("field \"") + key + "\": " + e.what());
    }
}

template <class T>
class JsonSaver final : public FileSaver<T> {
public:
    JsonSaver() : FileSaver<T>("data.json") {}

private:
    std::string Encode(const T& data) const override { return nlohmann::json(data).dump(); }

    T Decode(const std::filesystem::path& path) const override {
        std::string text;
        try {
            text = RecordFile::Read(path);
        } catch (const std::exception& e) {
            engine::Log::Error("Couldn't read data from " + path.string() + " due to: " + e.what());
            throw;
        }
        try {
            return Parse(text, path).template get<T>();
        } catch (const std::exception& e) {
            engine::Log::Error("Deserialization failed due to: " + RecordFile::Describe(e, path));
            throw;
        }
    }

    static nlohmann::json Parse(const std::string& text, const std::filesystem::path& path) {
        // The depth bound keeps a hostile file from building an arbitrarily
        // deep tree that a record's from_json would then walk recursively.
        const auto limitDepth = [&](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
            if (depth > MaxJsonRecordDepth)
                throw std::runtime_error(path.string() + ": nesting deeper than " +
                                         std::to_string(MaxJsonRecordDepth) + " levels");
            return true;
        };
        return nlohmann::json::parse(text, limitDepth);
    }
};
