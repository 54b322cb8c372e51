#pragma once
// Draws the scene through the main camera into the current GL framebuffer
// (Render phase). Add it when the app has a window or an offscreen context
// (Window); never in headless mode. It issues: opaque meshes instanced by
// (mesh, texture), all stickman rigs as instanced calls for their limbs and
// their heads per detail level (StickmanRig::DetailFor), sprites, lines and
// particles (blended, depth-tested, no depth writes).
// Requires the GL context current on the calling thread.
//
// GL state it leaves after Render (for the UI and the debug GUI drawn after
// it): viewport = whole framebuffer; no program, vertex array, array,
// element or uniform buffer bound (uniform binding 0 empty too); texture
// unit 0 active with no texture bound; depth test off, depth writes on;
// face culling off; blending on with
// (SRC_ALPHA, ONE_MINUS_SRC_ALPHA); scissor test off. The swap is the
// window's job.

#include <memory>

#include "engine/render/Color.h"
#include "engine/runtime/Scene.h"

namespace engine {

class RenderDevice;

// The parts of a frame Render draws, as bits of RenderSystem::passes.
enum RenderPass : unsigned {
    kOpaquePass = 1u << 0,    // opaque meshes
    kRigPass = 1u << 1,       // stickman rigs (and other skinned meshes)
    kBlendedPass = 1u << 2,   // transparent meshes (blob shadows)
    kSpritePass = 1u << 3,    // sprites and labels
    kLinePass = 1u << 4,      // lines (the aim arc)
    kParticlePass = 1u << 5,  // particles
    kAllPasses = (1u << 6) - 1,
};

struct RenderStats {
    int drawCalls = 0;
    int instances = 0;
    long long triangles = 0;
};

class RenderSystem : public SceneSystem {
public:
    explicit RenderSystem(Scene& scene);
    ~RenderSystem() override;

    void Render() override;

    // Instanced calls for all rigs (true, the default) or two calls per rig,
    // limbs and head, with the same meshes (false; only for comparing costs).
    bool instancing = true;
    // The parts drawn (RenderPass bits; all by default). The framebuffer
    // is cleared and the scene walked whatever is left out: only for
    // measuring what each part costs.
    unsigned passes = kAllPasses;
    // Colour behind everything when no camera is found.
    Color fallbackClearColor{0.1f, 0.1f, 0.12f, 1.0f};

    // Figures of the last Render.
    const RenderStats& lastStats() const { return stats_; }
    // Framebuffer size in pixels used by the last Render.
    glm::ivec2 framebufferSize() const;

    // The GL device, created on the first Render (null before).
    RenderDevice* device() const { return device_.get(); }

private:
    struct Frame;

    Scene& scene_;
    std::unique_ptr<Frame> frame_;
    std::unique_ptr<RenderDevice> device_;
    RenderStats stats_;
    glm::ivec2 size_{0, 0};
};

}  // namespace engine
