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

const Color kPanelColor{0.08f, 0.09f, 0.12f, 0.92f};
const Color ButtonColor{0.22f, 0.42f, 0.75f, 1.0f};
const Color DangerColor{0.75f, 0.22f, 0.22f, 1.0f};
const Color TextColor{1.0f, 1.0f, 1.0f, 1.0f};
const Vec2 Top{0.5f, 1.0f};

// A line of the menu's white text.
engine::Text* Line(GameObject& parent, const char* name, Vec2 anchor, Vec2 position, Vec2 size,
                   const std::string& text, float fontSize,
                   engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter) {
    return UiBuilder::Text(parent, name, anchor, position, size, text, fontSize, TextColor,
                           alignment);
}

engine::Slider* TimeScaleSlider(GameObject& parent, Vec2 position, float maxValue) {
    engine::Slider* slider =
        UiBuilder::Slider(parent, "TimeScaleSlider", Top, position, {1000, 48},
                          {0.25f, 0.27f, 0.32f, 1}, {0.35f, 0.7f, 1, 1}, TextColor, {70, 110});
    slider->SetMinValue(0.0f);
    slider->SetMaxValue(maxValue > 0.0f ? maxValue : 3.0f);
    slider->SetValueWithoutNotify(engine::Time::baseTimeScale());
    return slider;
}

}  // namespace

DebugManager* BuildDebugPanel(GameObject& canvasRoot, const DebugPanelOptions& options) {
    GameObject* root = UiBuilder::Panel(canvasRoot, "DebugMenu");

    // The menu: a dimmed screen that keeps taps from the game, and the box.
    GameObject* panel =
        &UiBuilder::FullScreen(*root, "DebugPanel", {0, 0, 0, 0.45f}, true)->gameObject();
    GameObject& box =
        UiBuilder::Image(*panel, "Box", Vec2(0.5f), Vec2(0), {1300, 1560}, kPanelColor, true)
            ->gameObject();

    Line(box, "Title", Top, {0, -30}, {1200, 110}, "DEBUG MENU", 84);
    engine::Text* levelName = Line(box, "LevelName", Top, {0, -150}, {1200, 90}, "", 56);
    engine::Text* timeScaleText =
        Line(box, "TimeScaleText", Top, {0, -260}, {1200, 90},
             "Current Time Scale : " + DebugFormat::Fixed(engine::Time::baseTimeScale(), 1), 56);
    engine::Slider* slider = TimeScaleSlider(box, {0, -380}, options.maxTimeScale);
    engine::Button* resetTime = UiBuilder::Button(box, "ResetTimeScale", Top, {0, -480}, {760, 120},
                                                  ButtonColor, "Reset Time Scale", 52);
    engine::Button* gizmos =
        UiBuilder::Button(box, "Gizmos", Top, {0, -640}, {760, 170}, ButtonColor,
                          std::string(DebugManager::GizmosPrefix) + "OFF", 56);
    engine::Text* gizmosText = gizmos->GetComponentInChildren<engine::Text>();
    engine::Button* resetData = UiBuilder::Button(box, "ResetSavedData", Top, {0, -850}, {760, 120},
                                                  DangerColor, "Reset Saved Data", 52);
    engine::Text* lastAction =
        Line(box, "LastAction", Top, {0, -1010}, {1200, 170}, DebugManager::LastActionPrefix, 48);
    engine::Button* close = UiBuilder::Button(box, "Close", {0.5f, 0.0f}, {0, 40}, {520, 120},
                                              {0.35f, 0.35f, 0.4f, 1}, "Close", 56);
    panel->SetActive(false);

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
    if (options.onDataReset) manager->onDataReset.AddListener(options.onDataReset);

    auto* toggle = root->AddComponent<DebugMenuToggle>([&](DebugMenuToggle& t) {
        t.manager = manager;
        t.key = options.toggleKey;
        t.levelName = options.levelName;
        t.levelChanged = options.levelChanged;
    });
    toggle->RefreshLevelName();

    UiBuilder::Button(*root, "DebugButton", {1, 0}, {-20, 20}, {150, 150}, {0.1f, 0.1f, 0.1f, 0.7f},
                      "DEBUG", 34)
        ->onClick.AddListener(toggle, &DebugMenuToggle::Toggle);
    resetTime->onClick.AddListener(manager, &DebugManager::ResetTimeScale);
    gizmos->onClick.AddListener(manager, &DebugManager::ToggleGizmosVisibility);
    resetData->onClick.AddListener(manager, &DebugManager::ResetSavedData);
    close->onClick.AddListener(manager, &DebugManager::CloseDebugMenu);

    if (options.fpsCounter) {
        engine::Text* stats = Line(*root, "FPSCounter", {0, 0}, {20, 20}, {420, 130}, "", 44,
                                   engine::TextAnchor::LowerLeft);
        stats->gameObject().AddComponent<FPSCounter>([&](FPSCounter& c) { c.fpsText = stats; });
    }
    return manager;
}
