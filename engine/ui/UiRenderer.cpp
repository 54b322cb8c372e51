/*
 * Turns a UI draw list into GL draw calls. The constructor links three programs around one vertex
 * shader and records the vertex layout in a vertex array, so a frame only has to refill the
 * buffers when asked and walk the batches. For each batch Draw picks a program by the batch's
 * texture and gets the GL name from TextureName, which keeps a cache keyed by the texture's
 * address. That cache holds weak references, so Draw first drops the entries whose texture has
 * died. A zero program_ marks a failed build and turns Draw into a no-op.
 */
#include "engine/ui/UiRenderer.h"

#include "engine/platform/Gl.h"

#include <cstddef>
#include <cstring>
#include <string>

#include "engine/platform/GlContext.h"
#include "engine/render/GlObjects.h"
#include "engine/render/GlProgram.h"
#include "engine/runtime/Log.h"
#include "engine/ui/Font.h"

namespace engine {

namespace {

// Maps pixels with a bottom-left origin to clip space: on an 800 pixel wide screen x = 600 gives
// 600 / 800 * 2 - 1 = 0.5. The three locations must match the attribute indices set in the
// constructor.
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

// One-channel textures are signed distance fields (the font atlases): the
// field is uField.x * value - uField.y texels inside the outline. The edge
// is smoothed over one screen pixel, whatever the scale the quad is drawn at.
const char* kDistanceFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform vec2 uField;
out vec4 fragColor;
void main() {
    vec2 texel = vUv * vec2(textureSize(uTex, 0));
    vec2 dx = dFdx(texel), dy = dFdy(texel);
    float texelsPerPixel = max(sqrt(0.5 * (dot(dx, dx) + dot(dy, dy))), 1e-4);
    float inside = (texture(uTex, vUv).r * uField.x - uField.y) / texelsPerPixel;
    fragColor = vec4(vColor.rgb, vColor.a * clamp(inside + 0.5, 0.0, 1.0));
}
)";

}  // namespace

// All or nothing: if one program fails to link, the others are deleted and all three names become
// 0, because ok() and Draw test program_ alone. The buffers are then never created and their names
// stay 0.
UiRenderer::UiRenderer() {
    const char* header = GlslHeader();
    program_ = LinkGlProgram({header, kVertex}, {header, kFragment}, "UI renderer");
    plainProgram_ = LinkGlProgram({header, kVertex}, {header, kPlainFragment}, "UI renderer");
    distanceProgram_ = LinkGlProgram({header, kVertex}, {header, kDistanceFragment}, "UI renderer");
    if (!program_ || !plainProgram_ || !distanceProgram_) {
        for (unsigned p : {program_, plainProgram_, distanceProgram_})
            if (p) glDeleteProgram(p);
        program_ = plainProgram_ = distanceProgram_ = 0;
        return;
    }
    screenLocation_ = glGetUniformLocation(program_, "uScreen");
    plainScreenLocation_ = glGetUniformLocation(plainProgram_, "uScreen");
    distanceScreenLocation_ = glGetUniformLocation(distanceProgram_, "uScreen");
    // Uniform values belong to a program and survive unbinding, so the texture unit and the field
    // scale are set once here. The plain program has no sampler to set.
    for (unsigned p : {program_, distanceProgram_}) {
        glUseProgram(p);
        glUniform1i(glGetUniformLocation(p, "uTex"), 0);
    }
    glUniform2f(glGetUniformLocation(distanceProgram_, "uField"), Font::kFieldTexelsPerValue,
                Font::kFieldTexelsAtEdge);
    glUseProgram(0);

    vao_ = GlObjects::NewVertexArray();
    vbo_ = GlObjects::NewBuffer();
    ebo_ = GlObjects::NewBuffer();
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The vertex array records the element buffer binding, so this must come after
    // glBindVertexArray; Draw then gets the index buffer by binding vao_ alone.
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
    // The vertex array is unbound first; clearing the element buffer while it was still bound
    // would detach ebo_ from it.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

UiRenderer::~UiRenderer() {
    // Without a context the GL objects died with it already; GlObjects then
    // only counts them gone.
    for (auto& [key, t] : textures_) GlObjects::DeleteTexture(t.name, t.bytes);
    GlObjects::DeleteBuffer(ebo_);
    GlObjects::DeleteBuffer(vbo_);
    GlObjects::DeleteVertexArray(vao_);
    // The programs are deleted by direct GL calls, which need a current context.
    if (!GlContext::IsCurrent()) return;
    for (unsigned p : {program_, plainProgram_, distanceProgram_})
        if (p) glDeleteProgram(p);
}

// Frees the GL copies of textures that no longer have an owner. The cache holds only weak
// references, so it never keeps a Texture alive; erase returns the next iterator, which keeps the
// walk valid.
void UiRenderer::DropDeadTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.owner.expired()) {
            GlObjects::DeleteTexture(it->second.name, it->second.bytes);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

// Returns 0 for a null texture. Otherwise the cache entry is found or created by address, and the
// image is uploaded only when there is no GL name yet or the version differs. A new version reuses
// the same name. After an upload the 2D texture binding is left at 0, so callers must bind the
// returned name themselves.
unsigned UiRenderer::TextureName(const std::shared_ptr<Texture>& texture) {
    if (!texture) return 0;
    Uploaded& u = textures_[texture.get()];
    if (u.owner.expired() || u.owner.lock() != texture) {
        // A new texture at an address an expired one used: start over.
        GlObjects::DeleteTexture(u.name, u.bytes);
        u = {};
        u.owner = texture;
    }
    if (u.name && u.version == texture->version()) return u.name;
    if (!u.name) u.name = GlObjects::NewTexture();
    glBindTexture(GL_TEXTURE_2D, u.name);
    const GLint filter = texture->smooth ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    // Clamped: repeating would bleed the opposite edge into quads' borders.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    GlObjects::UploadTexture(*texture, u.bytes);
    glBindTexture(GL_TEXTURE_2D, 0);
    u.version = texture->version();
    return u.name;
}

void UiRenderer::Draw(const UiDrawList& list, glm::ivec2 size, bool upload) {
    // With nothing to draw the buffers are left alone; clearing uploaded_ makes the next drawing
    // call upload, even if it passes upload as false.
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
    // Alpha has its own factors so that coverage adds up: alpha 0.5 over an opaque pixel gives 0.5
    // + 0.5 * 1 = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const float w = static_cast<float>(size.x), h = static_cast<float>(size.y);
    // Each program has its own uScreen, so all three are set every time. program_ comes last
    // because the batch loop starts with it as the current one.
    glUseProgram(plainProgram_);
    glUniform2f(plainScreenLocation_, w, h);
    glUseProgram(distanceProgram_);
    glUniform2f(distanceScreenLocation_, w, h);
    glUseProgram(program_);
    glUniform2f(screenLocation_, w, h);
    glBindVertexArray(vao_);
    // The array buffer binding is not part of the vertex array, so glBufferData below needs it
    // bound explicitly.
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
        // White is tested first, so its batches take neither a texture bind nor an upload. A batch
        // without a texture falls through to the textured program with name 0.
        const unsigned program = b.texture == white ? plainProgram_
                                 : b.texture && b.texture->format() == Texture::Format::R8
                                     ? distanceProgram_
                                     : program_;
        if (program != current) glUseProgram(current = program);
        // TextureName may unbind the texture while uploading, but it runs as an argument, before
        // this bind takes effect.
        if (program != plainProgram_) glBindTexture(GL_TEXTURE_2D, TextureName(b.texture));
        // With an element buffer bound the last argument is a byte offset: firstIndex 6 becomes 6
        // * 4 = 24.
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
