/*
 * Fills one table of SDL function pointers on the first Open and hands it out through Sdl(). The
 * outcome and its error text stay in file-level variables, so later Open calls repeat the first
 * answer without loading again. Callers need a successful Open before they use the table.
 */
#include "engine/platform/sdl/SdlLibrary.h"

#include <cassert>

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

namespace engine {

namespace {

SdlLibrary gLibrary;
bool gOpen = false;
bool gTried = false;
std::string gError;

bool Resolve(SdlLibrary& lib, std::string& error) {
#ifdef __EMSCRIPTEN__
#define PD_SDL_DIRECT(name) lib.name = &::name;
    PD_SDL_FUNCTIONS(PD_SDL_DIRECT)
#undef PD_SDL_DIRECT
    (void)error;
    return true;
#else
    // Kept open for the rest of the process, as a linked library would be.
    void* handle = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_GLOBAL);
    if (!handle) {
        // dlerror clears its message when read and may return null, so it is called once and
        // checked.
        const char* why = dlerror();
        error = std::string("cannot load SDL (libSDL2-2.0.so.0): ") + (why ? why : "not found");
        return false;
    }
// The first missing name ends Resolve, leaving the table partly filled; gOpen then stays false.
#define PD_SDL_LOOKUP(name)                                                \
    lib.name = reinterpret_cast<decltype(lib.name)>(dlsym(handle, #name)); \
    if (!lib.name) {                                                       \
        error = "SDL (libSDL2-2.0.so.0) has no function " #name;           \
        return false;                                                      \
    }
    PD_SDL_FUNCTIONS(PD_SDL_LOOKUP)
#undef PD_SDL_LOOKUP
    return true;
#endif
}

}  // namespace

bool SdlLibrary::Open(std::string& error) {
    if (!gTried) {
        // Set before resolving, so a failed attempt is not retried either.
        gTried = true;
        gOpen = Resolve(gLibrary, gError);
    }
    if (!gOpen) error = gError;
    return gOpen;
}

bool SdlLibrary::IsOpen() {
    return gOpen;
}

const SdlLibrary& Sdl() {
    assert(gOpen && "Sdl(): SdlLibrary::Open must succeed before SDL is called");
    return gLibrary;
}

}  // namespace engine
