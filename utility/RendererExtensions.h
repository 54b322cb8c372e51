#pragma once
// Material colours, swapping one material of a renderer, and blend-shape
// weights by index or by name.
//
// Form: static functions of RendererExtensions taking the material or
// renderer first. The blend-shape operations take a pointer and treat a null
// renderer as one without shapes.

#include <string_view>

#include "engine/render/Color.h"
#include "engine/render/Material.h"

namespace engine {
class Renderer;
class SkinnedMeshRenderer;
}  // namespace engine

class RendererExtensions {
public:
    RendererExtensions() = delete;

    // Shader property ids of "_Color" and "_BaseColor", looked up once.
    static int ColorProperty();
    static int BaseColorProperty();

    // Sets "_BaseColor" when the material declares it, else "_Color".
    static void SetColor(engine::Material& material, const engine::Color& color);
    // Sets the property only when the material declares it.
    static void SetColor(engine::Material& material, std::string_view shaderProp,
                         const engine::Color& color);
    static void SetColor(engine::Material& material, int shaderProp, const engine::Color& color);

    // Puts `material` into slot `materialIndex` of the renderer's list; an
    // index outside the list logs "Renderer doesn't have a material at
    // <index>" as an error and leaves the list as it was.
    static void ChangeMaterial(engine::Renderer& renderer, engine::MaterialPtr material,
                               int materialIndex = 0);

    // Index of the first blend shape named exactly (case-sensitive)
    // `blendShapeName`, or -1.
    static void GetBlendShapeIndex(const engine::SkinnedMeshRenderer* skinnedMeshRenderer,
                                   std::string_view blendShapeName, int& blendShapeIndex);
    // Sets the weight clamped to [0, 100]; nothing when the index is out of
    // range.
    static void SetBlendShapeWeight(engine::SkinnedMeshRenderer* skinnedMeshRenderer,
                                    int blendShapeIndex, float blendShapeWeight);
    // Sets the weight unchanged (not clamped, unlike the index form);
    // nothing for an unknown name.
    static void SetBlendShapeWeight(engine::SkinnedMeshRenderer* skinnedMeshRenderer,
                                    std::string_view blendShapeName, float blendShapeWeight);
    // The current weight, or 0 for an unknown shape or a null renderer.
    static float GetBlendShapeWeight(const engine::SkinnedMeshRenderer* skinnedMeshRenderer,
                                     int blendShapeIndex);
    static float GetBlendShapeWeight(const engine::SkinnedMeshRenderer* skinnedMeshRenderer,
                                     std::string_view blendShapeName);
};
