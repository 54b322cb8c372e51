/*
 * Opens an SDL window with its OpenGL context and turns SDL's queued events into engine::Input
 * calls. Window::Create leads to SdlWindow::Open, which loads the SDL library first because the
 * later SDL calls go through Sdl(), and hands out a window only once the context is current. After
 * that PumpEvents drains the queue and SwapBuffers presents the drawn picture. Positions reach
 * Input in drawable pixels with a bottom-left origin, the same units that UpdateScreenSize
 * reports. The destructor releases what Open acquired.
 */
#include "engine/platform/sdl/SdlWindow.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/platform/sdl/SdlLibrary.h"

#include "engine/platform/Input.h"
#include "engine/runtime/Log.h"

namespace engine {

// WebWindow.cpp defines this same function, so a build can link only one of the two backends.
std::unique_ptr<Window> Window::Create(const WindowDef& def) {
    return SdlWindow::Open(def);
}

// Each early return has to undo by hand what was started before it, since no SdlWindow exists yet
// whose destructor could do so. A new step that can fail needs the same unwinding.
std::unique_ptr<SdlWindow> SdlWindow::Open(const WindowDef& def) {
    std::string missing;
    if (!SdlLibrary::Open(missing)) {
        Log::Error("Window: " + missing);
        return nullptr;
    }
    // Asked for explicitly, so it also wins over an SDL_VIDEODRIVER in the
    // environment.
    if (def.offscreen)
        Sdl().SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    else
        Sdl().SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    // The driver hint above must be settled before this call, because SDL picks its video driver
    // while the video subsystem starts.
    if (Sdl().SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(fmt::format("Window: SDL video does not start: {}", Sdl().SDL_GetError()));
        return nullptr;
    }
    // When no display answers SDL falls back to a driver that shows nothing;
    // a window nobody can see is an error, not a silent offscreen run.
    const std::string_view driver =
        Sdl().SDL_GetCurrentVideoDriver() ? Sdl().SDL_GetCurrentVideoDriver() : "";
    if (!def.offscreen && (driver == "offscreen" || driver == "dummy")) {
        const char* display = std::getenv("DISPLAY");
        Log::Error(
            fmt::format("Window: no display to show a window on (DISPLAY={}; SDL fell back "
                        "to its {} video driver)",
                        display ? display : "", driver));
        Sdl().SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    // Controllers only add rumble; a failure there is not fatal.
    if (Sdl().SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        Log::Info(fmt::format("Window: no game controller support: {}", Sdl().SDL_GetError()));

    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    Sdl().SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    Sdl().SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    Sdl().SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    Sdl().SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Sdl().SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

    Uint32 flags = SDL_WINDOW_OPENGL;
    if (def.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (def.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    // A width or height of zero or less becomes 1, so a 0x600 request opens as 1x600.
    const int w = std::max(1, def.width);
    const int h = std::max(1, def.height);
    SDL_Window* sdl = Sdl().SDL_CreateWindow(def.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                             SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!sdl) {
        Log::Error(
            fmt::format("Window: cannot open a {}x{} window: {}", w, h, Sdl().SDL_GetError()));
        Sdl().SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
        return nullptr;
    }
    SDL_GLContext ctx = Sdl().SDL_GL_CreateContext(sdl);
    if (!ctx) {
        Log::Error(fmt::format("Window: no OpenGL 3.3 core context: {}", Sdl().SDL_GetError()));
        Sdl().SDL_DestroyWindow(sdl);
        Sdl().SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
        return nullptr;
    }
    Sdl().SDL_GL_MakeCurrent(sdl, ctx);
    // Offscreen has no display to sync to; keep its timing honest.
    Sdl().SDL_GL_SetSwapInterval(def.vsync && !def.offscreen ? 1 : 0);

    // The constructor is private, which rules out std::make_unique. Once window_ and context_ are
    // stored, the destructor owns them and no manual cleanup is needed.
    std::unique_ptr<SdlWindow> win(new SdlWindow());
    win->window_ = sdl;
    win->context_ = ctx;
    win->offscreen_ = def.offscreen;
    float ddpi = 0.0f;
    if (Sdl().SDL_GetDisplayDPI(Sdl().SDL_GetWindowDisplayIndex(sdl), &ddpi, nullptr, nullptr) ==
            0 &&
        ddpi > 0.0f)
        win->dpi_ = ddpi;
    // When the display gives no usable density, dpi_ keeps its initial value and Input is still
    // told that one.
    Input::SetScreenDpi(win->dpi_);
    win->UpdateScreenSize();
    return win;
}

// The context goes before the window it was made for, and the subsystems stop last because both
// calls above still need video running.
SdlWindow::~SdlWindow() {
    if (context_) Sdl().SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) Sdl().SDL_DestroyWindow(window_);
    Sdl().SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
}

// Falls back to the window size when the drawable size is not positive. On a high-density display
// the two differ, so rendering and Input use this one. The floor of 1 holds even if both queries
// give zero.
glm::ivec2 SdlWindow::pixelSize() const {
    int w = 0, h = 0;
    Sdl().SDL_GL_GetDrawableSize(window_, &w, &h);
    if (w <= 0 || h <= 0) Sdl().SDL_GetWindowSize(window_, &w, &h);
    return {std::max(1, w), std::max(1, h)};
}

glm::ivec2 SdlWindow::size() const {
    int w = 0, h = 0;
    Sdl().SDL_GetWindowSize(window_, &w, &h);
    return {std::max(1, w), std::max(1, h)};
}

void SdlWindow::UpdateScreenSize() {
    Input::SetScreenSize(pixelSize());
}

// Sizes are read once before the queue is drained, so all events of one call are mapped with the
// same scale. The division is sound because size() never returns less than 1.
bool SdlWindow::PumpEvents() {
    const glm::ivec2 px = pixelSize();
    const glm::ivec2 ws = size();
    const glm::vec2 scale(static_cast<float>(px.x) / static_cast<float>(ws.x),
                          static_cast<float>(px.y) / static_cast<float>(ws.y));
    // Window coordinates (top-left origin) to pixels with a bottom-left origin.
    auto toPixels = [&](float x, float y) {
        // With an 800x600 window and a 1600x1200 drawable the scale is 2, so a click at (100, 50)
        // becomes (200, 1200 - 100) = (200, 1100).
        return glm::vec2(x * scale.x, static_cast<float>(px.y) - y * scale.y);
    };
    SDL_Event e;
    while (Sdl().SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                quit_ = true;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    e.window.event == SDL_WINDOWEVENT_RESIZED)
                    UpdateScreenSize();
                else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                         e.window.event == SDL_WINDOWEVENT_MINIMIZED ||
                         e.window.event == SDL_WINDOWEVENT_HIDDEN)
                    Input::PushFocusChange(false);
                else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                         e.window.event == SDL_WINDOWEVENT_RESTORED)
                    Input::PushFocusChange(true);
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                Input::PushFocusChange(false);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                Input::PushFocusChange(true);
                break;
            case SDL_MOUSEBUTTONDOWN:
                // Touches also arrive as synthetic mouse events; the finger
                // path below handles them.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                    break;
                mouseDown_ = true;
                Input::PushPointerDown(
                    toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
                    !mouseDown_)
                    break;
                // A release counts only after a press that was forwarded, so Input gets no
                // pointer-up without its pointer-down.
                mouseDown_ = false;
                Input::PushPointerUp(
                    toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                // Moves are forwarded whether or not the button is held.
                Input::PushPointerMove(
                    toPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
                break;
            case SDL_KEYDOWN:
                // Holding a key down reports it once; the system's auto-repeat is dropped.
                if (e.key.repeat) break;
                // A phone's back action is the game's Escape.
                Input::PushKeyDown(e.key.keysym.sym == SDLK_AC_BACK
                                       ? Input::kKeyEscape
                                       : static_cast<int>(e.key.keysym.sym));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: {
                // Finger positions are normalised to the window.
                const glm::vec2 p(e.tfinger.x * static_cast<float>(px.x),
                                  (1.0f - e.tfinger.y) * static_cast<float>(px.y));
                const long long id = static_cast<long long>(e.tfinger.fingerId);
                // The first finger to land while none is primary takes pointer 0, the number used
                // for the mouse's default pointer too.
                if (e.type == SDL_FINGERDOWN && primaryFinger_ < 0) primaryFinger_ = id;
                // Other fingers get 1 plus the low 30 bits of their id: id 5 becomes pointer 6.
                // The mask keeps the result positive and within int, and the added 1 keeps it off
                // pointer 0.
                const int pointer =
                    id == primaryFinger_ ? 0 : 1 + static_cast<int>(id & 0x3fffffff);
                if (e.type == SDL_FINGERDOWN)
                    Input::PushPointerDown(p, pointer);
                else if (e.type == SDL_FINGERUP)
                    Input::PushPointerUp(p, pointer);
                else
                    Input::PushPointerMove(p, pointer);
                // Cleared only after the release was sent as pointer 0. The next finger to land
                // becomes primary, while fingers still down keep their own numbers.
                if (e.type == SDL_FINGERUP && id == primaryFinger_) primaryFinger_ = -1;
                break;
            }
            default:
                break;
        }
    }
    // Nothing here resets quit_, so once a quit was seen each later call returns false as well.
    return !quit_;
}

void SdlWindow::SwapBuffers() {
    Sdl().SDL_GL_SwapWindow(window_);
}

}  // namespace engine
