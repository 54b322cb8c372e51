#pragma once
// The player's settings: a gear button on the tap-to-play screen opens a
// small panel with the "Sound" switch, the "Volume" slider, the "Haptics",
// "Reduced motion" and "Large text" switches (Accessibility) and the
// "Language" button, which turns to the next shipped language (Strings,
// stored as "Language"); every label follows at once. Every change is stored in the
// settings at once and heard (or felt) at once; "Done" closes the panel. While it is open its
// dimmed backdrop keeps taps from starting the level.

#include "engine/render/Color.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/Ref.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Slider;
class Text;
}  // namespace engine
struct Arena;
struct PauseLayout;
struct SettingsLayout;

class SettingsPanel : public engine::Component {
public:
    // Volume steps of the slider (each step is stored, so a drag writes the
    // settings at most this many times).
    static constexpr int kVolumeSteps = 20;

    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::Button> gear;
    engine::Ref<engine::Button> soundToggle;
    engine::Ref<engine::Button> hapticsToggle;
    engine::Ref<engine::Button> adaptiveToggle;  // "Adaptive difficulty" (AdaptiveDifficulty.h)
    engine::Ref<engine::Button> reducedMotionToggle;
    engine::Ref<engine::Button> largeTextToggle;
    engine::Ref<engine::Button> languageButton;
    engine::Ref<engine::Text> languageName;
    engine::Ref<engine::Button> done;
    engine::Ref<engine::Slider> volumeSlider;
    engine::Ref<engine::Text> soundState;
    engine::Ref<engine::Text> hapticsState;
    engine::Ref<engine::Text> adaptiveState;
    engine::Ref<engine::Image> soundSwitch;
    engine::Ref<engine::Image> hapticsSwitch;
    engine::Ref<engine::Image> adaptiveSwitch;
    engine::Ref<engine::Text> reducedMotionState, largeTextState;
    engine::Ref<engine::Image> reducedMotionSwitch, largeTextSwitch;
    // A switch's colour when on and when off.
    engine::Color onColor;
    engine::Color offColor;

    bool isOpen() const;
    // Shows the panel with the stored values.
    void Open();
    void Close();
    void ToggleSound();
    void ToggleHaptics();
    void ToggleAdaptive();
    void ToggleReducedMotion();
    void ToggleLargeText();
    // Loads the next shipped language and stores it.
    void NextLanguage();
    // `step` of kVolumeSteps.
    void SetVolumeStep(float step);
    // The switches and the slider from the stored settings.
    void Refresh();

    void Start() override;
    void Update() override;

private:
    int shownStrings_ = -1;
};

// Builds the gear button on the arena's tap-to-play panel and the settings
// panel above the game's UI as `layout` places them. The veil, the card's
// colour, the gear's disc and the accent of the slider and the buttons are
// the pause panel's (`pause`); the title and labels are in `ink` (the
// authored ui.ink, dark text on the light card).
SettingsPanel* BuildSettingsPanel(const Arena& arena, const SettingsLayout& layout,
                                  const PauseLayout& pause, const engine::Color& ink);
