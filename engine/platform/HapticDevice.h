#pragma once
// The device side of Haptics, implemented by the platform backend: plays one
// impact on the device if it has a way to (a game controller's rumble, a
// phone's vibration). Haptics counts every impact and checks the setting
// before it asks.

#include "engine/platform/Haptics.h"

namespace engine {

class HapticDevice {
public:
    // True when the impact was handed to a device.
    static bool Play(HapticImpact impact);
};

}  // namespace engine
