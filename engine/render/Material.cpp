/*
 * Stores a material's vector properties in a small list searched by id, with names turned into ids
 * by Shader::PropertyToID. Writes go through Slot, which creates missing entries as undeclared,
 * while DeclareProperty is what makes an entry count for HasProperty. Colours, emission and
 * texture tiling are all entries in this one list.
 */
#include "engine/render/Material.h"

#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace engine {

Material::Material(std::string name) : name_(std::move(name)), mainTexture_(Texture::White()) {
    DeclareProperty(Shader::ColorId(), Vec4(1.0f));
    DeclareProperty(Shader::EmissionColorId(), Vec4(0.0f, 0.0f, 0.0f, 1.0f));
    DeclareProperty(Shader::MainTexStId(), Vec4(1.0f, 1.0f, 0.0f, 0.0f));
}

std::shared_ptr<Material> Material::Create(std::string name, const Color& color) {
    auto m = std::make_shared<Material>(std::move(name));
    m->SetColor(color);
    return m;
}

const Material::Property* Material::Find(int id) const {
    for (const Property& p : properties_)
        if (p.id == id) return &p;
    return nullptr;
}

// The reference points into properties_, so use it before anything else is added to the list.
Material::Property& Material::Slot(int id) {
    for (Property& p : properties_)
        if (p.id == id) return p;
    properties_.push_back(Property{id, Vec4(0.0f), false});
    return properties_.back();
}

void Material::DeclareProperty(std::string_view name, const Vec4& defaultValue) {
    DeclareProperty(Shader::PropertyToID(name), defaultValue);
}

void Material::DeclareProperty(int id, const Vec4& defaultValue) {
    for (Property& p : properties_) {
        if (p.id != id) continue;
        // A value set before the declaration stays; only an undeclared slot
        // becomes visible to HasProperty.
        p.declared = true;
        return;
    }
    properties_.push_back(Property{id, defaultValue, true});
}

bool Material::HasProperty(std::string_view name) const {
    return HasProperty(Shader::PropertyToID(name));
}

// A stored value alone is not enough: after SetColor on an undeclared id, GetColor returns the
// colour but this stays false.
bool Material::HasProperty(int id) const {
    const Property* p = Find(id);
    return p && p->declared;
}

void Material::SetColor(std::string_view name, const Color& c) {
    SetColor(Shader::PropertyToID(name), c);
}
void Material::SetColor(int id, const Color& c) {
    Slot(id).value = c;
}

Color Material::GetColor(std::string_view name) const {
    return GetColor(Shader::PropertyToID(name));
}
Color Material::GetColor(int id) const {
    const Property* p = Find(id);
    return p ? p->value : Color(0.0f);
}

// Declaring "_BaseColor" switches which entry is read, so a colour set earlier through SetColor(c)
// stays in "_Color" and no longer shows here.
Color Material::color() const {
    return HasProperty(Shader::BaseColorId()) ? GetColor(Shader::BaseColorId())
                                              : GetColor(Shader::ColorId());
}

void Material::SetColor(const Color& c) {
    // Makes the same choice as color(), so a colour set here is the one read back.
    SetColor(HasProperty(Shader::BaseColorId()) ? Shader::BaseColorId() : Shader::ColorId(), c);
}

Color Material::emissionColor() const {
    return GetColor(Shader::EmissionColorId());
}
void Material::SetEmissionColor(const Color& c) {
    SetColor(Shader::EmissionColorId(), c);
}

Vec2 Material::mainTextureScale() const {
    const Vec4 st = GetColor(Shader::MainTexStId());
    return Vec2(st.x, st.y);
}
Vec2 Material::mainTextureOffset() const {
    const Vec4 st = GetColor(Shader::MainTexStId());
    return Vec2(st.z, st.w);
}
void Material::SetMainTextureScale(const Vec2& s) {
    // Scale sits in x and y and offset in z and w of one vector, so the other half is read and
    // written back. Setting scale (2, 2) on (1, 1, 0.5, 0) gives (2, 2, 0.5, 0).
    Vec4 st = GetColor(Shader::MainTexStId());
    SetColor(Shader::MainTexStId(), Vec4(s.x, s.y, st.z, st.w));
}
void Material::SetMainTextureOffset(const Vec2& o) {
    Vec4 st = GetColor(Shader::MainTexStId());
    SetColor(Shader::MainTexStId(), Vec4(st.x, st.y, o.x, o.y));
}

void Material::SetMainTexture(std::shared_ptr<Texture> texture) {
    // Null selects the white texture, which keeps mainTexture() from ever returning null.
    mainTexture_ = texture ? std::move(texture) : Texture::White();
}

}  // namespace engine
