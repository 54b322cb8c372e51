#pragma once
// SDL opened on first use instead of linked: a run that shows nothing
// (headless, the balance simulator) never loads it, nor the fifty libraries
// it pulls in (X11, Wayland, PulseAudio, ...), which the dynamic loader
// would otherwise map and relocate at every start. Every SDL call of this
// folder goes through Sdl(). Where the platform cannot open libraries at
// run time (the browser build) the table holds SDL's functions directly.
//
//     if (!SdlLibrary::Open(error)) return nullptr;  // before the first call
//     Sdl().SDL_InitSubSystem(SDL_INIT_VIDEO);

#include <SDL.h>

#include <string>

namespace engine {

// clang-format off
#define PD_SDL_FUNCTIONS(X) \
    X(SDL_CreateWindow) \
    X(SDL_DestroyWindow) \
    X(SDL_GL_CreateContext) \
    X(SDL_GL_DeleteContext) \
    X(SDL_GL_GetCurrentContext) \
    X(SDL_GL_GetDrawableSize) \
    X(SDL_GL_MakeCurrent) \
    X(SDL_GL_SetAttribute) \
    X(SDL_GL_SetSwapInterval) \
    X(SDL_GL_SwapWindow) \
    X(SDL_GameControllerClose) \
    X(SDL_GameControllerGetAttached) \
    X(SDL_GameControllerOpen) \
    X(SDL_GameControllerRumble) \
    X(SDL_GetCurrentVideoDriver) \
    X(SDL_GetDisplayDPI) \
    X(SDL_GetError) \
    X(SDL_GetWindowDisplayIndex) \
    X(SDL_GetWindowSize) \
    X(SDL_InitSubSystem) \
    X(SDL_IsGameController) \
    X(SDL_NumJoysticks) \
    X(SDL_PollEvent) \
    X(SDL_QuitSubSystem) \
    X(SDL_ResetHint) \
    X(SDL_SetHintWithPriority) \
    X(SDL_WasInit)
// clang-format on

struct SdlLibrary {
#define PD_SDL_POINTER(name) decltype(&::name) name = nullptr;
    PD_SDL_FUNCTIONS(PD_SDL_POINTER)
#undef PD_SDL_POINTER

    // Opens SDL and resolves every function once; true when they are all
    // there. On failure `error` says which library or function is missing,
    // and later calls fail the same way.
    static bool Open(std::string& error);
    // True once Open succeeded: nothing of SDL runs before (no window, no
    // GL context, no controller).
    static bool IsOpen();
};

// The table; only valid once SdlLibrary::Open returned true.
const SdlLibrary& Sdl();

}  // namespace engine
