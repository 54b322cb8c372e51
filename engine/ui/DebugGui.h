#pragma once
// Immediate-mode debug windows on Dear ImGui, run by the UiSystem: the frame
// begins in the Input phase, registered draw callbacks run in the Render
// phase after the scene and the canvases (one pass per frame), and the result
// is drawn on top of everything when a GL context is current. Headless, the
// passes still run (buttons, layout and the pointer rules work; nothing is
// drawn).
//
// Input: ImGui is fed from engine::Input (pixels, converted to its top-left
// origin), so injected and real pointers behave the same; the widgets here
// need no keyboard, so ImGui's SDL backend is not involved. A press that
// starts over a debug window belongs to the debug GUI until it is released:
// for that gesture (and while the pointer merely hovers a debug window) the
// game's pointer state reads as idle and no UI pointer event is routed.
//
//   int h = DebugGui::AddDrawCallback([&] {
//       if (DebugGui::TexturedButton("toggle", DebugGui::BlackTexture(), {w - 63, 0, 63, 63})) open
//       = !open; DebugGui::BeginHorizontal(); DebugGui::Label("fps", style, 144, 72);
//       DebugGui::EndHorizontal();
//   });

#include <functional>
#include <memory>
#include <string_view>

#include "engine/render/Color.h"
#include "engine/render/Texture.h"

namespace engine {

// A rectangle in pixels with the origin at the top-left of the screen.
struct DebugRect {
    float x = 0, y = 0, width = 0, height = 0;
};

// Offsets of a cell's sides in pixels.
struct DebugRectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
};

// Look of a debug label cell. margin: space around the cell; padding: space
// between its edges and the text; overflow: how far the text may run past
// the cell before it is clipped; border: the cell's frame lines.
struct DebugLabelStyle {
    int fontSize = 24;
    DebugRectOffset border;
    DebugRectOffset padding;
    DebugRectOffset margin;
    DebugRectOffset overflow;
    Color textColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color borderColor{1.0f, 1.0f, 1.0f, 1.0f};
};

class DebugGui {
public:
    using DrawCallback = std::function<void()>;

    // Registers a callback for every pass, run in order of registration;
    // returns its handle (never 0).
    static int AddDrawCallback(DrawCallback draw);
    // Unregisters; unknown handles are ignored. Safe inside a callback.
    static void RemoveDrawCallback(int handle);

    // Inside a callback only (asserts otherwise).
    // A button showing `texture` stretched over `rect`; true in the pass in
    // which it was clicked (pressed and released over it).
    static bool TexturedButton(std::string_view id, const std::shared_ptr<Texture>& texture,
                               const DebugRect& rect);
    // Labels between these two sit side by side; outside a group each label
    // starts a new row. Rows stack downwards from the top-left corner.
    static void BeginHorizontal();
    static void EndHorizontal();
    // A cell of `width` x `height` pixels showing `text`.
    static void Label(std::string_view text, const DebugLabelStyle& style, float width,
                      float height);

    // True when the pointer belongs to the debug GUI this frame (see above).
    static bool WantsPointer();
    // The engine's plain black texture (opaque, 1 x 1).
    static std::shared_ptr<Texture> BlackTexture();

    // Frame steps, called by the UiSystem.
    static void BeginFrame();
    // Runs the callbacks and finishes the frame; draws when `draw` is true
    // (a GL context is current).
    static void EndFrame(bool draw);
    // Shares the ImGui context between the scenes alive at once.
    static void Acquire();
    static void Release();
    // Maps textures to GL texture names for drawing (set by the UiSystem's
    // renderer; without one, textures are never drawn).
    static void SetTextureResolver(
        std::function<unsigned(const std::shared_ptr<Texture>&)> resolver);
};

}  // namespace engine
