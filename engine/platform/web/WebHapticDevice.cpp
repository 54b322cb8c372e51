#include <array>

#include <emscripten/emscripten.h>

#include "engine/platform/HapticDevice.h"

namespace engine {

// navigator.vibrate, where the browser has it (phones; not iOS Safari).
// Browsers refuse it until the page has been touched, and say so on the
// console as an error: before the first touch (an autoplay run) nothing is
// asked.
bool HapticDevice::Play(HapticImpact impact) {
    static constexpr std::array<int, 3> ms{15, 35, 70};
    const auto index = static_cast<std::size_t>(impact);
    if (index >= ms.size()) return false;
    const int played = EM_ASM_INT(
        {
            if (typeof navigator.vibrate != 'function') return 0;
            if (navigator.userActivation && !navigator.userActivation.hasBeenActive) return 0;
            return navigator.vibrate($0) ? 1 : 0;
        },
        ms[index]);
    return played != 0;
}

}  // namespace engine
