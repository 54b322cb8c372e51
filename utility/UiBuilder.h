#pragma once
// Builders for the canvas widgets the game's panels are made of. Positions
// and sizes are in canvas reference units; an anchor is a fraction of the
// parent's rect (0.5, 0.5 is its centre).
//
// Form: static functions of UiBuilder. Each adds a child object with its
// rect and returns the widget (never null).

#include <string>

#include "engine/render/Color.h"
#include "engine/runtime/Math.h"
#include "engine/ui/Text.h"

namespace engine {
class Button;
class GameObject;
class Image;
}  // namespace engine

class UiBuilder {
public:
    UiBuilder() = delete;

    // An empty panel stretched over its parent.
    static engine::GameObject* Panel(engine::GameObject& canvas, const std::string& name);
    // A plain image stretched over its parent; `raycast` makes it catch the
    // pointer.
    static engine::Image* FullScreen(engine::GameObject& parent, const std::string& name,
                                     const engine::Color& color, bool raycast);
    static engine::Image* Image(engine::GameObject& parent, const std::string& name,
                                engine::Vec2 anchor, engine::Vec2 pos, engine::Vec2 size,
                                const engine::Color& color, bool raycast);
    static engine::Text* Text(engine::GameObject& parent, const std::string& name,
                              engine::Vec2 anchor, engine::Vec2 pos, engine::Vec2 size,
                              const std::string& text, float fontSize, const engine::Color& color,
                              engine::TextAnchor align = engine::TextAnchor::MiddleCenter);
    // A white-sprite button tinted `color` with a centred white label of
    // `labelSize` points.
    static engine::Button* Button(engine::GameObject& parent, const std::string& name,
                                  engine::Vec2 anchor, engine::Vec2 pos, engine::Vec2 size,
                                  const engine::Color& color, const std::string& label,
                                  float labelSize = 96.0f);

    // Keeps `label` (or the button's label) showing the text of `key` in the
    // loaded language (LocalizedText); returns its argument.
    static engine::Text* Localize(engine::Text* label, const std::string& key);
    static engine::Button* Localize(engine::Button* button, const std::string& key);
};
