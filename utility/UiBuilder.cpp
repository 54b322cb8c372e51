/*
 * Builds interface objects in code, as children in the parent's scene. Panel and Node create an
 * object with its RectTransform, and the other functions put an image or text on it. Buttons and
 * sliders are assembled from those same pieces. Overloads taking a UiRect unpack it into anchor,
 * position and size, while those taking a UiLabel treat its text as a string key and bind it
 * through Localize.
 */
#include "utility/UiBuilder.h"

#include "engine/render/Texture.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "utility/LocalizedText.h"

using namespace engine;

// Takes no placement of its own, unlike Node; FullScreen and the slider's handle area are built on
// it.
GameObject* UiBuilder::Panel(GameObject& parent, const std::string& name) {
    GameObject* go = parent.scene().CreateObject(name, &parent.transform());
    go->AddComponent<RectTransform>()->Stretch();
    return go;
}

GameObject* UiBuilder::Node(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 pos,
                            Vec2 size) {
    GameObject* go = parent.scene().CreateObject(name, &parent.transform());
    go->AddComponent<RectTransform>()->Place(anchor, pos, size);
    return go;
}

namespace {

engine::Image* AddImage(GameObject& go, const Color& color, bool raycast) {
    return go.AddComponent<engine::Image>([&](engine::Image& i) {
        i.SetColor(color);
        i.raycastTarget = raycast;
    });
}

}  // namespace

engine::Image* UiBuilder::FullScreen(GameObject& parent, const std::string& name,
                                     const Color& color, bool raycast) {
    return AddImage(*Panel(parent, name), color, raycast);
}

// The return type is written engine::Image because, inside UiBuilder, plain Image means these
// functions; Text, Button and Slider are qualified for the same reason.
engine::Image* UiBuilder::Image(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 pos,
                                Vec2 size, const Color& color, bool raycast) {
    return AddImage(*Node(parent, name, anchor, pos, size), color, raycast);
}

engine::Image* UiBuilder::Image(GameObject& parent, const std::string& name, const ::UiRect& rect,
                                const Color& color, bool raycast) {
    return Image(parent, name, rect.anchor, rect.position, rect.size, color, raycast);
}

engine::Text* UiBuilder::Text(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 pos,
                              Vec2 size, const std::string& text, float fontSize,
                              const Color& color, TextAnchor align) {
    return Node(parent, name, anchor, pos, size)->AddComponent<engine::Text>([&](engine::Text& t) {
        t.text = text;
        t.fontSize = fontSize;
        t.alignment = align;
        t.SetColor(color);
    });
}

engine::Text* UiBuilder::Label(GameObject& parent, const std::string& name, const UiLabel& label,
                               const Color& color, TextAnchor align) {
    // The text starts empty and Localize fills it in from the key. An empty key attaches nothing
    // and leaves the label blank.
    return Localize(Text(parent, name, label.anchor, label.position, label.size, "", label.fontSize,
                         color, align),
                    label.text);
}

// `label` is shown as given, not looked up as a key; pass the result to Localize to have it follow
// the language.
engine::Button* UiBuilder::Button(GameObject& parent, const std::string& name, Vec2 anchor,
                                  Vec2 pos, Vec2 size, const Color& color, const std::string& label,
                                  float labelSize) {
    engine::Image* img = Image(parent, name, anchor, pos, size, color, true);
    img->sprite = Texture::White();
    // Centred on the button with the button's own size, so the text has the whole face to align
    // in.
    Text(img->gameObject(), "Label", Vec2(0.5f), Vec2(0), size, label, labelSize, Colors::White);
    return ButtonOn(*img);
}

engine::Button* UiBuilder::Button(GameObject& parent, const std::string& name, const ::UiRect& rect,
                                  const Color& color, const UiLabel& label,
                                  const std::string& labelName) {
    engine::Image* img = Image(parent, name, rect, color, true);
    img->sprite = Texture::White();
    // Here the label has its own rectangle inside the button, and its text is a key.
    Label(img->gameObject(), labelName, label, Colors::White);
    return ButtonOn(*img);
}

engine::Button* UiBuilder::ButtonOn(engine::Image& image) {
    // Set here because the image may have been made with raycast off, and the button needs pointer
    // hits on it.
    image.raycastTarget = true;
    return image.gameObject().AddComponent<engine::Button>(
        [&](engine::Button& b) { b.targetGraphic = &image; });
}

// The track carries the Slider and has two children: Fill, and HandleArea with the Handle inside.
engine::Slider* UiBuilder::Slider(GameObject& parent, const std::string& name, Vec2 anchor,
                                  Vec2 pos, Vec2 size, const Color& track, const Color& fill,
                                  const Color& handle, Vec2 handleSize) {
    engine::Image* trackImage = Image(parent, name, anchor, pos, size, track, true);
    GameObject& trackObject = trackImage->gameObject();
    // Fill and handle are no raycast targets, so pointer hits land on the track, the object that
    // has the Slider.
    engine::Image* fillImage = FullScreen(trackObject, "Fill", fill, false);
    // A stretched parent for the handle, so the handle is placed relative to an area that follows
    // the track's size.
    GameObject* area = Panel(trackObject, "HandleArea");
    engine::Image* handleImage =
        Image(*area, "Handle", Vec2(0.5f), Vec2(0), handleSize, handle, false);
    handleImage->sprite = Texture::Disc();
    // Added last, since it refers to the rectangles of the fill and handle made above.
    return trackObject.AddComponent<engine::Slider>([&](engine::Slider& s) {
        s.fillRect = fillImage->GetComponent<RectTransform>();
        s.handleRect = handleImage->GetComponent<RectTransform>();
    });
}

// A null label or an empty key changes nothing, and the label comes back either way, so calls can
// be nested as in Label.
engine::Text* UiBuilder::Localize(engine::Text* label, const std::string& key) {
    if (label && !key.empty()) LocalizedText::Attach(*label, key);
    return label;
}

engine::Button* UiBuilder::Localize(engine::Button* button, const std::string& key) {
    // Binds the text found among the button and its children; if there is none, the null result is
    // ignored by the overload above.
    if (button) Localize(button->GetComponentInChildren<engine::Text>(), key);
    return button;
}
