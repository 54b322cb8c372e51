#pragma once
// The GL textures, buffers and vertex arrays the renderers make go through
// these calls, which keep a count of the live ones and of the bytes of the
// texture images uploaded through UploadTexture. Tests and benchmarks read
// the counts to show that playing on makes nothing that is never given back.
// Deleting while no context is current only counts: the objects died with
// their context. Everything here needs the GL thread.

#include <cstddef>
#include <cstdint>

namespace engine {

class Texture;

struct GlObjectCounts {
    int textures = 0;
    int buffers = 0;
    int vertexArrays = 0;
    std::int64_t textureBytes = 0;  // level-0 images of the live textures, as stored
};

namespace GlObjects {

GlObjectCounts Live();

unsigned NewTexture();
// Deletes `name` (nothing for 0), whose image holds `bytes`; zeroes both.
void DeleteTexture(unsigned& name, std::size_t& bytes);
// Uploads `texture`'s pixels as the level-0 image of the texture bound to
// GL_TEXTURE_2D, in the texture's format (RGBA8, or R8 for one channel);
// `bytes` holds the bound texture's image size before and after.
void UploadTexture(const Texture& texture, std::size_t& bytes);

unsigned NewBuffer();
void DeleteBuffer(unsigned& name);
unsigned NewVertexArray();
void DeleteVertexArray(unsigned& name);

}  // namespace GlObjects
}  // namespace engine
