#pragma once
// The browser backend's Window: the page's canvas ("#canvas") with a WebGL2
// context, fed by the html5 event callbacks of emscripten. The canvas is
// kept at its CSS size times the device pixel ratio, the longer side capped
// at kMaxPixels, multisampled unless WebGL is drawn in software. Touches (the first finger is
// pointer 0, as on the desktop), the mouse and keys go to engine::Input as they arrive; a page that
// is hidden pauses the frame loop (see WebFrameLoop.h). Only engine/platform/web/ sees emscripten.

#include "engine/platform/Window.h"

namespace engine {

class WebWindow final : public Window {
public:
    static constexpr int kMaxPixels = 2048;

    static std::unique_ptr<WebWindow> Open(const WindowDef& def);
    ~WebWindow() override;

    // Input arrives through callbacks; this only reports a quit (never on
    // a page). The browser presents the frame when the callback returns.
    bool PumpEvents() override { return !quit_; }
    void SwapBuffers() override {}
    glm::ivec2 pixelSize() const override { return pixels_; }
    glm::ivec2 size() const override { return css_; }

    // Sets the canvas to the page's size; true when it changed. Not while
    // held for a playback.
    bool Fit();
    // For playing recorded input back: the canvas keeps `pixels` (the page
    // scales it to fit), the screen reads as that size at 96 dpi, as the
    // headless runner has it, and the person's touches, mouse and keys no
    // longer reach engine::Input.
    void HoldForPlayback(glm::ivec2 pixels);
    bool heldForPlayback() const { return playback_; }
    glm::vec2 ToPixels(double cssX, double cssY) const;

    // The browser draws WebGL in software; the canvas has no multisampling.
    bool softwareGl() const { return softwareGl_; }

    long primaryTouch = -1;
    bool mouseDown = false;

private:
    WebWindow() = default;

    int context_ = 0;
    bool softwareGl_ = false;
    bool playback_ = false;
    glm::ivec2 pixels_{1, 1};
    glm::ivec2 css_{1, 1};
};

}  // namespace engine
