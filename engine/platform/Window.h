#pragma once
// The window with its OpenGL 3.3 core (or ES 3.0) context, the event pump
// that feeds engine::Input, and the frame loop. This is the interface the
// rest of the engine and the game see; the platform backend compiled in
// (engine/platform/<backend>/) implements it and Create. Offscreen mode
// needs no display (screenshots, tests and benchmarks). Headless runs create
// no Window.
//
//   auto window = Window::Create({});             // 768 x 1024, resizable
//   if (!window) return 1;                        // reason logged
//   scene.AddSystem<RenderSystem>(scene);
//   window->Run(scene);                           // until the window closes
//
// One Window per process. Input's screen size is kept at the drawable size
// in pixels; pointer positions are converted to pixels, bottom-left origin.

#include <functional>
#include <memory>
#include <string>

#include <glm/vec2.hpp>

namespace engine {

class Scene;

struct WindowDef {
    std::string title = "paintduel";
    int width = 768;  // window size in screen coordinates
    int height = 1024;
    bool resizable = true;
    bool highDpi = true;
    bool vsync = true;
    // No visible window and no display needed (the backend's offscreen
    // driver).
    bool offscreen = false;
};

class Window {
public:
    // Opens the backend's window and its GL context and makes it current;
    // nullptr (with a logged error naming the backend's failure) when that
    // fails.
    static std::unique_ptr<Window> Create(const WindowDef& def);
    virtual ~Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Handles pending events: pointer events go to Input (mouse left button
    // and the first touch as pointer 0), resizes update the screen size, a
    // quit request is remembered. Returns false once quit was asked.
    virtual bool PumpEvents() = 0;
    virtual void SwapBuffers() = 0;

    // Drawable size in pixels and window size in screen coordinates, each at
    // least 1 x 1.
    virtual glm::ivec2 pixelSize() const = 0;
    virtual glm::ivec2 size() const = 0;
    // Dots per inch (96 when unknown).
    float dpi() const { return dpi_; }
    bool quitRequested() const { return quit_; }
    bool offscreen() const { return offscreen_; }

    // Runs frames until quit, `keepRunning` returns false (checked before
    // every frame), or `maxFrames` frames ran (-1: no limit): pump events,
    // Scene::Frame with the real elapsed time, swap, then sleep to pace the
    // loop to Time::targetFrameRate() (no pacing when it is -1). Returns the
    // number of frames run.
    int Run(Scene& scene, const std::function<bool()>& keepRunning = {}, int maxFrames = -1);

protected:
    Window() = default;

    float dpi_ = 96.0f;
    bool quit_ = false;
    bool offscreen_ = false;
};

}  // namespace engine
