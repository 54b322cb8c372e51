#include <array>

#include <emscripten/html5.h>

#include "engine/platform/HapticDevice.h"

namespace engine {

// navigator.vibrate, where the browser has it (phones; not iOS Safari).
bool HapticDevice::Play(HapticImpact impact) {
    static constexpr std::array<int, 3> ms{15, 35, 70};
    const auto index = static_cast<std::size_t>(impact);
    if (index >= ms.size()) return false;
    return emscripten_vibrate(ms[index]) == EMSCRIPTEN_RESULT_SUCCESS;
}

}  // namespace engine
