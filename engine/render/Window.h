#pragma once
// The SDL2 window with its OpenGL 3.3 core context (through libepoxy), the
// event pump that feeds engine::Input, and the frame loop. Offscreen mode
// uses SDL's "offscreen" video driver (EGL on Mesa, no display needed) for
// screenshots, tests and benchmarks. Headless runs create no Window.
//
//   auto window = Window::Create({});             // 768 x 1024, resizable
//   if (!window) return 1;                        // reason logged
//   scene.AddSystem<RenderSystem>(scene);
//   window->Run(scene);                           // until the window closes
//
// One Window per process. Input's screen size is kept at the drawable size
// in pixels; pointer positions are converted to pixels, bottom-left origin.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <glm/vec2.hpp>

struct SDL_Window;
union SDL_Event;

namespace engine {

class Scene;

struct WindowDef {
    std::string title = "paintduel";
    int width = 768;  // window size in screen coordinates
    int height = 1024;
    bool resizable = true;
    bool highDpi = true;
    bool vsync = true;
    // Use SDL's offscreen driver (no visible window, no display needed).
    bool offscreen = false;
};

class Window {
public:
    // Opens the window and its GL context and makes it current; nullptr
    // (with a logged error naming the SDL failure) when that fails.
    static std::unique_ptr<Window> Create(const WindowDef& def);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Handles pending SDL events: pointer events go to Input (mouse left
    // button and the first touch as pointer 0), resizes update the screen
    // size, a quit request is remembered. Returns false once quit was asked.
    bool PumpEvents();
    // Called with every SDL event before the window handles it (the debug
    // GUI's backend hooks in here).
    void SetEventHook(std::function<void(const SDL_Event&)> hook) { eventHook_ = std::move(hook); }
    void SwapBuffers();

    // Drawable size in pixels, window size in screen coordinates, and dots
    // per inch (96 when unknown).
    glm::ivec2 pixelSize() const;
    glm::ivec2 size() const;
    float dpi() const { return dpi_; }
    bool quitRequested() const { return quit_; }
    bool offscreen() const { return offscreen_; }
    SDL_Window* sdlWindow() const { return window_; }
    void* glContext() const { return context_; }

    // Runs frames until quit, `keepRunning` returns false (checked before
    // every frame), or `maxFrames` frames ran (-1: no limit): pump events,
    // Scene::Frame with the real elapsed time, swap, then sleep to pace the
    // loop to Time::targetFrameRate() (no pacing when it is -1). Returns the
    // number of frames run.
    int Run(Scene& scene, const std::function<bool()>& keepRunning = {}, int maxFrames = -1);

    // Reads the current framebuffer and writes it as a PNG (alpha forced to
    // 255); false (logged) on failure.
    bool SaveScreenshot(const std::filesystem::path& png) const;

private:
    Window() = default;
    void UpdateScreenSize();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    float dpi_ = 96.0f;
    bool quit_ = false;
    bool offscreen_ = false;
    bool mouseDown_ = false;
    long long primaryFinger_ = -1;
    std::function<void(const SDL_Event&)> eventHook_;
};

}  // namespace engine
