#include "utility/UiBuilder.h"

#include "engine/render/Texture.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "utility/LocalizedText.h"

using namespace engine;

GameObject* UiBuilder::Panel(GameObject& canvas, const std::string& name) {
    GameObject* go = CreateObject(name, &canvas.transform());
    go->AddComponent<RectTransform>()->Stretch();
    return go;
}

Image* UiBuilder::FullScreen(GameObject& parent, const std::string& name, const Color& color,
                             bool raycast) {
    GameObject* go = CreateObject(name, &parent.transform());
    go->AddComponent<RectTransform>()->Stretch();
    return go->AddComponent<engine::Image>([&](engine::Image& i) {
        i.SetColor(color);
        i.raycastTarget = raycast;
    });
}

Image* UiBuilder::Image(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 pos,
                        Vec2 size, const Color& color, bool raycast) {
    GameObject* go = CreateObject(name, &parent.transform());
    go->AddComponent<RectTransform>()->Place(anchor, pos, size);
    return go->AddComponent<engine::Image>([&](engine::Image& i) {
        i.SetColor(color);
        i.raycastTarget = raycast;
    });
}

Text* UiBuilder::Text(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
                      const std::string& text, float fontSize, const Color& color,
                      TextAnchor align) {
    GameObject* go = CreateObject(name, &parent.transform());
    go->AddComponent<RectTransform>()->Place(anchor, pos, size);
    return go->AddComponent<engine::Text>([&](engine::Text& t) {
        t.text = text;
        t.fontSize = fontSize;
        t.alignment = align;
        t.SetColor(color);
    });
}

Button* UiBuilder::Button(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 pos,
                          Vec2 size, const Color& color, const std::string& label,
                          float labelSize) {
    engine::Image* img = Image(parent, name, anchor, pos, size, color, true);
    img->sprite = Texture::White();
    Text(img->gameObject(), "Label", Vec2(0.5f), Vec2(0), size, label, labelSize, Colors::White);
    return img->gameObject().AddComponent<engine::Button>(
        [&](engine::Button& b) { b.targetGraphic = img; });
}

engine::Text* UiBuilder::Localize(engine::Text* label, const std::string& key) {
    if (label && !key.empty()) LocalizedText::Attach(*label, key);
    return label;
}

engine::Button* UiBuilder::Localize(engine::Button* button, const std::string& key) {
    if (button) Localize(button->GetComponentInChildren<engine::Text>(), key);
    return button;
}
