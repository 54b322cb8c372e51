#pragma once
// The settings and pause panels from the keyboard: while one is open, Tab
// moves a focus frame from button to button (the settings panel's over the
// pause panel's, in reading order, wrapping round), Enter presses the
// focused one as a tap would (its click sound included), and Escape closes
// the panel (PausePanel). The first Tab after a panel opens focuses its
// first button. While no panel is open the frame hides and Tab is left to
// the platform (Input::SetTabTaken).

#include <vector>

#include "engine/runtime/Component.h"
#include "engine/runtime/Ref.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine
class PausePanel;
class SettingsPanel;

class KeyboardNavigation : public engine::Component {
public:
    engine::Ref<PausePanel> pause;
    engine::Ref<SettingsPanel> settings;
    // Drawn around the focused button (a child of it while it has the focus).
    engine::Ref<engine::GameObject> frame;

    // The buttons of the open panel in Tab order; empty when none is open.
    std::vector<engine::Button*> Buttons() const;
    // The focused button, or null.
    engine::Button* focused() const;

    void Update() override;

private:
    void Focus(engine::Button* button);

    engine::Ref<engine::Button> focused_;
};

// Adds the navigation for `pause` and `settings` (either may be null) with
// its focus frame on `canvas`.
KeyboardNavigation* AddKeyboardNavigation(engine::GameObject& canvas, PausePanel* pause,
                                          SettingsPanel* settings);
