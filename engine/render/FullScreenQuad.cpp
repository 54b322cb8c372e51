/*
 * Covers the framebuffer with one four-vertex strip and copies a texture onto it texel for pixel.
 * The constructor builds the program and, only if that worked, makes the vertex array and texture
 * names; Draw refills the texture when the size differs from the last one, then sets its state and
 * draws. After a failed build program_ stays 0, so Draw returns at once and the destructor finds
 * nothing to delete.
 */
#include "engine/render/FullScreenQuad.h"

#include <cstdint>

#include "engine/platform/Gl.h"

#include "engine/platform/GlContext.h"
#include "engine/render/GlObjects.h"
#include "engine/render/GlProgram.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

// The quad's corners from the vertex number alone (a strip of four): no
// vertex buffer to read.
constexpr const char* kVertex = R"(
void main() {
    vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The texel under the pixel: one fetch, no filtering, no varying.
constexpr const char* kFragment = R"(
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texelFetch(uTex, ivec2(gl_FragCoord.xy), 0); }
)";

}  // namespace

FullScreenQuad::FullScreenQuad() {
    const char* header = GlslHeader();
    program_ = LinkGlProgram({header, kVertex}, {header, kFragment}, "FullScreenQuad");
    if (!program_) return;
    glUseProgram(program_);
    // glUniform1i writes to the program in use, hence the bind around it. Sampler value 0 matches
    // the GL_TEXTURE0 unit that Draw binds to.
    glUniform1i(glGetUniformLocation(program_, "uTex"), 0);
    glUseProgram(0);
    vao_ = GlObjects::NewVertexArray();
    texture_ = GlObjects::NewTexture();
}

FullScreenQuad::~FullScreenQuad() {
    GlObjects::DeleteTexture(texture_, textureBytes_);
    GlObjects::DeleteVertexArray(vao_);
    if (program_ && GlContext::IsCurrent()) glDeleteProgram(program_);
}

void FullScreenQuad::Draw(glm::ivec2 size) {
    if (!program_ || size.x <= 0 || size.y <= 0) return;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    if (textureSize_ != size) {
        // Opaque colour ramps, so a picture shows the quad was drawn.
        Texture image("full-screen quad", size.x, size.y);
        // Integer division keeps each ramp below 255: at width 4 the red values are 0, 63, 127 and
        // 191.
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x)
                image.SetPixel(x, y, static_cast<std::uint8_t>(x * 255 / size.x),
                               static_cast<std::uint8_t>(y * 255 / size.y), 160, 255);
        GlObjects::UploadTexture(image, textureBytes_);
        textureSize_ = size;
        // The default minification filter expects mipmaps; with level 0 alone the texture would be
        // incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    glViewport(0, 0, size.x, size.y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glUseProgram(program_);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
    glUseProgram(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glEnable(GL_BLEND);
}

}  // namespace engine
