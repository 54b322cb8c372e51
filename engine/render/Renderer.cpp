/*
 * Stores a renderer's materials and works out the values it draws with: the property block is
 * asked first, and the material drawn for slot 0 answers for whatever the block lacks.
 */
#include "engine/render/Renderer.h"

#include "engine/render/Shader.h"

namespace engine {

Renderer::Renderer() : materials_{DefaultMaterial()} {}

const MaterialPtr& Renderer::DefaultMaterial() {
    // Created on first use, then one shared object: changing it alters every renderer that still
    // draws with it.
    static const MaterialPtr m = Material::Create("Default");
    return m;
}

void Renderer::SetSharedMaterial(MaterialPtr material) {
    if (materials_.empty())
        materials_.push_back(std::move(material));
    else
        materials_.front() = std::move(material);
}

bool Renderer::SetMaterial(int index, MaterialPtr material) {
    if (index < 0 || index >= materialCount()) return false;
    materials_[static_cast<std::size_t>(index)] = std::move(material);
    return true;
}

Color Renderer::effectiveColor() const {
    Vec4 v;
    // When the block holds both colour properties, ColorId wins over BaseColorId.
    if (block_.TryGet(Shader::ColorId(), v)) return v;
    if (block_.TryGet(Shader::BaseColorId(), v)) return v;
    return drawnMaterial().color();
}

Color Renderer::effectiveEmission() const {
    Vec4 v;
    if (block_.TryGet(Shader::EmissionColorId(), v)) return v;
    return drawnMaterial().emissionColor();
}

Vec4 Renderer::effectiveMainTexSt() const {
    Vec4 v;
    if (block_.TryGet(Shader::MainTexStId(), v)) return v;
    return drawnMaterial().GetVector(Shader::MainTexStId());
}

}  // namespace engine
