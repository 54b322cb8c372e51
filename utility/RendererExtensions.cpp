/*
 * Changes material colours, replaces a renderer's materials and reads or writes blend-shape
 * weights. The colour functions test for a property before choosing what to write, using ids
 * cached on first use. Blend-shape calls by name first turn the name into an index, with -1
 * standing for no match, and InRange then screens that index before a weight is touched.
 */
#include "utility/RendererExtensions.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/runtime/Log.h"

namespace {

// The null test must stay first, because && stops there and the shape count is never asked of a
// null renderer. The lower bound also rejects the -1 that a failed name lookup yields.
bool InRange(const engine::SkinnedMeshRenderer* smr, int index) {
    return smr != nullptr && index >= 0 && index < smr->blendShapeCount();
}

}  // namespace

int RendererExtensions::ColorProperty() {
    // A local static is initialised on the first call, so the lookup runs once and not during
    // program start-up.
    static const int id = engine::Shader::PropertyToID("_Color");
    return id;
}

int RendererExtensions::BaseColorProperty() {
    static const int id = engine::Shader::PropertyToID("_BaseColor");
    return id;
}

void RendererExtensions::SetColor(engine::Material& material, const engine::Color& color) {
    // A material that declares both properties has only "_BaseColor" changed. One that declares
    // neither still gets the "_Color" call, unlike the overloads below, which test first.
    if (material.HasProperty(BaseColorProperty()))
        material.SetColor(BaseColorProperty(), color);
    else
        material.SetColor(ColorProperty(), color);
}

void RendererExtensions::SetColor(engine::Material& material, std::string_view shaderProp,
                                  const engine::Color& color) {
    if (material.HasProperty(shaderProp)) material.SetColor(shaderProp, color);
}

void RendererExtensions::SetColor(engine::Material& material, int shaderProp,
                                  const engine::Color& color) {
    if (material.HasProperty(shaderProp)) material.SetColor(shaderProp, color);
}

void RendererExtensions::ChangeMaterial(engine::Renderer& renderer, engine::MaterialPtr material,
                                        int materialIndex) {
    if (!renderer.SetMaterial(materialIndex, std::move(material)))
        engine::Log::Error(fmt::format("Renderer doesn't have a material at {}", materialIndex),
                           &renderer);
}

void RendererExtensions::GetBlendShapeIndex(const engine::SkinnedMeshRenderer* skinnedMeshRenderer,
                                            std::string_view blendShapeName, int& blendShapeIndex) {
    // The result is written on every path, so a null renderer overwrites whatever the caller's
    // variable held with -1.
    blendShapeIndex =
        skinnedMeshRenderer ? skinnedMeshRenderer->GetBlendShapeIndex(blendShapeName) : -1;
}

void RendererExtensions::SetBlendShapeWeight(engine::SkinnedMeshRenderer* skinnedMeshRenderer,
                                             int blendShapeIndex, float blendShapeWeight) {
    if (!InRange(skinnedMeshRenderer, blendShapeIndex)) return;
    // A weight of 130 is stored as 100, and -5 as 0.
    skinnedMeshRenderer->SetBlendShapeWeight(blendShapeIndex,
                                             std::clamp(blendShapeWeight, 0.0f, 100.0f));
}

void RendererExtensions::SetBlendShapeWeight(engine::SkinnedMeshRenderer* skinnedMeshRenderer,
                                             std::string_view blendShapeName,
                                             float blendShapeWeight) {
    int index = -1;
    GetBlendShapeIndex(skinnedMeshRenderer, blendShapeName, index);
    if (!InRange(skinnedMeshRenderer, index)) return;
    // This goes straight to the renderer because the index overload would clamp: 130 is passed on
    // as 130 here.
    skinnedMeshRenderer->SetBlendShapeWeight(index, blendShapeWeight);
}

float RendererExtensions::GetBlendShapeWeight(
    const engine::SkinnedMeshRenderer* skinnedMeshRenderer, int blendShapeIndex) {
    if (!InRange(skinnedMeshRenderer, blendShapeIndex)) return 0.0f;
    return skinnedMeshRenderer->GetBlendShapeWeight(blendShapeIndex);
}

float RendererExtensions::GetBlendShapeWeight(
    const engine::SkinnedMeshRenderer* skinnedMeshRenderer, std::string_view blendShapeName) {
    int index = -1;
    GetBlendShapeIndex(skinnedMeshRenderer, blendShapeName, index);
    // An unknown name arrives at the index overload as -1, fails its range check and so reads as
    // 0.
    return GetBlendShapeWeight(skinnedMeshRenderer, index);
}
