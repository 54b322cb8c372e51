/*
 * Wraps the making, filling and deleting of GL objects around one shared tally, gLive. A count
 * rises only when GL hands out a nonzero name and falls only when a nonzero name is deleted, which
 * keeps the two sides matched. Image bytes are tracked through a counter the caller owns:
 * UploadTexture sets it, and DeleteTexture subtracts it from the total.
 */
#include "engine/render/GlObjects.h"

#include "engine/platform/Gl.h"

#include "engine/platform/GlContext.h"
#include "engine/render/Texture.h"

namespace engine::GlObjects {

namespace {
GlObjectCounts gLive;
}  // namespace

GlObjectCounts Live() {
    return gLive;
}

unsigned NewTexture() {
    GLuint name = 0;
    glGenTextures(1, &name);
    if (name) ++gLive.textures;
    return name;
}

void DeleteTexture(unsigned& name, std::size_t& bytes) {
    if (name) {
        if (GlContext::IsCurrent()) glDeleteTextures(1, &name);
        --gLive.textures;
        gLive.textureBytes -= static_cast<std::int64_t>(bytes);
    }
    // With the name at 0, a second delete through the same variable changes no count.
    name = 0;
    bytes = 0;
}

void UploadTexture(const Texture& t, std::size_t& bytes) {
    const bool single = t.format() == Texture::Format::R8;
    // Rows of one-channel images are as long as the image is wide.
    glPixelStorei(GL_UNPACK_ALIGNMENT, single ? 1 : 4);
    glTexImage2D(GL_TEXTURE_2D, 0, single ? GL_R8 : GL_RGBA8, t.width(), t.height(), 0,
                 single ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, t.pixels().data());
    // Only the difference from the replaced image is added: 64 bytes over 16 adds 48, and the
    // signed casts let a smaller image lower the total.
    gLive.textureBytes +=
        static_cast<std::int64_t>(t.pixels().size()) - static_cast<std::int64_t>(bytes);
    bytes = t.pixels().size();
}

unsigned NewBuffer() {
    GLuint name = 0;
    glGenBuffers(1, &name);
    if (name) ++gLive.buffers;
    return name;
}

void DeleteBuffer(unsigned& name) {
    if (name) {
        if (GlContext::IsCurrent()) glDeleteBuffers(1, &name);
        --gLive.buffers;
    }
    name = 0;
}

unsigned NewVertexArray() {
    GLuint name = 0;
    glGenVertexArrays(1, &name);
    if (name) ++gLive.vertexArrays;
    return name;
}

void DeleteVertexArray(unsigned& name) {
    if (name) {
        if (GlContext::IsCurrent()) glDeleteVertexArrays(1, &name);
        --gLive.vertexArrays;
    }
    name = 0;
}

}  // namespace engine::GlObjects
