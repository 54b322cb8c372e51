#pragma once
// The cheapest frame that writes every pixel of the framebuffer: one opaque
// quad over the whole of it, one texel fetched per pixel from a texture of
// the framebuffer's own size, no depth, no blending, no clear. A frame of
// the game writes the same pixels; this one is the floor its time is
// measured against (the browser build's frame-times mode, see
// app/main/WebPage.cpp). Needs the GL context current for every call,
// destruction included.

#include <cstddef>

#include "engine/runtime/Math.h"

namespace engine {

class FullScreenQuad {
public:
    FullScreenQuad();
    ~FullScreenQuad();
    FullScreenQuad(const FullScreenQuad&) = delete;
    FullScreenQuad& operator=(const FullScreenQuad&) = delete;

    // False (logged) when the shader could not be built.
    bool ok() const { return program_ != 0; }
    // Draws the quad over a framebuffer of `size` pixels; the texture is
    // made (a fixed pattern) on the first call and again when the size
    // changes. Leaves the GL state RenderSystem.h describes, with blending
    // on.
    void Draw(glm::ivec2 size);

private:
    unsigned program_ = 0;
    unsigned vao_ = 0;
    unsigned texture_ = 0;
    std::size_t textureBytes_ = 0;
    glm::ivec2 textureSize_{0, 0};
};

}  // namespace engine
