/*
 * Builds a test record with nested entries and gives it two stored forms. The serialize members
 * describe the binary form, where field order alone gives each value its meaning; the to_json and
 * from_json overloads describe the JSON form, where keys do. FuzzRecord reaches its FuzzEntry
 * elements through the matching functions of that type. Fingerprint reuses the binary form to turn
 * a record into bytes that can be compared.
 */
#pragma once
// The records the saver targets load: one field of every kind a record can
// hold, so that every conversion of the savers' readers is reached.

#include <cstdint>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <cereal/archives/portable_binary.hpp>
#include <cereal/types/map.hpp>
#include <cereal/types/optional.hpp>
#include <cereal/types/string.hpp>
#include <cereal/types/vector.hpp>
#include <nlohmann/json.hpp>

#include "services/IData.h"
#include "services/JsonSaver.h"

struct FuzzEntry {
    std::string id;
    std::int16_t small = 0;
    bool on = false;

    // One function serves both directions: the archive type decides whether the fields are written
    // or read, so the two orders cannot drift apart.
    template <class Archive>
    void serialize(Archive& ar) {
        ar(id, small, on);
    }
};

struct FuzzRecord : IData {
    int level = 0;
    std::uint64_t big = 0;
    std::int8_t tiny = 0;
    float volume = 0.0f;
    double ratio = 0.0;
    bool flag = false;
    std::string name;
    std::vector<int> scores;
    std::vector<std::string> tags;
    // std::vector<bool> hands out proxies instead of bool references, so serializers need a
    // separate path for it.
    std::vector<bool> bits;
    std::vector<FuzzEntry> entries;
    std::map<std::string, float> weights;
    std::optional<int> best;  // binary records only

    void Init() override {
        level = 1;
        // 2^40 is 1099511627776, which is lost if the value passes through 32 bits on the way.
        big = 1ull << 40;
        tiny = -3;
        volume = 0.75f;
        ratio = 1.0 / 3.0;
        flag = true;
        name = "fresh";
        scores = {3, 2, 1};
        tags = {"a", "bc"};
        bits = {true, false, true};
        entries = {{"first", -7, true}, {"second", 300, false}};
        weights = {{"left", 0.5f}, {"right", 2.0f}};
        best = 12;
    }

    template <class Archive>
    void serialize(Archive& ar) {
        // A field added to the record must be added here too, or Fingerprint will not notice when
        // it changes.
        ar(level, big, tiny, volume, ratio, flag, name, scores, tags, bits, entries, weights, best);
    }
};

inline void to_json(nlohmann::json& j, const FuzzEntry& e) {
    j = {{"id", e.id}, {"small", e.small}, {"on", e.on}};
}
inline void from_json(const nlohmann::json& j, FuzzEntry& e) {
    ReadJsonField(j, "id", e.id);
    ReadJsonField(j, "small", e.small);
    ReadJsonField(j, "on", e.on);
}

inline void to_json(nlohmann::json& j, const FuzzRecord& r) {
    // A braced list whose elements are all pairs starting with a string becomes a JSON object, not
    // an array.
    j = {{"level", r.level}, {"big", r.big},   {"tiny", r.tiny},       {"volume", r.volume},
         {"ratio", r.ratio}, {"flag", r.flag}, {"name", r.name},       {"scores", r.scores},
         {"tags", r.tags},   {"bits", r.bits}, {"entries", r.entries}, {"weights", r.weights}};
}
// The field best has no key in to_json and is not read here, so it keeps the value it had before
// the call.
inline void from_json(const nlohmann::json& j, FuzzRecord& r) {
    ReadJsonField(j, "level", r.level);
    ReadJsonField(j, "big", r.big);
    ReadJsonField(j, "tiny", r.tiny);
    ReadJsonField(j, "volume", r.volume);
    ReadJsonField(j, "ratio", r.ratio);
    ReadJsonField(j, "flag", r.flag);
    ReadJsonField(j, "name", r.name);
    ReadJsonField(j, "scores", r.scores);
    ReadJsonField(j, "tags", r.tags);
    ReadJsonField(j, "bits", r.bits);
    ReadJsonField(j, "entries", r.entries);
    ReadJsonField(j, "weights", r.weights);
}

// The record's bytes in the portable binary form: equal bytes, equal records
// (also for NaN, which compares unequal to itself).
inline std::string Fingerprint(const FuzzRecord& r) {
    std::ostringstream stream(std::ios::binary);
    {
        // The inner scope ends the archive before the stream's bytes are taken.
        cereal::PortableBinaryOutputArchive archive(stream);
        archive(r);
    }
    return std::move(stream).str();
}
