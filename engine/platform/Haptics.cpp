/*
 * Counts impacts by strength and passes them on to the device when the setting allows. The counts
 * share one static state, while the setting is read again at each impact, so SetEnabled acts from
 * the next one.
 */
#include "engine/platform/Haptics.h"

#include <array>

#include "engine/platform/HapticDevice.h"
#include "engine/runtime/Settings.h"

namespace engine {

namespace {

struct State {
    std::array<int, 3> counts{};
    int rumbles = 0;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

void Haptics::Impact(HapticImpact impact) {
    State& s = state();
    const auto index = static_cast<std::size_t>(impact);
    // The enum value is the index; a negative one wraps to a huge number and is dropped here too.
    if (index >= s.counts.size()) return;
    ++s.counts[index];
    if (!enabled()) return;
    if (HapticDevice::Play(impact)) ++s.rumbles;
}

int Haptics::Count(HapticImpact impact) {
    const auto index = static_cast<std::size_t>(impact);
    return index < state().counts.size() ? state().counts[index] : 0;
}

int Haptics::totalCount() {
    int n = 0;
    for (int c : state().counts) n += c;
    return n;
}

int Haptics::rumbleCount() {
    return state().rumbles;
}

void Haptics::ResetCounts() {
    state().counts = {};
    state().rumbles = 0;
}

bool Haptics::enabled() {
    return Settings::GetInt(kSettingKey, 1) != 0;
}
void Haptics::SetEnabled(bool on) {
    Settings::SetInt(kSettingKey, on ? 1 : 0);
}

}  // namespace engine
