#include <array>

#include "engine/platform/sdl/SdlLibrary.h"

#include "engine/platform/HapticDevice.h"

namespace engine {

namespace {

// The first attached game controller, opened on demand; null when SDL's
// controller subsystem is not running (headless) or none is connected.
SDL_GameController* Controller() {
    static SDL_GameController* controller = nullptr;
    if (!SdlLibrary::IsOpen() || Sdl().SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) return nullptr;
    if (controller && Sdl().SDL_GameControllerGetAttached(controller)) return controller;
    if (controller) {
        Sdl().SDL_GameControllerClose(controller);
        controller = nullptr;
    }
    for (int i = 0; i < Sdl().SDL_NumJoysticks(); ++i) {
        if (!Sdl().SDL_IsGameController(i)) continue;
        controller = Sdl().SDL_GameControllerOpen(i);
        if (controller) break;
    }
    return controller;
}

}  // namespace

bool HapticDevice::Play(HapticImpact impact) {
    const auto index = static_cast<std::size_t>(impact);
    // Low and high frequency motor strengths and length per impact.
    static constexpr std::array<Uint16, 3> low{0x2000, 0x6000, 0xC000};
    static constexpr std::array<Uint16, 3> high{0x4000, 0x9000, 0xFFFF};
    static constexpr std::array<Uint32, 3> ms{30, 60, 110};
    if (index >= low.size()) return false;
    SDL_GameController* pad = Controller();
    return pad && Sdl().SDL_GameControllerRumble(pad, low[index], high[index], ms[index]) == 0;
}

}  // namespace engine
