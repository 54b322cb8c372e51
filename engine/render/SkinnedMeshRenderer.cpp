/*
 * Keeps one weight per blend shape of the shared mesh; the weight vector's size is the count that
 * bounds index checks.
 */
#include "engine/render/SkinnedMeshRenderer.h"

namespace engine {

void SkinnedMeshRenderer::SetSharedMesh(MeshPtr mesh) {
    mesh_ = std::move(mesh);
    // Setting the same mesh again also clears its weights; a null mesh leaves none.
    weights_.assign(mesh_ ? static_cast<std::size_t>(mesh_->blendShapeCount()) : 0u, 0.0f);
}

int SkinnedMeshRenderer::GetBlendShapeIndex(std::string_view name) const {
    return mesh_ ? mesh_->GetBlendShapeIndex(name) : -1;
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
    if (index < 0 || index >= blendShapeCount()) return 0.0f;
    return weights_[static_cast<std::size_t>(index)];
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
    if (index < 0 || index >= blendShapeCount()) return;
    weights_[static_cast<std::size_t>(index)] = weight;
}

}  // namespace engine
