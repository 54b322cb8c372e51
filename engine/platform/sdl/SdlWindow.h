#pragma once
// The SDL2 backend's Window: an SDL window with an OpenGL 3.3 core context
// (through libepoxy for the callers), SDL's event queue translated into
// engine::Input, and SDL's "offscreen" video driver (EGL on Mesa) for
// offscreen windows. Only engine/platform/sdl/ sees SDL.

#include "engine/platform/Window.h"

struct SDL_Window;

namespace engine {

class SdlWindow final : public Window {
public:
    // Starts SDL's video, event and (when it can) game controller
    // subsystems and opens the window; nullptr with a logged error naming
    // SDL's reason when it fails.
    static std::unique_ptr<SdlWindow> Open(const WindowDef& def);
    ~SdlWindow() override;

    bool PumpEvents() override;
    void SwapBuffers() override;
    glm::ivec2 pixelSize() const override;
    glm::ivec2 size() const override;

private:
    SdlWindow() = default;
    void UpdateScreenSize();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool mouseDown_ = false;
    long long primaryFinger_ = -1;
};

}  // namespace engine
