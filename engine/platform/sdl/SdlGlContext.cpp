#include "engine/platform/sdl/SdlLibrary.h"

#include "engine/platform/GlContext.h"

namespace engine {

bool GlContext::IsCurrent() {
    // Without SDL loaded no context was ever made (a headless run).
    return SdlLibrary::IsOpen() && Sdl().SDL_GL_GetCurrentContext() != nullptr;
}

}  // namespace engine
