#pragma once
// Base of everything drawn: a list of shared materials (slot 0 is the
// "shared material") and a per-renderer property block. The render system
// draws enabled renderers on active objects; in headless mode renderers only
// hold their data.

#include <iterator>
#include <memory>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/runtime/Component.h"

namespace engine {

class Renderer : public Component {
public:
    // The renderer's own list of shared materials, by value: changing the
    // returned list changes nothing until it is written back with
    // SetMaterials. A fresh renderer has one slot with the default material.
    std::vector<MaterialPtr> materials() const { return {materials_.begin(), materials_.end()}; }
    // Replaces the list (a null entry draws with the default material).
    void SetMaterials(std::vector<MaterialPtr> materials) {
        materials_.assign(std::make_move_iterator(materials.begin()),
                          std::make_move_iterator(materials.end()));
    }
    int materialCount() const { return static_cast<int>(materials_.size()); }
    // Slot 0, or null when the list is empty.
    MaterialPtr sharedMaterial() const { return materials_.empty() ? nullptr : materials_.front(); }
    // Puts `material` into slot 0 (adding the slot when the list is empty).
    void SetSharedMaterial(MaterialPtr material);
    // Puts `material` into slot `index`, in place; false (nothing changed)
    // when there is no such slot.
    bool SetMaterial(int index, MaterialPtr material);

    // Copies the block's values; they override the materials' values when
    // drawing. An empty block removes the override.
    void SetPropertyBlock(const MaterialPropertyBlock& block) { block_ = block; }
    // Copies the renderer's block into `out` (empty when none was set).
    void GetPropertyBlock(MaterialPropertyBlock& out) const { out = block_; }
    bool HasPropertyBlock() const { return !block_.isEmpty(); }
    const MaterialPropertyBlock& propertyBlock() const { return block_; }

    // The colours this renderer draws with: the block's override or the
    // slot-0 material's value (albedo, emission, "_MainTex_ST").
    Color effectiveColor() const;
    Color effectiveEmission() const;
    Vec4 effectiveMainTexSt() const;

    // The material used by default, white; shared by every renderer.
    static const MaterialPtr& DefaultMaterial();
    // The material slot 0 draws with: its own, or the default one when the
    // list is empty or the slot null (no reference count touched).
    const Material& drawnMaterial() const {
        const Material* m = materials_.empty() ? nullptr : materials_.front().get();
        return m ? *m : *DefaultMaterial();
    }

protected:
    Renderer();

private:
    // Pooled: a template copy's renderer takes a removed one's storage.
    std::vector<MaterialPtr, BlockPool::Allocator<MaterialPtr>> materials_;
    MaterialPropertyBlock block_;
};

}  // namespace engine
