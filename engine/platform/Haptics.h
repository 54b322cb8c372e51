#pragma once
// Haptic feedback: light, medium and heavy impacts. Every impact is counted
// (tests and the bot read the counts), whether or not it can be felt. It is
// handed to the platform's HapticDevice (with the SDL backend: a rumble on
// the first connected game controller, once the window has started SDL's
// controller support) when the stored setting "Haptics" (int, 1 by default)
// is not 0.

namespace engine {

enum class HapticImpact { Light = 0, Medium = 1, Heavy = 2 };

class Haptics {
public:
    static void Impact(HapticImpact impact);
    static void Light() { Impact(HapticImpact::Light); }
    static void Medium() { Impact(HapticImpact::Medium); }
    static void Heavy() { Impact(HapticImpact::Heavy); }

    // Impacts asked for since the last ResetCounts.
    static int Count(HapticImpact impact);
    static int totalCount();
    // Impacts actually sent to a controller.
    static int rumbleCount();
    static void ResetCounts();

    // The stored setting "Haptics" (1 by default); SetEnabled stores it.
    static bool enabled();
    static void SetEnabled(bool on);

    static constexpr const char* kSettingKey = "Haptics";
};

}  // namespace engine
