/*
 * Draws a UiDrawList with OpenGL: one vertex and one index buffer hold the whole list, and each
 * batch is an index range drawn with its own texture. Textures are uploaded when a batch first
 * needs them and again when their version changes, and their GL copies are deleted once the owning
 * Texture is gone. White batches use a second program that samples nothing. The GL calls need the
 * context to be current, and Draw sets the state it depends on and unbinds its objects at the end.
 */
#include "engine/ui/UiRenderer.h"

#include "engine/render/Gl.h"

#include <cstddef>
#include <cstring>
#include <string>

#include "engine/platform/GlContext.h"
#include "engine/render/GlProgram.h"
#include "engine/runtime/Log.h"

namespace engine {

namespace {

// Maps pixels to clip space: on a 1920 px wide screen x = 960 gives 0.5 * 2 - 1 = 0, the centre.
// There is no y flip, as both spaces have their origin at the bottom. The attribute locations must
// match those set in the constructor.
const char* kVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUv) * vColor; }
)";

// Plain colour: what the textured shader gives for the white texture
// (texel 1 times the colour), without the texture fetch, which is most of a
// software rasteriser's cost per pixel for large translucent panels.
const char* kPlainFragment = R"(
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

}  // namespace

UiRenderer::UiRenderer() {
    const char* header = GlslHeader();
    program_ = LinkGlProgram({header, kVertex}, {header, kFragment}, "UI renderer");
    plainProgram_ = LinkGlProgram({header, kVertex}, {header, kPlainFragment}, "UI renderer");
    // Both programs are needed, so if either fails the other is deleted too. Draw then sees
    // program_ as 0 and draws nothing.
    if (!program_ || !plainProgram_) {
        if (program_) glDeleteProgram(program_);
        if (plainProgram_) glDeleteProgram(plainProgram_);
        program_ = plainProgram_ = 0;
        return;
    }
    screenLocation_ = glGetUniformLocation(program_, "uScreen");
    plainScreenLocation_ = glGetUniformLocation(plainProgram_, "uScreen");
    glUseProgram(program_);
    // The sampler reads texture unit 0, the unit Draw makes active.
    glUniform1i(glGetUniformLocation(program_, "uTex"), 0);
    glUseProgram(0);

    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ebo_);
    // The vertex array records the attribute layout and the index buffer binding, so Draw only has
    // to bind it to get both.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, color)));
    // Unbound before the index buffer; the other way round, the vertex array would record that it
    // has no index buffer.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

UiRenderer::~UiRenderer() {
    // Without a context the GL objects died with it already.
    if (!GlContext::IsCurrent()) return;
    for (auto& [key, t] : textures_) glDeleteTextures(1, &t.name);
    if (ebo_) glDeleteBuffers(1, &ebo_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (plainProgram_) glDeleteProgram(plainProgram_);
    if (program_) glDeleteProgram(program_);
}

// The weak owner does not keep a Texture alive, so an expired one shows that its GL copy can go.
// erase returns the next entry, which keeps the loop valid.
void UiRenderer::DropDeadTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.owner.expired()) {
            glDeleteTextures(1, &it->second.name);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

unsigned UiRenderer::TextureName(const std::shared_ptr<Texture>& texture) {
    if (!texture) return 0;
    // The key is only an address, which a later Texture may get again, so the owner is compared as
    // well.
    Uploaded& u = textures_[texture.get()];
    if (u.owner.expired() || u.owner.lock() != texture) {
        // A new texture at an address an expired one used: start over.
        if (u.name) glDeleteTextures(1, &u.name);
        u = {};
        u.owner = texture;
    }
    // Up to date: no upload. A changed version refills the same GL texture, keeping its name.
    if (u.name && u.version == texture->version()) return u.name;
    if (!u.name) glGenTextures(1, &u.name);
    glBindTexture(GL_TEXTURE_2D, u.name);
    const GLint filter = texture->smooth ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    // Clamped: repeating would bleed the opposite edge into quads' borders.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Set here because it is global state; RGBA rows are multiples of 4 bytes, so no padding is
    // assumed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, texture->pixels().data());
    glBindTexture(GL_TEXTURE_2D, 0);
    u.version = texture->version();
    return u.name;
}

// With `upload` false the buffers are reused while the batches still come from `list`, so it must
// be the list last uploaded. If nothing valid is in the buffers, it is uploaded anyway.
void UiRenderer::Draw(const UiDrawList& list, glm::ivec2 size, bool upload) {
    if (!program_ || list.indices().empty() || size.x <= 0 || size.y <= 0) {
        if (upload) uploaded_ = false;  // the buffers do not hold `list`
        return;
    }
    DropDeadTextures();
    glViewport(0, 0, size.x, size.y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that the target's coverage adds up correctly: alpha 0.5 over an
    // opaque pixel gives 0.5 + 0.5 = 1, where GL_SRC_ALPHA would give 0.25 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const float w = static_cast<float>(size.x), h = static_cast<float>(size.y);
    // Uniforms belong to a program, so both get the screen size. program_ is set last and stays in
    // use, which is what `current` starts from below.
    glUseProgram(plainProgram_);
    glUniform2f(plainScreenLocation_, w, h);
    glUseProgram(program_);
    glUniform2f(screenLocation_, w, h);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    if (upload || !uploaded_) {
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(list.vertices().size() * sizeof(UiVertex)),
                     list.vertices().data(), GL_DYNAMIC_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(list.indices().size() * sizeof(std::uint32_t)),
                     list.indices().data(), GL_DYNAMIC_DRAW);
        uploaded_ = true;
    }
    glActiveTexture(GL_TEXTURE0);
    const std::shared_ptr<Texture> white = Texture::White();
    unsigned current = program_;
    for (const UiDrawList::Batch& b : list.batches()) {
        const unsigned program = b.texture == white ? plainProgram_ : program_;
        if (program != current) glUseProgram(current = program);
        // TextureName may upload and leaves no texture bound, so the bind has to come after it.
        if (program == program_) glBindTexture(GL_TEXTURE_2D, TextureName(b.texture));
        // The offset into the index buffer is in bytes: firstIndex 6 starts at byte 24.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<std::uintptr_t>(b.firstIndex) *
                                               sizeof(std::uint32_t)));
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glUseProgram(0);
}

}  // namespace engine
