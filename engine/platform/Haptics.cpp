#include "engine/platform/Haptics.h"

#include <array>

#include <SDL.h>

#include "engine/runtime/Settings.h"

namespace engine {

namespace {

struct State {
    std::array<int, 3> counts{};
    int rumbles = 0;
    SDL_GameController* controller = nullptr;
};

State& state() {
    static State s;
    return s;
}

// The first attached game controller, opened on demand; null when SDL's
// controller subsystem is not running (headless) or none is connected.
SDL_GameController* Controller() {
    State& s = state();
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) return nullptr;
    if (s.controller && SDL_GameControllerGetAttached(s.controller)) return s.controller;
    if (s.controller) {
        SDL_GameControllerClose(s.controller);
        s.controller = nullptr;
    }
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        s.controller = SDL_GameControllerOpen(i);
        if (s.controller) break;
    }
    return s.controller;
}

}  // namespace

void Haptics::Impact(HapticImpact impact) {
    State& s = state();
    const auto index = static_cast<std::size_t>(impact);
    if (index >= s.counts.size()) return;
    ++s.counts[index];
    if (!enabled()) return;
    SDL_GameController* pad = Controller();
    if (!pad) return;
    // Low and high frequency motor strengths and length per impact.
    static constexpr std::array<Uint16, 3> low{0x2000, 0x6000, 0xC000};
    static constexpr std::array<Uint16, 3> high{0x4000, 0x9000, 0xFFFF};
    static constexpr std::array<Uint32, 3> ms{30, 60, 110};
    if (SDL_GameControllerRumble(pad, low[index], high[index], ms[index]) == 0) ++s.rumbles;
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
