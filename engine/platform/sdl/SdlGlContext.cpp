/*
 * Answers through SDL whether the calling thread has a current OpenGL context.
 */
#include <SDL.h>

#include "engine/platform/GlContext.h"

namespace engine {

bool GlContext::IsCurrent() {
    return SDL_GL_GetCurrentContext() != nullptr;
}

}  // namespace engine
