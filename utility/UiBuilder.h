#pragma once
// Builders for the canvas widgets the game's panels are made of; every panel
// (the overlay's, pause, settings, the debug menu) is built through these.
// Positions and sizes are in canvas reference units; an anchor is a fraction
// of the parent's rect (0.5, 0.5 is its centre). The overloads that take a
// UiRect or UiLabel build the widget where arena.json places it.
//
// Form: static functions of UiBuilder. Each adds a child object with its
// rect to `parent`'s scene and returns the widget (never null).

#include <string>

#include "engine/render/Color.h"
#include "engine/runtime/Math.h"
#include "engine/ui/Text.h"
#include "utility/UiLayout.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Slider;
}  // namespace engine

class UiBuilder {
public:
    UiBuilder() = delete;

    // An empty object stretched over its parent (a panel, a slider's handle
    // area).
    static engine::GameObject* Panel(engine::GameObject& parent, const std::string& name);
    // An empty object with a fixed rect.
    static engine::GameObject* Node(engine::GameObject& parent, const std::string& name,
                                    engine::Vec2 anchor, engine::Vec2 pos, engine::Vec2 size);
    // A plain image stretched over its parent; `raycast` makes it catch the
    // pointer.
    static engine::Image* FullScreen(engine::GameObject& parent, const std::string& name,
                                     const engine::Color& color, bool raycast);
    static engine::Image* Image(engine::GameObject& parent, const std::string& name,
                                engine::Vec2 anchor, engine::Vec2 pos, engine::Vec2 size,
                                const engine::Color& color, bool raycast);
    static engine::Image* Image(engine::GameObject& parent, const std::string& name,
                                const UiRect& rect, const engine::Color& color,
                                bool raycast = false);
    static engine::Text* Text(engine::GameObject& parent, const std::string& name,
                              engine::Vec2 anchor, engine::Vec2 pos, engine::Vec2 size,
                              const std::string& text, float fontSize, const engine::Color& color,
                              engine::TextAnchor align = engine::TextAnchor::MiddleCenter);
    // A label showing the text of `label.text` (a key of the strings) in the
    // loaded language; with an empty key it stays empty until its owner
    // writes it.
    static engine::Text* Label(engine::GameObject& parent, const std::string& name,
                               const UiLabel& label, const engine::Color& color,
                               engine::TextAnchor align = engine::TextAnchor::MiddleCenter);
    // A white-sprite button tinted `color` with a centred white label of
    // `labelSize` points.
    static engine::Button* Button(engine::GameObject& parent, const std::string& name,
                                  engine::Vec2 anchor, engine::Vec2 pos, engine::Vec2 size,
                                  const engine::Color& color, const std::string& label,
                                  float labelSize = 96.0f);
    // The same at `rect`, its white label (an object named `labelName`)
    // placed inside it by `label` and showing the text of its key.
    static engine::Button* Button(engine::GameObject& parent, const std::string& name,
                                  const UiRect& rect, const engine::Color& color,
                                  const UiLabel& label, const std::string& labelName = "Label");
    // Makes `image` a button: it catches the pointer and is the tinted
    // graphic. Returns the button.
    static engine::Button* ButtonOn(engine::Image& image);
    // A horizontal slider: the track (which catches the pointer and carries
    // the Slider), a fill stretched to the value and a disc handle of
    // `handleSize` on it. The range is 0 to 1 until the caller sets it.
    static engine::Slider* Slider(engine::GameObject& parent, const std::string& name,
                                  engine::Vec2 anchor, engine::Vec2 pos, engine::Vec2 size,
                                  const engine::Color& track, const engine::Color& fill,
                                  const engine::Color& handle, engine::Vec2 handleSize);

    // Keeps `label` (or the button's label) showing the text of `key` in the
    // loaded language (LocalizedText); returns its argument.
    static engine::Text* Localize(engine::Text* label, const std::string& key);
    static engine::Button* Localize(engine::Button* button, const std::string& key);
};
