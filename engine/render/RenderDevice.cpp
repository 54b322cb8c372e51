/*
 * Draws a frame's meshes through OpenGL with instancing, picking the cheapest shader that gives
 * the right look. BeginFrame clears the target and hands camera and light to each linked program;
 * the draw methods follow, and EndFrame restores neutral state and drops uploads nobody else
 * holds. Meshes and textures are uploaded on first use into caches keyed by address, and
 * per-instance data is streamed through shared buffers. Blend mode, current program and lit flag
 * are remembered so that repeated settings cost no GL call, so state changes during a frame have
 * to go through SetBlend, Use and the lit setters.
 */
#include "engine/render/RenderDevice.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/platform/Gl.h"

#include "engine/render/GlObjects.h"
#include "engine/render/GlProgram.h"
#include "engine/render/Texture.h"
#include "engine/runtime/Log.h"

namespace engine {

namespace {

// The inputs every surface shader reads (position, normal, the instance's
// matrix, colour and emission, the vertex colour), with the world normal
// and clip position they give.
constexpr const char* kSurfaceVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iEmission;
layout(location = 10) in vec4 aColor;
uniform mat4 uViewProj;
// Not normalised. The inverse-transpose of a rotation-and-scale matrix
// without inverting: divide by the squared axis scales, then apply the
// matrix.
vec3 WorldNormal() {
    vec3 s2 = vec3(dot(iM0.xyz, iM0.xyz), dot(iM1.xyz, iM1.xyz), dot(iM2.xyz, iM2.xyz));
    return mat3(mat4(iM0, iM1, iM2, iM3)) * (aNormal / max(s2, vec3(1e-12)));
}
vec4 Place() { return uViewProj * (mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0)); }
)";

// The one directional light, and whether a draw is lit.
constexpr const char* kLight = R"(
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform int uLit;
// The light a surface of unit normal `n` gets. Half-wrapped diffuse keeps
// the shadow side soft and readable.
vec3 Light(vec3 n) {
    float wrap = clamp(dot(n, -uLightDir) * 0.75 + 0.25, 0.0, 1.0);
    return uAmbient + uLightColor * (0.7 * wrap);
}
)";

// The general path: the normal is passed on unnormalised and lit per pixel in kFragment. iSt holds
// the texture scale in xy and the offset in zw, so a uv of (0.5, 1) with iSt (2, 2, 0.25, 0)
// samples at (1.25, 2).
constexpr const char* kVertex = R"(
layout(location = 2) in vec2 aUv;
layout(location = 9) in vec4 iSt;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec3 vEmission;
void main() {
    vNormal = WorldNormal();
    vUv = aUv * iSt.xy + iSt.zw;
    vColor = iColor * aColor;
    vEmission = iEmission.rgb;
    gl_Position = Place();
}
)";

// Interpolation shortens normals, hence the normalise per pixel. With Light, a surface facing the
// light gets 0.7 of the light colour plus ambient, one edge-on gets 0.7 * 0.25 = 0.175 of it, and
// from a dot product of -1/3 downwards only ambient is left. Emission is added after the light, so
// it shows at full strength in shadow too.
constexpr const char* kFragment = R"(
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec3 vEmission;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
    vec4 base = vColor * texture(uTex, vUv);
    vec3 rgb = uLit != 0 ? base.rgb * Light(normalize(vNormal)) + vEmission : base.rgb + vEmission;
    fragColor = vec4(min(rgb, vec3(1.0)), base.a);
}
)";

// Meshes whose every triangle has one normal (planes, discs, splats,
// quads, boxes): the shader above gives such a triangle one light, colour
// and emission, so they are worked out once per vertex and not
// interpolated (flat). Untextured, the triangle has one colour and needs
// no texture fetch either. The same pixels (to float rounding) without a
// normalisation and with one interpolated varying or none per pixel in
// place of four, which are most of a software rasteriser's cost for the
// floor that fills the screen and for the blended quads (blob shadows,
// particles, sprites).
// Untextured: the whole colour per vertex.
constexpr const char* kFacetedPlainVertex = R"(
flat out vec4 vColor;
void main() {
    vec4 base = iColor * aColor;
    vec3 rgb = uLit != 0 ? base.rgb * Light(normalize(WorldNormal())) + iEmission.rgb
                         : base.rgb + iEmission.rgb;
    vColor = vec4(min(rgb, vec3(1.0)), base.a);
    gl_Position = Place();
}
)";
// A plain copy: the sum and the clamp to one are already done in the vertex shader, and `flat`
// must appear on both sides for the two stages to match.
constexpr const char* kFacetedPlainFragment = R"(
flat in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

// Textured: the texel times the colour, lit by the triangle's light (one
// when unlit: the same sum).
constexpr const char* kFacetedTexturedVertex = R"(
layout(location = 2) in vec2 aUv;
layout(location = 9) in vec4 iSt;
out vec2 vUv;
flat out vec4 vColor;
flat out vec3 vLight;
flat out vec3 vEmission;
void main() {
    vUv = aUv * iSt.xy + iSt.zw;
    vColor = iColor * aColor;
    vLight = uLit != 0 ? Light(normalize(WorldNormal())) : vec3(1.0);
    vEmission = iEmission.rgb;
    gl_Position = Place();
}
)";
// Emission stays apart from vLight because it must not be multiplied by the texel. The alpha is
// the texel's times the colour's, untouched by light.
constexpr const char* kFacetedTexturedFragment = R"(
in vec2 vUv;
flat in vec4 vColor;
flat in vec3 vLight;
flat in vec3 vEmission;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
    vec4 base = vColor * texture(uTex, vUv);
    fragColor = vec4(min(base.rgb * vLight + vEmission, vec3(1.0)), base.a);
}
)";

// True when the three vertices of every triangle share one normal.
bool OneNormalPerTriangle(const Mesh& mesh) {
    const auto& v = mesh.vertices;
    // The comparison is exact, so normals that differ only by rounding send the mesh down the
    // general path, which still draws it properly. A box with four vertices of its own per face
    // passes; a smooth sphere sharing vertices between faces fails at its first triangle. Leftover
    // indices that make no full triangle are skipped, and a mesh without triangles counts as true.
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const Vec3& n = v[mesh.indices[i]].normal;
        if (v[mesh.indices[i + 1]].normal != n || v[mesh.indices[i + 2]].normal != n) return false;
    }
    return true;
}

// Crowds of stick figures: the same look as the lit path of the shader
// above, with the light worked out per vertex. A figure is a few pixels
// tall, so one colour per vertex keeps it unchanged to the eye while the
// rasteriser sets up one varying in place of four.
// The part of both rig vertex shaders after the part's rows are known.
constexpr const char* kRigLighting = R"(
uniform mat4 uViewProj;
out vec3 vColor;
void Place(vec4 iRow0, vec4 iRow1, vec4 iRow2, vec4 iColor, vec4 iEmission) {
    vec4 p = vec4(aPos, 1.0);
    vec3 world = vec3(dot(iRow0, p), dot(iRow1, p), dot(iRow2, p));
    // Columns of the 3x3 part scaled back by their squared lengths: the
    // inverse-transpose of a rotation-and-scale matrix.
    vec3 s2 = iRow0.xyz * iRow0.xyz + iRow1.xyz * iRow1.xyz + iRow2.xyz * iRow2.xyz;
    vec3 v = aNormal / max(s2, vec3(1e-12));
    vec3 n = normalize(vec3(dot(iRow0.xyz, v), dot(iRow1.xyz, v), dot(iRow2.xyz, v)));
    vColor = min(iColor.rgb * Light(n) + iEmission.rgb, vec3(1.0));
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// Only the inputs: Place in kRigLighting reads aPos and aNormal as globals, so this text has to
// come before it. The matrix comes as three rows, its last row being taken as 0, 0, 0, 1, which
// saves a vec4 per instance. The locations must agree with PointRigInstances.
constexpr const char* kRigVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 3) in vec4 iRow0;
layout(location = 4) in vec4 iRow1;
layout(location = 5) in vec4 iRow2;
layout(location = 6) in vec4 iColor;
layout(location = 7) in vec4 iEmission;
)";
// Kept apart from the inputs because GLSL needs Place declared before it is called, and Place in
// turn needs the inputs and Light before it.
constexpr const char* kRigVertexMain = R"(
void main() { Place(iRow0, iRow1, iRow2, iColor, iEmission); }
)";

// Figures read their limbs from a uniform block sized when the device is
// made (FIGURE_VEC4S, a multiple of the 29 vec4 of one figure).
constexpr const char* kFigureVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(std140) uniform Figures {
    vec4 uFigures[FIGURE_VEC4S];
};
// The figure that instance 0 reads: 0 for a chunk drawn instanced, the
// figure's own place when figures are drawn one at a time.
uniform int uFirst;
)";
// The mesh's uv.x carries the number of the limb a vertex belongs to, rounded by the added 0.5. A
// figure is nine limbs of three rows (0 to 26), then its colour (27) and emission (28). For uFirst
// 0, instance 2 and limb 3, base is 58, the rows are 67 to 69, the colour is 85 and the emission
// 86.
constexpr const char* kFigureVertexMain = R"(
void main() {
    int base = (uFirst + gl_InstanceID) * 29;
    int row = base + int(aUv.x + 0.5) * 3;
    Place(uFigures[row], uFigures[row + 1], uFigures[row + 2], uFigures[base + 27], uFigures[base + 28]);
}
)";

// Shared by the instanced rigs and the figures. Alpha is fixed at one, in line with both being
// drawn with blending off.
constexpr const char* kRigFragment = R"(
in vec3 vColor;
out vec4 fragColor;
void main() {
    fragColor = vec4(vColor, 1.0);
}
)";

// The linked program of the vertex and fragment shaders made of these
// parts, in order, or 0 (logged).
unsigned Link(std::initializer_list<const char*> vertexParts,
              std::initializer_list<const char*> fragmentParts) {
    // The header leads both shaders, ahead of every declaration. Only pointers are collected here,
    // so each text has to stay alive until LinkGlProgram returns.
    const char* header = GlslHeader();
    std::vector<const char*> vertex{header}, fragment{header};
    vertex.insert(vertex.end(), vertexParts.begin(), vertexParts.end());
    fragment.insert(fragment.end(), fragmentParts.begin(), fragmentParts.end());
    return LinkGlProgram(vertex, fragment, "RenderDevice");
}

// Clamping first keeps the value within eight bits, so a channel can't spill into its neighbour:
// 1.0 gives 255.5, cut to 255. The added half rounds to nearest, so 0.5 gives 128, which a shift
// of 8 turns into 0x8000.
std::uint32_t PackChannel(float c, int shift) {
    const float v = std::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f;
    return static_cast<std::uint32_t>(v) << shift;
}

// The first per-instance location in both layouts: the surface shaders use 3 to 9 from here, the
// rig shader 3 to 7. Changing it means changing the layout numbers in the shader texts as well.
constexpr GLuint kInstanceLoc = 3;
constexpr GLuint kVertexColorLoc = 10;

}  // namespace

// Red goes into the lowest byte, so on a little-endian machine the bytes lie in memory as r, g, b,
// a, the order in which PointRigInstances has GL read them. Opaque red (1, 0, 0, 1) packs to
// 0xFF0000FF.
std::uint32_t RigInstance::Pack(const Vec4& c) {
    return PackChannel(c.r, 0) | PackChannel(c.g, 8) | PackChannel(c.b, 16) | PackChannel(c.a, 24);
}

// Needs a current GL context, as does every other method that touches GL.
RenderDevice::RenderDevice() {
    program_ = Link({kSurfaceVertex, kVertex}, {kLight, kFragment});
    // Without the main program nothing else is set up; BeginFrame then still clears the screen,
    // and the draws that depend on program_ return at once.
    if (!program_) return;
    uViewProj_ = glGetUniformLocation(program_, "uViewProj");
    uLightDir_ = glGetUniformLocation(program_, "uLightDir");
    uLightColor_ = glGetUniformLocation(program_, "uLightColor");
    uAmbient_ = glGetUniformLocation(program_, "uAmbient");
    uLit_ = glGetUniformLocation(program_, "uLit");
    uTex_ = glGetUniformLocation(program_, "uTex");
    faceted_[0].program =
        Link({kSurfaceVertex, kLight, kFacetedPlainVertex}, {kFacetedPlainFragment});
    faceted_[1].program =
        Link({kSurfaceVertex, kLight, kFacetedTexturedVertex}, {kFacetedTexturedFragment});
    // A variant that failed to link is passed over here and in BeginFrame, and DrawInstanced falls
    // back to the main program for it.
    for (Faceted& f : faceted_) {
        if (!f.program) continue;
        f.viewProj = glGetUniformLocation(f.program, "uViewProj");
        f.lightDir = glGetUniformLocation(f.program, "uLightDir");
        f.lightColor = glGetUniformLocation(f.program, "uLightColor");
        f.ambient = glGetUniformLocation(f.program, "uAmbient");
        f.lit = glGetUniformLocation(f.program, "uLit");
        glUseProgram(f.program);
        // Sampler uniforms keep their value in the program, so once is enough. The untextured
        // variant has no uTex; its location is then -1, which GL ignores.
        glUniform1i(glGetUniformLocation(f.program, "uTex"), 0);
    }
    rigProgram_ = Link({kRigVertex, kLight, kRigLighting, kRigVertexMain}, {kRigFragment});
    if (rigProgram_) {
        uRigViewProj_ = glGetUniformLocation(rigProgram_, "uViewProj");
        uRigLightDir_ = glGetUniformLocation(rigProgram_, "uLightDir");
        uRigLightColor_ = glGetUniformLocation(rigProgram_, "uLightColor");
        uRigAmbient_ = glGetUniformLocation(rigProgram_, "uAmbient");
    }
    rigInstanceVbo_ = GlObjects::NewBuffer();
    GLint blockBytes = 0;
    glGetIntegerv(GL_MAX_UNIFORM_BLOCK_SIZE, &blockBytes);
    // Larger blocks buy little: the calls per frame are already few.
    GLint alignment = 256;
    glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &alignment);
    // Chunks of a frame's figures sit back to back in one buffer, so a
    // chunk's size must be a multiple of the offset alignment too.
    figuresPerCall_ = std::min(blockBytes, 65536) / static_cast<int>(sizeof(RigFigure));
    // Steps down to the largest count whose byte size is a multiple of the alignment. A figure of
    // 29 vec4 takes 464 bytes, so a 65536-byte block holds 141; with an alignment of 256 the count
    // must be a multiple of 16, which gives 128 figures and 59392 bytes.
    while (figuresPerCall_ > 0 && (static_cast<std::size_t>(figuresPerCall_) * sizeof(RigFigure)) %
                                          static_cast<std::size_t>(std::max(alignment, 1)) !=
                                      0)
        --figuresPerCall_;
    if (figuresPerCall_ > 0) {
        // Held in a named string because Link keeps only the pointer from c_str(). It goes first
        // among the parts so that the macro is defined before the block declaration uses it.
        const std::string size = fmt::format("#define FIGURE_VEC4S {}\n", figuresPerCall_ * 29);
        figureProgram_ = Link(
            {size.c_str(), kFigureVertex, kLight, kRigLighting, kFigureVertexMain}, {kRigFragment});
    }
    if (figureProgram_) {
        uFigViewProj_ = glGetUniformLocation(figureProgram_, "uViewProj");
        uFigLightDir_ = glGetUniformLocation(figureProgram_, "uLightDir");
        uFigLightColor_ = glGetUniformLocation(figureProgram_, "uLightColor");
        uFigAmbient_ = glGetUniformLocation(figureProgram_, "uAmbient");
        uFigFirst_ = glGetUniformLocation(figureProgram_, "uFirst");
        // Ties the block to binding point 0, the one BindFigureChunk attaches its buffer range to.
        glUniformBlockBinding(figureProgram_, glGetUniformBlockIndex(figureProgram_, "Figures"), 0);
        figureUbo_ = GlObjects::NewBuffer();
    } else {
        // Zero figures per call goes with there being no figure program. The figure draws test the
        // program before they divide by this count.
        figuresPerCall_ = 0;
    }

    instanceVbo_ = GlObjects::NewBuffer();
    dynamicVao_ = GlObjects::NewVertexArray();
    dynamicVbo_ = GlObjects::NewBuffer();
    dynamicEbo_ = GlObjects::NewBuffer();
    // The element buffer binding is part of the vertex array, so dynamicEbo_ is bound while
    // dynamicVao_ is. DrawDynamic counts on finding it there.
    glBindVertexArray(dynamicVao_);
    SetupVertexArray(dynamicVbo_, false);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, dynamicEbo_);
    lineVao_ = GlObjects::NewVertexArray();
    lineVbo_ = GlObjects::NewBuffer();
    glBindVertexArray(lineVao_);
    SetupVertexArray(lineVbo_, true);
    // The vertex array is released before the element buffer is unbound; the other way round would
    // strip the index buffer from the array still bound.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

// The GL context must still be current here. The caches' shared pointers to meshes and textures
// are let go afterwards, when the members are destroyed.
RenderDevice::~RenderDevice() {
    for (auto& [key, m] : meshes_) {
        GlObjects::DeleteVertexArray(m.vao);
        GlObjects::DeleteVertexArray(m.rigVao);
        GlObjects::DeleteVertexArray(m.figureVao);
        GlObjects::DeleteBuffer(m.vbo);
        GlObjects::DeleteBuffer(m.ebo);
    }
    for (auto& [key, t] : textures_) GlObjects::DeleteTexture(t.id, t.bytes);
    GlObjects::DeleteBuffer(instanceVbo_);
    GlObjects::DeleteBuffer(rigInstanceVbo_);
    if (rigProgram_) glDeleteProgram(rigProgram_);
    if (figureProgram_) glDeleteProgram(figureProgram_);
    GlObjects::DeleteBuffer(figureUbo_);
    GlObjects::DeleteVertexArray(dynamicVao_);
    GlObjects::DeleteBuffer(dynamicVbo_);
    GlObjects::DeleteBuffer(dynamicEbo_);
    GlObjects::DeleteVertexArray(lineVao_);
    GlObjects::DeleteBuffer(lineVbo_);
    for (const Faceted& f : faceted_)
        if (f.program) glDeleteProgram(f.program);
    if (program_) glDeleteProgram(program_);
}

// Position (0), normal (1) and, with `uv`, texture coordinates (2) of mesh
// vertices in `vbo`, into the bound vertex array.
void RenderDevice::MeshVertexAttributes(unsigned vbo, bool uv) {
    // glVertexAttribPointer records whichever array buffer is bound at the time of the call, so
    // the bind has to come first.
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, normal)));
    if (uv) {
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(Vertex, uv)));
    }
}

// Replaces the contents of `buffer` (bound as the array buffer) with
// `bytes` of `data`, orphaning the old storage so the driver need not wait
// for the draw that still reads it.
void RenderDevice::StreamArray(unsigned buffer, std::size_t bytes, const void* data) {
    // The buffer stays bound as the array buffer on return; DrawRigFiguresOneByOne relies on this
    // when it moves the instance pointers.
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

// A call drawing 12 triangles for 100 instances adds 1 draw call, 100 instances and 1200
// triangles. The product is formed in 64 bits because the first factor is long long. The totals
// restart in BeginFrame.
void RenderDevice::CountDraw(long long trianglesPerInstance, int instanceCount) {
    ++drawCalls_;
    instances_ += instanceCount;
    triangles_ += trianglesPerInstance * instanceCount;
}

// Binds the per-vertex attributes from `vbo` and the per-instance ones from
// the shared instance buffer into the bound vertex array.
void RenderDevice::SetupVertexArray(unsigned vbo, bool colorVertices) {
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    // ColorVertex brings a colour but no normal, and a mesh vertex the reverse. Whichever
    // attribute is left disabled reads the generic value set in BeginFrame.
    if (colorVertices) {
        const auto stride = static_cast<GLsizei>(sizeof(ColorVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(ColorVertex, position)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(ColorVertex, uv)));
        glEnableVertexAttribArray(kVertexColorLoc);
        glVertexAttribPointer(kVertexColorLoc, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(ColorVertex, color)));
    } else {
        MeshVertexAttributes(vbo, true);
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const auto stride = static_cast<GLsizei>(sizeof(InstanceData));
    // Treats InstanceData as seven Vec4 in the order of the shader's locations 3 to 9: four matrix
    // columns, colour, emission and texture transform. For i = 4 that is location 7, the colour,
    // 64 bytes in. The divisor of 1 advances these once per instance instead of once per vertex.
    for (GLuint i = 0; i < 7; ++i) {
        glEnableVertexAttribArray(kInstanceLoc + i);
        glVertexAttribPointer(kInstanceLoc + i, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(static_cast<std::size_t>(i) * sizeof(Vec4)));
        glVertexAttribDivisor(kInstanceLoc + i, 1);
    }
}

// Uploads a mesh the first time it is seen and afterwards returns the same entry without looking
// at the vertices again. Geometry that changes therefore belongs in DrawDynamic, not in an edited
// mesh.
RenderDevice::GpuMesh& RenderDevice::Upload(const MeshPtr& mesh) {
    auto it = meshes_.find(mesh.get());
    if (it != meshes_.end()) return it->second;
    GpuMesh g;
    // The entry shares ownership, so the mesh can't be freed and its address, the cache key, can't
    // be taken by another mesh while the entry exists. EndFrame reads the same pointer's use
    // count.
    g.mesh = mesh;
    g.indexCount = static_cast<int>(mesh->indices.size());
    g.faceted = OneNormalPerTriangle(*mesh);
    g.vao = GlObjects::NewVertexArray();
    g.vbo = GlObjects::NewBuffer();
    g.ebo = GlObjects::NewBuffer();
    // Bound before the index buffer, so that the vertex array records it. It is still bound on
    // return, and callers bind the array they draw with themselves.
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->vertices.size() * sizeof(Vertex)),
                 mesh->vertices.data(), GL_STATIC_DRAW);
    SetupVertexArray(g.vbo, false);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(std::uint32_t)),
                 mesh->indices.data(), GL_STATIC_DRAW);
    return meshes_.emplace(mesh.get(), std::move(g)).first->second;
}

// Binds the texture on the active unit, which BeginFrame sets to unit 0, the one the samplers
// read. A null texture stands for the white one, which leaves the colour unchanged when
// multiplied.
unsigned RenderDevice::Bind(const std::shared_ptr<Texture>& texture) {
    const std::shared_ptr<Texture>& t = texture ? texture : Texture::White();
    GpuTexture& g = textures_[t.get()];
    if (!g.id) {
        g.texture = t;
        g.id = GlObjects::NewTexture();
    }
    glBindTexture(GL_TEXTURE_2D, g.id);
    // Pixels are sent again only when the texture's version number has moved on from the one last
    // uploaded, so code that changes pixels has to change the version too.
    if (g.version != t->version()) {
        g.version = t->version();
        GlObjects::UploadTexture(*t, g.bytes);
        const GLint filter = t->smooth ? GL_LINEAR : GL_NEAREST;
        const GLint wrap = t->smooth ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        // GL's default minifying filter expects mipmaps and treats a texture without them as
        // incomplete, so the filter has to be set explicitly.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    }
    return g.id;
}

// blendState_ is 0 or 1 once known and -1 when unknown, which equals neither and so forces the
// first call of a frame through.
void RenderDevice::SetBlend(bool blended) {
    if (blendState_ == static_cast<int>(blended)) return;
    blendState_ = blended;
    if (blended) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Blended surfaces are still tested against the depth buffer but don't write to it, so one
        // can't hide another that is drawn later behind it. Culling goes off as well, which shows
        // them from both sides.
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
    } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
    }
}

// Comparing with currentProgram_ works only while each switch during a frame goes through here; a
// direct glUseProgram has to update the member, as BeginFrame and EndFrame do.
void RenderDevice::Use(unsigned program) {
    if (currentProgram_ == program) return;
    currentProgram_ = program;
    glUseProgram(program);
}

void RenderDevice::SetLit(bool lit) {
    // glUniform acts on the program in use, so the switch comes before the early return: even when
    // the flag is unchanged, the caller needs this program current for its draw.
    Use(program_);
    if (litState_ == static_cast<int>(lit)) return;
    litState_ = lit;
    glUniform1i(uLit_, lit ? 1 : 0);
}

void RenderDevice::SetFacetedLit(Faceted& f, bool lit) {
    // Each faceted program holds its own uLit, hence a remembered state per program instead of the
    // shared litState_.
    Use(f.program);
    if (f.litState == static_cast<int>(lit)) return;
    f.litState = lit;
    glUniform1i(f.lit, lit ? 1 : 0);
}

void RenderDevice::BeginFrame(const FrameParams& p) {
    drawCalls_ = instances_ = 0;
    triangles_ = 0;
    blendState_ = litState_ = -1;
    for (Faceted& f : faceted_) f.litState = -1;
    glViewport(0, 0, p.size.x, p.size.y);
    // Clearing obeys the scissor box and the depth mask. A leftover scissor would clear only part
    // of the target, and a mask left off by a blended draw would keep the old depth.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(p.clearColor.r, p.clearColor.g, p.clearColor.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!program_) return;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    // Uniforms belong to a program, so camera and light are set once in each one. The draws then
    // only need to switch programs.
    if (rigProgram_) {
        glUseProgram(rigProgram_);
        glUniformMatrix4fv(uRigViewProj_, 1, GL_FALSE, &p.viewProjection[0][0]);
        glUniform3f(uRigLightDir_, p.lightDirection.x, p.lightDirection.y, p.lightDirection.z);
        glUniform3f(uRigLightColor_, p.lightColor.r, p.lightColor.g, p.lightColor.b);
        glUniform3f(uRigAmbient_, p.ambient.r, p.ambient.g, p.ambient.b);
    }
    for (const Faceted& f : faceted_) {
        if (!f.program) continue;
        glUseProgram(f.program);
        glUniformMatrix4fv(f.viewProj, 1, GL_FALSE, &p.viewProjection[0][0]);
        glUniform3f(f.lightDir, p.lightDirection.x, p.lightDirection.y, p.lightDirection.z);
        glUniform3f(f.lightColor, p.lightColor.r, p.lightColor.g, p.lightColor.b);
        glUniform3f(f.ambient, p.ambient.r, p.ambient.g, p.ambient.b);
    }
    if (figureProgram_) {
        glUseProgram(figureProgram_);
        glUniformMatrix4fv(uFigViewProj_, 1, GL_FALSE, &p.viewProjection[0][0]);
        glUniform3f(uFigLightDir_, p.lightDirection.x, p.lightDirection.y, p.lightDirection.z);
        glUniform3f(uFigLightColor_, p.lightColor.r, p.lightColor.g, p.lightColor.b);
        glUniform3f(uFigAmbient_, p.ambient.r, p.ambient.g, p.ambient.b);
    }
    glUseProgram(program_);
    // The loops above switched programs directly, so the remembered program is brought back in
    // step here.
    currentProgram_ = program_;
    glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, &p.viewProjection[0][0]);
    glUniform3f(uLightDir_, p.lightDirection.x, p.lightDirection.y, p.lightDirection.z);
    glUniform3f(uLightColor_, p.lightColor.r, p.lightColor.g, p.lightColor.b);
    glUniform3f(uAmbient_, p.ambient.r, p.ambient.g, p.ambient.b);
    glUniform1i(uTex_, 0);
    glActiveTexture(GL_TEXTURE0);
    // Generic values for attributes a vertex array does not supply.
    glVertexAttrib4f(kVertexColorLoc, 1.0f, 1.0f, 1.0f, 1.0f);
    // The colour vertices of DrawTriangles have no normal and read this one. White as the generic
    // vertex colour likewise lets mesh vertices keep their instance colour unchanged.
    glVertexAttrib3f(1, 0.0f, 0.0f, -1.0f);
}

void RenderDevice::DrawInstanced(const MeshPtr& mesh, const std::shared_ptr<Texture>& texture,
                                 const InstanceData* instances, int count, bool lit, bool blended) {
    if (!program_ || !mesh || count <= 0 || mesh->indices.empty()) return;
    GpuMesh& g = Upload(mesh);
    SetBlend(blended);
    // The white texture multiplies by one: faceted meshes skip the fetch.
    const bool plain = !texture || texture == Texture::White();
    Faceted& faceted = faceted_[plain ? 0 : 1];
    // The faceted shaders need one normal per triangle, since a flat varying takes its value from
    // a single vertex. Other meshes, or a variant that failed to link, use the main program, where
    // a null texture is bound as white.
    if (g.faceted && faceted.program) {
        if (!plain) Bind(texture);
        SetFacetedLit(faceted, lit);
    } else {
        Bind(texture);
        SetLit(lit);
    }
    // The buffer's storage is replaced but its name is not, so the pointers recorded in every
    // vertex array stay valid.
    StreamArray(instanceVbo_, static_cast<std::size_t>(count) * sizeof(InstanceData), instances);
    glBindVertexArray(g.vao);
    glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, count);
    CountDraw(g.indexCount / 3, count);
}

// Makes instance 0 read from `offsetBytes` into the rig instance buffer, which lets a call for one
// instance pick any of the uploaded ones. That buffer must be bound as the array buffer and the
// mesh's rig vertex array must be bound too, as the pointers are stored in it.
void RenderDevice::PointRigInstances(std::size_t offsetBytes) {
    const auto istride = static_cast<GLsizei>(sizeof(RigInstance));
    auto at = [&](std::size_t field) { return reinterpret_cast<void*>(offsetBytes + field); };
    for (GLuint i = 0; i < 3; ++i)
        glVertexAttribPointer(kInstanceLoc + i, 4, GL_FLOAT, GL_FALSE, istride,
                              at(offsetof(RigInstance, rows) + i * sizeof(Vec4)));
    // GL_TRUE scales the bytes back to 0..1, undoing RigInstance::Pack: 128 arrives in the shader
    // as about 0.502.
    glVertexAttribPointer(kInstanceLoc + 3, 4, GL_UNSIGNED_BYTE, GL_TRUE, istride,
                          at(offsetof(RigInstance, color)));
    glVertexAttribPointer(kInstanceLoc + 4, 4, GL_UNSIGNED_BYTE, GL_TRUE, istride,
                          at(offsetof(RigInstance, emission)));
}

RenderDevice::GpuMesh& RenderDevice::UploadRigMesh(const MeshPtr& mesh) {
    GpuMesh& g = Upload(mesh);
    // The rig layout gives locations 3 to 7 another meaning than InstanceData does, so it needs a
    // vertex array of its own. Vertices and indices are shared with the plain upload.
    if (!g.rigVao) {
        g.rigVao = GlObjects::NewVertexArray();
        glBindVertexArray(g.rigVao);
        // Called without uv, as the rig shader declares no texture coordinates.
        MeshVertexAttributes(g.vbo, false);
        glBindBuffer(GL_ARRAY_BUFFER, rigInstanceVbo_);
        for (GLuint i = 0; i < 5; ++i) {
            glEnableVertexAttribArray(kInstanceLoc + i);
            glVertexAttribDivisor(kInstanceLoc + i, 1);
        }
        PointRigInstances(0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    }
    return g;
}

// Figures have no per-instance attributes: the shader finds its data through gl_InstanceID in the
// uniform block. The uv is needed here because it holds the limb number.
RenderDevice::GpuMesh& RenderDevice::UploadFigureMesh(const MeshPtr& mesh) {
    GpuMesh& g = Upload(mesh);
    if (!g.figureVao) {
        g.figureVao = GlObjects::NewVertexArray();
        glBindVertexArray(g.figureVao);
        MeshVertexAttributes(g.vbo, true);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    }
    return g;
}

int RenderDevice::UploadFigures(const RigFigure* figures, int count) {
    // One upload for all chunks; each chunk's call sees a block-sized range
    // (the block is declared at full size, so the last range is padded).
    // The buffer only grows: reallocating it per call would cost more than
    // the upload of a single figure.
    const int chunks = (count + figuresPerCall_ - 1) / figuresPerCall_;
    // For 300 figures at 128 per call there are (300 + 127) / 128 = 3 chunks of 59392 bytes, so
    // 178176 bytes are needed although only 139200 get written. The rest of the last chunk is
    // never read, as its draw asks for 44 instances.
    const std::size_t chunkBytes = static_cast<std::size_t>(figuresPerCall_) * sizeof(RigFigure);
    const std::size_t needed = chunkBytes * static_cast<std::size_t>(chunks);
    glBindBuffer(GL_UNIFORM_BUFFER, figureUbo_);
    if (needed > figureUboBytes_) {
        // At least doubling keeps reallocations rare when the crowd grows a little from frame to
        // frame.
        figureUboBytes_ = std::max(needed, figureUboBytes_ * 2);
        glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(figureUboBytes_), nullptr,
                     GL_STREAM_DRAW);
    }
    glBufferSubData(GL_UNIFORM_BUFFER, 0,
                    static_cast<GLsizeiptr>(static_cast<std::size_t>(count) * sizeof(RigFigure)),
                    figures);
    return chunks;
}

// Chunk 2 at 59392 bytes each starts at byte 118784. The constructor chose the chunk size so that
// each such start meets the offset alignment GL demands.
void RenderDevice::BindFigureChunk(int chunk) {
    const std::size_t chunkBytes = static_cast<std::size_t>(figuresPerCall_) * sizeof(RigFigure);
    glBindBufferRange(GL_UNIFORM_BUFFER, 0, figureUbo_,
                      static_cast<GLintptr>(chunkBytes * static_cast<std::size_t>(chunk)),
                      static_cast<GLsizeiptr>(chunkBytes));
}

// The figure program must be in use already. The uniform keeps its value in the program from frame
// to frame, so firstFigure_ isn't reset by BeginFrame as the lit states are.
void RenderDevice::SetFirstFigure(int first) {
    if (first == firstFigure_) return;
    glUniform1i(uFigFirst_, first);
    firstFigure_ = first;
}

void RenderDevice::DrawRigs(const MeshPtr& mesh, const RigInstance* instances, int count) {
    if (!rigProgram_ || !mesh || count <= 0 || mesh->indices.empty()) return;
    GpuMesh& g = UploadRigMesh(mesh);
    SetBlend(false);
    Use(rigProgram_);
    // Relies on the rig vertex array pointing at offset 0, which is how UploadRigMesh sets it and
    // how DrawRigFiguresOneByOne leaves it.
    StreamArray(rigInstanceVbo_, static_cast<std::size_t>(count) * sizeof(RigInstance), instances);
    glBindVertexArray(g.rigVao);
    glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, count);
    CountDraw(g.indexCount / 3, count);
}

void RenderDevice::DrawRigFigures(const MeshPtr& mesh, const RigFigure* figures, int count) {
    if (!figureProgram_ || !mesh || count <= 0 || mesh->indices.empty()) return;
    GpuMesh& g = UploadFigureMesh(mesh);
    SetBlend(false);
    Use(figureProgram_);
    // Drawing one by one may have left another value in uFirst, which would shift each instance to
    // the wrong figure.
    SetFirstFigure(0);
    glBindVertexArray(g.figureVao);
    const int chunks = UploadFigures(figures, count);
    for (int c = 0; c < chunks; ++c) {
        // A full chunk except for the last, which takes what is left: 300 figures at 128 per call
        // are drawn as 128, 128 and 44.
        const int n = std::min(figuresPerCall_, count - c * figuresPerCall_);
        BindFigureChunk(c);
        glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, n);
        CountDraw(g.indexCount / 3, n);
    }
}

// Draws figure i and then head i before going on to i + 1, so the parts go down in the order of
// the arrays, at the price of up to two calls per figure. Both arrays need `count` entries. A part
// whose mesh or program is missing is left out while the other is still drawn.
void RenderDevice::DrawRigFiguresOneByOne(const MeshPtr& figureMesh, const RigFigure* figures,
                                          const MeshPtr& headMesh, const RigInstance* heads,
                                          int count) {
    if (count <= 0) return;
    GpuMesh* figure = figureProgram_ && figureMesh && !figureMesh->indices.empty()
                          ? &UploadFigureMesh(figureMesh)
                          : nullptr;
    GpuMesh* head =
        rigProgram_ && headMesh && !headMesh->indices.empty() ? &UploadRigMesh(headMesh) : nullptr;
    SetBlend(false);
    // All data goes up once before the loop, which then only moves offsets and the uFirst uniform.
    if (figure) UploadFigures(figures, count);
    if (head)
        StreamArray(rigInstanceVbo_, static_cast<std::size_t>(count) * sizeof(RigInstance), heads);
    int boundChunk = -1;
    for (int i = 0; i < count; ++i) {
        if (figure) {
            Use(figureProgram_);
            glBindVertexArray(figure->figureVao);
            // Figure 130 at 128 per call lies in chunk 1 as its number 2, so the range is rebound
            // only when i reaches a multiple of 128.
            const int chunk = i / figuresPerCall_;
            if (chunk != boundChunk) BindFigureChunk(boundChunk = chunk);
            SetFirstFigure(i - chunk * figuresPerCall_);
            glDrawElementsInstanced(GL_TRIANGLES, figure->indexCount, GL_UNSIGNED_INT, nullptr, 1);
            CountDraw(figure->indexCount / 3, 1);
        }
        if (head) {
            Use(rigProgram_);
            glBindVertexArray(head->rigVao);
            // StreamArray left the instance buffer bound as the array buffer.
            PointRigInstances(static_cast<std::size_t>(i) * sizeof(RigInstance));
            glDrawElementsInstanced(GL_TRIANGLES, head->indexCount, GL_UNSIGNED_INT, nullptr, 1);
            CountDraw(head->indexCount / 3, 1);
        }
    }
    if (head) {
        glBindVertexArray(head->rigVao);
        // Puts the pointers back to the start of the buffer, where DrawRigs expects them.
        // Otherwise its next call with this mesh would begin at the last head's offset.
        PointRigInstances(0);
    }
}

// Draws loose triangles, three vertices each, blended and unlit. One or two vertices left over
// make no triangle; GL ignores them and the count below rounds them away.
void RenderDevice::DrawTriangles(const std::vector<ColorVertex>& vertices,
                                 const std::shared_ptr<Texture>& texture) {
    if (!program_ || vertices.size() < 3) return;
    Bind(texture);
    SetBlend(true);
    SetLit(false);
    // The shader still reads the per-instance attributes, so a single default InstanceData is
    // streamed to supply them.
    const InstanceData identity;
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof identity, &identity, GL_STREAM_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(ColorVertex)),
                 vertices.data(), GL_STREAM_DRAW);
    glBindVertexArray(lineVao_);
    glDrawArraysInstanced(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()), 1);
    CountDraw(static_cast<long long>(vertices.size() / 3), 1);
}

// For geometry that changes from call to call: vertices and indices are sent anew each time and
// nothing enters the mesh cache. It uses the main program whatever the normals look like, as
// finding out would mean scanning every triangle on each call.
void RenderDevice::DrawDynamic(const std::vector<Vertex>& vertices,
                               const std::vector<std::uint32_t>& indices,
                               const InstanceData& instance,
                               const std::shared_ptr<Texture>& texture, bool lit, bool blended) {
    if (!program_ || indices.empty()) return;
    Bind(texture);
    SetBlend(blended);
    SetLit(lit);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof instance, &instance, GL_STREAM_DRAW);
    // Must come before the index upload, which goes to the element buffer of the bound vertex
    // array; with another array bound it would overwrite that mesh's indices.
    glBindVertexArray(dynamicVao_);
    glBindBuffer(GL_ARRAY_BUFFER, dynamicVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
                 vertices.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STREAM_DRAW);
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT,
                            nullptr, 1);
    CountDraw(static_cast<long long>(indices.size() / 3), 1);
}

void RenderDevice::EndFrame() {
    // First the vertex array, then the element buffer, so that unbinding the latter doesn't alter
    // the array drawn last.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glUseProgram(0);
    currentProgram_ = 0;
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    // What draws next finds depth testing and culling off and ordinary alpha blending on, with
    // depth writes allowed.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_SCISSOR_TEST);
    // The GL state set above no longer matches what SetBlend remembered, so the record is marked
    // unknown.
    blendState_ = litState_ = -1;
    for (Faceted& f : faceted_) f.litState = -1;

    // Drop uploads that only this cache still holds.
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        // A count of one means the cache's own pointer is the last. A mesh kept by anyone else
        // survives with its upload, while one created afresh for each frame is uploaded and
        // dropped each time. erase returns the next entry, so the loop advances only in the other
        // branch.
        if (it->second.mesh.use_count() == 1) {
            GlObjects::DeleteVertexArray(it->second.vao);
            GlObjects::DeleteVertexArray(it->second.rigVao);
            GlObjects::DeleteVertexArray(it->second.figureVao);
            GlObjects::DeleteBuffer(it->second.vbo);
            GlObjects::DeleteBuffer(it->second.ebo);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        // The same rule for textures; the recorded byte size is handed over together with the id.
        if (it->second.texture.use_count() == 1) {
            GlObjects::DeleteTexture(it->second.id, it->second.bytes);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
