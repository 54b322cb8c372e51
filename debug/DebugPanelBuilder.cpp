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

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

const Color kPanelColor{0.08f, 0.09f, 0.12f, 0.92f};
const Color ButtonColor{0.22f, 0.42f, 0.75f, 1.0f};
const Color DangerColor{0.75f, 0.22f, 0.22f, 1.0f};
const Color TextColor{1.0f, 1.0f, 1.0f, 1.0f};
const Vec2 Top{0.5f, 1.0f};

GameObject* Node(const char* name, GameObject& parent, Vec2 anchor, Vec2 position, Vec2 size) {
    GameObject* go = parent.scene().CreateObject(name, &parent.transform());
    go->AddComponent<engine::RectTransform>()->Place(anchor, position, size);
    return go;
}

engine::Image* Box(const char* name, GameObject& parent, Vec2 anchor, Vec2 position, Vec2 size,
                   Color color) {
    return Node(name, parent, anchor, position, size)
        ->AddComponent<engine::Image>([&](engine::Image& i) { i.SetColor(color); });
}

// A label filling `parent`.
engine::Text* Label(GameObject& parent, const std::string& text, float fontSize,
                    engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter) {
    GameObject* go = parent.scene().CreateObject("Label", &parent.transform());
    go->AddComponent<engine::RectTransform>()->Stretch();
    return go->AddComponent<engine::Text>([&](engine::Text& t) {
        t.text = text;
        t.fontSize = fontSize;
        t.alignment = alignment;
        t.SetColor(TextColor);
    });
}

struct ButtonParts {
    engine::Button* button;
    engine::Text* label;
};

ButtonParts MakeButton(const char* name, GameObject& parent, Vec2 anchor, Vec2 position, Vec2 size,
                       Color color, const std::string& text, float fontSize) {
    engine::Image* image = Box(name, parent, anchor, position, size, color);
    auto* button = image->gameObject().AddComponent<engine::Button>();
    return {button, Label(image->gameObject(), text, fontSize)};
}

engine::Slider* MakeSlider(GameObject& parent, Vec2 position, float maxValue) {
    engine::Image* track =
        Box("TimeScaleSlider", parent, Top, position, {1000, 48}, {0.25f, 0.27f, 0.32f, 1});
    GameObject& trackObject = track->gameObject();
    engine::Image* fill = Box("Fill", trackObject, Vec2(0), Vec2(0), Vec2(0), {0.35f, 0.7f, 1, 1});
    fill->GetComponent<engine::RectTransform>()->Stretch();
    GameObject* area = Node("HandleArea", trackObject, Vec2(0.5f), Vec2(0), Vec2(0));
    area->GetComponent<engine::RectTransform>()->Stretch();
    engine::Image* handle = Box("Handle", *area, Vec2(0.5f), Vec2(0), {70, 110}, TextColor);
    handle->sprite = engine::Texture::Disc();
    return trackObject.AddComponent<engine::Slider>([&](engine::Slider& s) {
        s.fillRect = fill->GetComponent<engine::RectTransform>();
        s.handleRect = handle->GetComponent<engine::RectTransform>();
        s.SetMinValue(0.0f);
        s.SetMaxValue(maxValue > 0.0f ? maxValue : 3.0f);
        s.SetValueWithoutNotify(engine::Time::baseTimeScale());
    });
}

}  // namespace

DebugManager* BuildDebugPanel(GameObject& canvasRoot, const DebugPanelOptions& options) {
    GameObject* root = canvasRoot.scene().CreateObject("DebugMenu", &canvasRoot.transform());
    root->AddComponent<engine::RectTransform>()->Stretch();

    // The menu: a dimmed screen that keeps taps from the game, and the box.
    GameObject* panel = Node("DebugPanel", *root, Vec2(0.5f), Vec2(0), Vec2(0));
    panel->GetComponent<engine::RectTransform>()->Stretch();
    panel->AddComponent<engine::Image>([](engine::Image& i) { i.SetColor({0, 0, 0, 0.45f}); });
    GameObject& box =
        Box("Box", *panel, Vec2(0.5f), Vec2(0), {1300, 1560}, kPanelColor)->gameObject();

    Label(*Node("Title", box, Top, {0, -30}, {1200, 110}), "DEBUG MENU", 84);
    engine::Text* levelName = Label(*Node("LevelName", box, Top, {0, -150}, {1200, 90}), "", 56);
    engine::Text* timeScaleText =
        Label(*Node("TimeScaleText", box, Top, {0, -260}, {1200, 90}),
              "Current Time Scale : " + DebugFormat::Fixed(engine::Time::baseTimeScale(), 1), 56);
    engine::Slider* slider = MakeSlider(box, {0, -380}, options.maxTimeScale);
    ButtonParts resetTime = MakeButton("ResetTimeScale", box, Top, {0, -480}, {760, 120},
                                       ButtonColor, "Reset Time Scale", 52);
    ButtonParts gizmos = MakeButton("Gizmos", box, Top, {0, -640}, {760, 170}, ButtonColor,
                                    std::string(DebugManager::GizmosPrefix) + "OFF", 56);
    ButtonParts resetData = MakeButton("ResetSavedData", box, Top, {0, -850}, {760, 120},
                                       DangerColor, "Reset Saved Data", 52);
    engine::Text* lastAction = Label(*Node("LastAction", box, Top, {0, -1010}, {1200, 170}),
                                     DebugManager::LastActionPrefix, 48);
    ButtonParts close = MakeButton("Close", box, {0.5f, 0.0f}, {0, 40}, {520, 120},
                                   {0.35f, 0.35f, 0.4f, 1}, "Close", 56);
    panel->SetActive(false);

    auto* manager = root->AddComponent<DebugManager>([&](DebugManager& m) {
        m.debugPanel = panel;
        m.lastActionText = lastAction;
        m.gizmosText = gizmos.label;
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

    MakeButton("DebugButton", *root, {1, 0}, {-20, 20}, {150, 150}, {0.1f, 0.1f, 0.1f, 0.7f},
               "DEBUG", 34)
        .button->onClick.AddListener(toggle, &DebugMenuToggle::Toggle);
    resetTime.button->onClick.AddListener(manager, &DebugManager::ResetTimeScale);
    gizmos.button->onClick.AddListener(manager, &DebugManager::ToggleGizmosVisibility);
    resetData.button->onClick.AddListener(manager, &DebugManager::ResetSavedData);
    close.button->onClick.AddListener(manager, &DebugManager::CloseDebugMenu);

    if (options.fpsCounter) {
        GameObject* fps = Node("FPSCounter", *root, {0, 0}, {20, 20}, {420, 130});
        engine::Text* stats = Label(*fps, "", 44, engine::TextAnchor::LowerLeft);
        fps->AddComponent<FPSCounter>([&](FPSCounter& c) { c.fpsText = stats; });
    }
    return manager;
}
