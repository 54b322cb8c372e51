#pragma once
// Draws a mesh with the object's world transform. Renderers that share the
// mesh, texture and transparency are drawn in one instanced call.

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

class MeshRenderer : public Renderer {
public:
    const MeshPtr& mesh() const { return mesh_; }
    // Null draws nothing.
    void SetMesh(MeshPtr mesh) { mesh_ = std::move(mesh); }

private:
    MeshPtr mesh_;
};

}  // namespace engine
