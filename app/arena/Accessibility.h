#pragma once
// The player's presentation choices for other needs, kept in the stored
// settings and read where each one takes effect, so a change in the settings
// panel shows at once:
// - "ReducedMotion" (int, 0 or 1): no camera shake, a steady edge tint for a
//   base hit instead of a flash, a still badge instead of confetti and
//   flakes, shorter eases (the banner without its pop, the health bars and
//   the loss's dimming in half the time). Until the player chooses, it follows what the
//   system asks for (the browser's prefers-reduced-motion, --reduced-motion).
// - "LargeText" (int, 0 or 1): every label drawn kLargeTextScale larger.
// None of them touches the duel: its hashes and its sound stay the same.
//
// Form: static functions of Accessibility.

class Accessibility {
public:
    Accessibility() = delete;

    static constexpr const char* kReducedMotionKey = "ReducedMotion";
    static constexpr const char* kLargeTextKey = "LargeText";
    static constexpr float kLargeTextScale = 1.3f;

    // The stored choice, or the system's wish while none is stored.
    static bool ReducedMotion();
    static void SetReducedMotion(bool on);
    // What the system asks for (not stored): the default of ReducedMotion.
    static void SetSystemReducedMotion(bool on);
    // On for this run whatever is stored (--reduced-motion); not stored.
    static void ForceReducedMotion(bool on);
    // Hands the motion choice to what reads it once rather than at each
    // use (the health bars' ease speed); the setters call it, and so does
    // whoever opens the settings.
    static void ApplyMotion();

    static bool LargeText();
    // Stores the choice and applies it to every label (ApplyTextSize).
    static void SetLargeText(bool on);
    // Sets the labels' size factor from the stored choice; call after the
    // settings were opened.
    static void ApplyTextSize();
};
