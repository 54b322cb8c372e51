/*
 * Stores overrides as a flat list of id and value pairs that each lookup scans from the front. The
 * overloads taking a name turn it into an id with Shader::PropertyToID and forward to the id
 * versions. Reads by value go through TryGet.
 */
#include "engine/render/MaterialPropertyBlock.h"

#include "engine/render/Shader.h"

namespace engine {

void MaterialPropertyBlock::SetColor(std::string_view name, const Color& c) {
    SetColor(Shader::PropertyToID(name), c);
}

void MaterialPropertyBlock::SetColor(int id, const Color& c) {
    // Overwriting in place keeps at most one entry per id, so the first match in a lookup is the
    // only one.
    for (Entry& e : values_) {
        if (e.id == id) {
            e.value = c;
            return;
        }
    }
    values_.push_back(Entry{id, c});
}

Color MaterialPropertyBlock::GetColor(std::string_view name) const {
    return GetColor(Shader::PropertyToID(name));
}

Color MaterialPropertyBlock::GetColor(int id) const {
    // TryGet leaves v alone on a miss, so this zero is the default returned.
    Vec4 v(0.0f);
    TryGet(id, v);
    return v;
}

bool MaterialPropertyBlock::HasProperty(std::string_view name) const {
    return HasProperty(Shader::PropertyToID(name));
}

bool MaterialPropertyBlock::HasProperty(int id) const {
    for (const Entry& e : values_)
        if (e.id == id) return true;
    return false;
}

bool MaterialPropertyBlock::TryGet(int id, Vec4& out) const {
    for (const Entry& e : values_) {
        if (e.id == id) {
            out = e.value;
            return true;
        }
    }
    return false;
}

bool MaterialPropertyBlock::operator==(const MaterialPropertyBlock& o) const {
    return values_ == o.values_;
}

}  // namespace engine
