/*
 * Assembles the debug menu's objects from the layout and connects them to two components on a
 * common root object. The visible parts come first, because the DebugManager is then given
 * pointers to them; the DebugMenuToggle follows, as it needs the manager, and the click listeners
 * come after both. From then on a tap on a button runs a manager or toggle method, which writes
 * back into the labels created here.
 */
#include "debug/DebugPanelBuilder.h"

#include <string>

#include "debug/DebugFormat.h"
#include "debug/DebugMenuToggle.h"
#include "debug/FPSCounter.h"
#include "engine/render/Color.h"
#include "engine/render/Texture.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "utility/UiBuilder.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

// A line of the menu's text.
engine::Text* Line(GameObject& parent, const char* name, const DebugItem& item,
                   const std::string& text, const Color& color,
                   engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter) {
    return UiBuilder::Text(parent, name, item.rect.anchor, item.rect.position, item.rect.size, text,
                           item.fontSize, color, alignment);
}

engine::Button* Button(GameObject& parent, const char* name, const DebugItem& item,
                       const Color& color, const std::string& label) {
    return UiBuilder::Button(parent, name, item.rect.anchor, item.rect.position, item.rect.size,
                             color, label, item.fontSize);
}

// The limits are set before the value, so that the value meets the final range. A maxValue of 0, a
// negative one or NaN fails the comparison and gives a range of 0 to 3.
engine::Slider* TimeScaleSlider(GameObject& parent, const DebugLayout& l, float maxValue) {
    engine::Slider* slider =
        UiBuilder::Slider(parent, "TimeScaleSlider", l.slider.anchor, l.slider.position,
                          l.slider.size, l.trackColor, l.fillColor, l.textColor, l.handleSize);
    slider->SetMinValue(0.0f);
    slider->SetMaxValue(maxValue > 0.0f ? maxValue : 3.0f);
    // Starts at the same figure the time-scale text is built from, so slider and text agree, and
    // does so without raising onValueChanged.
    slider->SetValueWithoutNotify(engine::Time::baseTimeScale());
    return slider;
}

}  // namespace

DebugManager* BuildDebugPanel(GameObject& canvasRoot, const DebugPanelOptions& options) {
    GameObject* root = UiBuilder::Panel(canvasRoot, "DebugMenu");

    // The menu: a dimmed screen that keeps taps from the game, and the box.
    const DebugLayout& l = options.layout;
    GameObject* panel = &UiBuilder::FullScreen(*root, "DebugPanel", l.dim, true)->gameObject();
    GameObject& box = UiBuilder::Image(*panel, "Box", l.box, l.boxColor, true)->gameObject();

    Line(box, "Title", l.title, "DEBUG MENU", l.textColor);
    engine::Text* levelName = Line(box, "LevelName", l.levelName, "", l.textColor);
    engine::Text* timeScaleText =
        Line(box, "TimeScaleText", l.timeScale,
             "Current Time Scale : " + DebugFormat::Fixed(engine::Time::baseTimeScale(), 1),
             l.textColor);
    engine::Slider* slider = TimeScaleSlider(box, l, options.maxTimeScale);
    engine::Button* resetTime =
        Button(box, "ResetTimeScale", l.resetTimeScale, l.buttonColor, "Reset Time Scale");
    // The caption has to match the manager's initial gizmosVisibility, which is Off; the manager
    // does not rewrite it before the first toggle.
    engine::Button* gizmos = Button(box, "Gizmos", l.gizmos, l.buttonColor,
                                    std::string(DebugManager::GizmosPrefix) + "OFF");
    // The button's own caption serves as gizmosText, so ToggleGizmosVisibility relabels the button
    // itself.
    engine::Text* gizmosText = gizmos->GetComponentInChildren<engine::Text>();
    engine::Button* resetData =
        Button(box, "ResetSavedData", l.resetSavedData, l.dangerColor, "Reset Saved Data");
    engine::Text* lastAction =
        Line(box, "LastAction", l.lastAction, DebugManager::LastActionPrefix, l.textColor);
    engine::Button* close = Button(box, "Close", l.close, l.closeColor, "Close");
    panel->SetActive(false);

    // Sits on the root and not on the panel, so that hiding the panel does not deactivate the
    // component that has to show it again. The same holds for the toggle below.
    auto* manager = root->AddComponent<DebugManager>([&](DebugManager& m) {
        m.debugPanel = panel;
        m.lastActionText = lastAction;
        m.gizmosText = gizmosText;
        m.gizmoObjects = options.gizmoObjects;
        m.timeScaleText = timeScaleText;
        m.timeScaleSlider = slider;
        m.levelNameText = levelName;
    });
    // Detached until the menu opens.
    manager->ChangeTimeScaleInteractivity(false);
    // Calling an empty std::function throws, so only a filled one is registered.
    if (options.onDataReset) manager->onDataReset.AddListener(options.onDataReset);

    // The fields are filled in the setup callback and not through the returned pointer, because
    // levelChanged must be set before the component is enabled.
    auto* toggle = root->AddComponent<DebugMenuToggle>([&](DebugMenuToggle& t) {
        t.manager = manager;
        t.key = options.toggleKey;
        t.levelName = options.levelName;
        t.levelChanged = options.levelChanged;
    });
    // Fills the label, created empty above, without waiting for the first opening or a
    // levelChanged message.
    toggle->RefreshLevelName();

    // As a child of the root it stays on screen while the panel is inactive. Created after the
    // panel, it also draws over the veil, so the same button can close the menu.
    Button(*root, "DebugButton", l.menuButton, l.menuButtonColor, "DEBUG")
        ->onClick.AddListener(toggle, &DebugMenuToggle::Toggle);
    resetTime->onClick.AddListener(manager, &DebugManager::ResetTimeScale);
    gizmos->onClick.AddListener(manager, &DebugManager::ToggleGizmosVisibility);
    resetData->onClick.AddListener(manager, &DebugManager::ResetSavedData);
    close->onClick.AddListener(manager, &DebugManager::CloseDebugMenu);

    if (options.fpsCounter) {
        engine::Text* stats =
            Line(*root, "FPSCounter", l.fpsCounter, "", l.textColor, engine::TextAnchor::LowerLeft);
        // The counter shares an object with its label, outside the panel, so it does not depend on
        // the menu being open.
        stats->gameObject().AddComponent<FPSCounter>([&](FPSCounter& c) { c.fpsText = stats; });
    }
    return manager;
}
