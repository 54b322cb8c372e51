#pragma once
// A renderer for deforming characters: a shared mesh with named blend
// shapes whose weights (0..100 by convention, not clamped here) are kept per
// renderer. When the object also carries a StickmanRig, the rig draws the
// character with this renderer's materials and property block; otherwise
// the shared mesh is drawn with the weighted blend shapes applied.

#include <string_view>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

class SkinnedMeshRenderer : public Renderer {
public:
    const MeshPtr& sharedMesh() const { return mesh_; }
    // Sets the mesh; weights are reset to 0, one per blend shape.
    void SetSharedMesh(MeshPtr mesh);

    // Number of blend shapes of the shared mesh (0 without a mesh).
    int blendShapeCount() const { return static_cast<int>(weights_.size()); }
    // Index of the first shape named exactly `name`, or -1.
    int GetBlendShapeIndex(std::string_view name) const;
    // The weight of shape `index`; 0 when out of range.
    float GetBlendShapeWeight(int index) const;
    // Stores the weight unchanged; ignored when out of range.
    void SetBlendShapeWeight(int index, float weight);

private:
    MeshPtr mesh_;
    std::vector<float> weights_;
};

}  // namespace engine
