#pragma once
// Draws a UiDrawList into the current GL framebuffer with one small shader
// (GL 3.3 core, or ES 3.0 when the context is ES): one draw call per batch,
// alpha blended, no depth. Batches of the white texture (plain colour) are
// drawn by a second shader without the texture fetch, to the same pixels;
// batches of a one-channel (R8) texture by a third, which reads it as a
// signed distance field (the font atlases, see Font.h).
// Textures are uploaded on first use and again when their version changes.
// Needs a current GL context for every call, including destruction.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/render/Texture.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

class UiRenderer {
public:
    UiRenderer();
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // False (logged once) when the shader could not be built.
    bool ok() const { return program_ != 0; }
    // Draws `list` over a framebuffer of `size` pixels. With `upload` false
    // the vertices and indices of the last upload are drawn again (the
    // caller knows `list` is unchanged since). Leaves no program, vertex
    // array, buffer or texture bound; blending stays on.
    void Draw(const UiDrawList& list, glm::ivec2 size, bool upload = true);
    // True once a list has been uploaded (Draw with upload false may follow).
    bool holdsUpload() const { return uploaded_; }
    // GL texture name for `texture`, uploading it when needed.
    unsigned TextureName(const std::shared_ptr<Texture>& texture);

private:
    struct Uploaded {
        unsigned name = 0;
        std::size_t bytes = 0;  // of the uploaded image
        std::uint64_t version = 0;
        std::weak_ptr<Texture> owner;
    };
    void DropDeadTextures();

    unsigned program_ = 0;          // textured
    unsigned plainProgram_ = 0;     // batches of the white texture: the colour alone
    unsigned distanceProgram_ = 0;  // batches of R8 textures: distance fields
    unsigned vao_ = 0, vbo_ = 0, ebo_ = 0;
    int screenLocation_ = -1, plainScreenLocation_ = -1, distanceScreenLocation_ = -1;
    bool uploaded_ = false;
    std::unordered_map<const Texture*, Uploaded> textures_;
};

}  // namespace engine
