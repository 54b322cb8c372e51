/*
 * Turns recorded pointer frames into a JSON file and back. Save writes the seed, the screen size
 * and one entry per frame; Load reads the same layout, checks the fields as it goes and stops at
 * the first one that does not fit. A change to the layout has to be made in both, together with
 * the version number that Load compares.
 */
#include "app/InputRecording.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/runtime/Paths.h"

using nlohmann::json;

void InputRecording::AddFrame(float dt, const std::vector<engine::PointerEvent>& events) {
    frames.push_back({dt, events});
}

bool InputRecording::Save(const std::string& path, std::string& error) const {
    json doc;
    doc["format"] = "paintduel-input";
    doc["version"] = 1;
    doc["seed"] = seed;
    doc["screen"] = {screenWidth, screenHeight};
    json list = json::array();
    for (const auto& f : frames) {
        // One frame becomes [dt, [[type, x, y], ...]], for example [0.5, [[0, 100, 200]]] for a
        // press at (100, 200). A frame without events is written with an empty list, because Load
        // expects both parts.
        json events = json::array();
        for (const auto& e : f.events)
            events.push_back({static_cast<int>(e.type), e.position.x, e.position.y});
        list.push_back({f.dt, events});
    }
    doc["frames"] = std::move(list);
    if (!engine::WriteFileAtomic(path, doc.dump() + "\n")) {
        error = path + ": could not be written";
        return false;
    }
    return true;
}

std::optional<InputRecording> InputRecording::Load(const std::string& path, std::string& error) {
    std::string text;
    if (!engine::ReadFile(path, text)) {
        error = path + ": cannot be read";
        return std::nullopt;
    }
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = path + ": not a JSON object";
        return std::nullopt;
    }
    // Builds messages such as "path: frames[3].dt: expected 0 to 10 seconds" and returns the empty
    // optional, so a check can report and leave in one statement.
    auto fail = [&](const std::string& field, const std::string& what) {
        error = path + ": " + field + ": " + what;
        return std::nullopt;
    };
    if (doc.value("format", "") != "paintduel-input")
        return fail("format", "expected \"paintduel-input\"");
    if (!doc.contains("version") || doc["version"] != 1) return fail("version", "expected 1");
    if (!doc.contains("seed") || !doc["seed"].is_number_unsigned())
        return fail("seed", "expected an unsigned number");
    InputRecording rec;
    rec.seed = doc["seed"].get<std::uint32_t>();
    // The size may be missing; the recording then keeps the class defaults of 768 by 1024.
    if (doc.contains("screen")) {
        const json& s = doc["screen"];
        if (!s.is_array() || s.size() != 2 || !s[0].is_number_integer() ||
            !s[1].is_number_integer() || s[0].get<int>() <= 0 || s[1].get<int>() <= 0)
            return fail("screen", "expected [width, height] in pixels");
        rec.screenWidth = s[0].get<int>();
        rec.screenHeight = s[1].get<int>();
    }
    if (!doc.contains("frames") || !doc["frames"].is_array())
        return fail("frames", "expected a list");
    const json& frames = doc["frames"];
    rec.frames.reserve(frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const json& f = frames[i];
        std::string where = "frames[" + std::to_string(i) + "]";
        if (!f.is_array() || f.size() != 2 || !f[0].is_number() || !f[1].is_array())
            return fail(where, "expected [dt, [events]]");
        float dt = f[0].get<float>();
        // A NaN would slip through both range comparisons, so it is tested on its own. Zero and 10
        // are accepted.
        if (!std::isfinite(dt) || dt < 0.0f || dt > 10.0f)
            return fail(where + ".dt", "expected 0 to 10 seconds");
        RecordedFrame frame{dt, {}};
        for (std::size_t j = 0; j < f[1].size(); ++j) {
            const json& e = f[1][j];
            std::string ew = where + ".events[" + std::to_string(j) + "]";
            if (!e.is_array() || e.size() != 3 || !e[0].is_number_integer() || !e[1].is_number() ||
                !e[2].is_number())
                return fail(ew, "expected [type, x, y]");
            int type = e[0].get<int>();
            // Checked before the cast below, so no number outside the three known types becomes a
            // PointerEventType.
            if (type < 0 || type > 2) return fail(ew, "type must be 0 (down), 1 (move) or 2 (up)");
            // The trailing 0 fills a field that Save does not write, so whatever it held while
            // recording does not come back.
            frame.events.push_back({static_cast<engine::PointerEventType>(type),
                                    {e[1].get<float>(), e[2].get<float>()},
                                    0});
        }
        rec.frames.push_back(std::move(frame));
    }
    return rec;
}
