#pragma once
// Per-renderer property values that override the shared materials' values
// when the renderer draws, without copying the materials. A renderer keeps
// a copy of the block given to SetPropertyBlock, so one block can be filled
// and applied to many renderers.
//
// Overrides the renderer understands: "_Color" and "_BaseColor" (albedo; a
// block's "_Color" wins over its "_BaseColor"), "_EmissionColor" and
// "_MainTex_ST". Other names are kept and readable but not drawn.

#include <string_view>
#include <vector>

#include "engine/render/Color.h"
#include "engine/runtime/BlockPool.h"
#include "engine/runtime/Math.h"

namespace engine {

class MaterialPropertyBlock {
public:
    void SetColor(std::string_view name, const Color& c);
    void SetColor(int id, const Color& c);
    void SetVector(std::string_view name, const Vec4& v) { SetColor(name, v); }
    void SetVector(int id, const Vec4& v) { SetColor(id, v); }
    // The value under the name; (0, 0, 0, 0) when the block has none.
    Color GetColor(std::string_view name) const;
    Color GetColor(int id) const;
    Vec4 GetVector(std::string_view name) const { return GetColor(name); }
    Vec4 GetVector(int id) const { return GetColor(id); }
    bool HasProperty(std::string_view name) const;
    bool HasProperty(int id) const;
    // Looks a value up; false (out untouched) when the block has none.
    bool TryGet(int id, Vec4& out) const;

    void Clear() { values_.clear(); }
    bool isEmpty() const { return values_.empty(); }
    int count() const { return static_cast<int>(values_.size()); }

    bool operator==(const MaterialPropertyBlock& o) const;

private:
    struct Entry {
        int id;
        Vec4 value;
        bool operator==(const Entry&) const = default;
    };
    // Pooled: every renderer of a template copy gets a block, which takes
    // the storage a removed renderer's block gave back.
    std::vector<Entry, BlockPool::Allocator<Entry>> values_;
};

}  // namespace engine
