/*
 * Rebuilds the list of reachable buttons on each update from whichever panel is open, and moves or
 * drops the focus to match it. The list is not stored, so a panel opening, closing or covering
 * another needs no notice here. Focus is the one place where the focused button changes, and it
 * keeps the frame's parent, size and visibility in step with it. AddKeyboardNavigation builds the
 * frame out of four bars and hands it to the component with the two panels.
 */
#include "app/panels/KeyboardNavigation.h"

#include <algorithm>

#include "app/panels/PausePanel.h"
#include "app/panels/SettingsPanel.h"
#include "engine/platform/Input.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "utility/UiBuilder.h"

namespace {

// The frame's bars: this far outside the button's edges, this thick (units).
constexpr float kFrameGap = 14.0f;
constexpr float kFrameBar = 12.0f;
const engine::Color kFrameColor{1.0f, 0.8f, 0.1f, 1.0f};

}  // namespace

std::vector<engine::Button*> KeyboardNavigation::Buttons() const {
    std::vector<engine::Button*> out;
    // Drops null, hidden and disabled buttons, so the callers may dereference whatever the list
    // holds and Tab skips what a tap could not press.
    auto add = [&](engine::Button* b) {
        if (b && b->gameObject().activeInHierarchy() && b->interactable()) out.push_back(b);
    };
    // Settings are asked first: opened from the pause panel, they leave it active underneath, so
    // both report open and the upper one has to win.
    if (settings && settings->isOpen()) {
        for (engine::Button* b :
             {settings->soundToggle.get(), settings->hapticsToggle.get(),
              settings->reducedMotionToggle.get(), settings->largeTextToggle.get(),
              settings->languageButton.get(), settings->done.get()})
            add(b);
    } else if (pause && pause->isOpen()) {
        for (engine::Button* b : {pause->resume.get(), pause->restart.get(),
                                  pause->settingsButton.get(), pause->quit.get()})
            add(b);
    }
    return out;
}

engine::Button* KeyboardNavigation::focused() const {
    return focused_.get();
}

void KeyboardNavigation::Focus(engine::Button* button) {
    focused_ = button;
    if (!frame) return;
    if (!button) {
        frame->SetActive(false);
        // Back under the navigation's own object, so the frame no longer hangs on a button whose
        // panel may be hidden.
        frame->transform().SetParent(&transform(), false);
        return;
    }
    // A child of the button, drawn over it, as large as it and the gap.
    frame->transform().SetParent(&button->transform(), false);
    // Measured at each focus, since the buttons differ in size. A button of 200 by 80 gets a frame
    // of 228 by 108, 14 units more on each side.
    const engine::Vec2 size = button->GetComponent<engine::RectTransform>()->size();
    frame->GetComponent<engine::RectTransform>()->Place(engine::Vec2(0.5f), engine::Vec2(0.0f),
                                                        size + engine::Vec2(2.0f * kFrameGap));
    frame->SetActive(true);
}

void KeyboardNavigation::Update() {
    const std::vector<engine::Button*> buttons = Buttons();
    // Set before the early return below, so that Tab is also given back once the list is empty.
    engine::Input::SetTabTaken(!buttons.empty());
    auto at = std::find(buttons.begin(), buttons.end(), focused_.get());
    if (at == buttons.end() && focused_) Focus(nullptr);  // its panel closed
    if (buttons.empty()) return;
    if (engine::Input::keyWentDown(engine::Input::kKeyTab)) {
        // With no focus the search ends at end(), because the list holds no null, and Tab starts
        // at button 0. Otherwise it steps on and wraps: from index 3 of 4, (3 + 1) % 4 is 0.
        const std::size_t next =
            at == buttons.end()
                ? 0
                : (static_cast<std::size_t>(at - buttons.begin()) + 1) % buttons.size();
        Focus(buttons[next]);
    } else if (engine::Input::keyWentDown(engine::Input::kKeyEnter) && focused_) {
        engine::Button* b = focused_.get();
        b->onClick.Invoke();
        // The press may have closed the panel or moved the focus's list.
        const std::vector<engine::Button*> now = Buttons();
        // After the click b is only compared, not dereferenced. Opening the settings from the
        // pause panel, for example, swaps the whole list, so the focus is dropped and the next Tab
        // starts at the top.
        if (std::find(now.begin(), now.end(), b) == now.end()) Focus(nullptr);
    }
}

KeyboardNavigation* AddKeyboardNavigation(engine::GameObject& canvas, PausePanel* pause,
                                          SettingsPanel* settings) {
    engine::GameObject* root = engine::CreateObject("KeyboardNavigation", &canvas.transform());
    root->AddComponent<engine::RectTransform>()->Stretch();
    engine::GameObject* frame = engine::CreateObject("FocusFrame", &root->transform());
    frame->AddComponent<engine::RectTransform>();
    const engine::Vec2 ends[4][2] = {{{0.5f, 1.0f}, {1.0f, 0.0f}},
                                     {{0.5f, 0.0f}, {1.0f, 0.0f}},
                                     {{0.0f, 0.5f}, {0.0f, 1.0f}},
                                     {{1.0f, 0.5f}, {0.0f, 1.0f}}};
    for (const auto& [anchor, along] : ends) {
        engine::Image* bar = UiBuilder::Image(*frame, "Bar", anchor, engine::Vec2(0.0f),
                                              engine::Vec2(kFrameBar), kFrameColor, false);
        // Stretched along its edge: anchored at both ends of it.
        engine::RectTransform* r = bar->GetComponent<engine::RectTransform>();
        // For the top bar, anchor (0.5, 1) and along (1, 0) give anchors (0, 1) to (1, 1) and a
        // sizeDelta of (0, 12): full width and 12 thick. The bars thus follow whatever size Focus
        // gives the frame.
        r->anchorMin = anchor - along * 0.5f;
        r->anchorMax = anchor + along * 0.5f;
        r->sizeDelta = engine::Vec2(kFrameBar) * (engine::Vec2(1.0f) - along);
    }
    frame->SetActive(false);
    return root->AddComponent<KeyboardNavigation>([&](KeyboardNavigation& k) {
        k.pause = pause;
        k.settings = settings;
        k.frame = frame;
    });
}
