#pragma once
// A material: the shared look of renderers (albedo colour, emission, a
// texture with tiling and offset), plus named vector properties. Materials
// are shared through std::shared_ptr; changing one changes every renderer
// that uses it. Per-renderer colours go through MaterialPropertyBlock.
//
// A material declares the properties its shader has: every material has
// "_Color", "_EmissionColor" and "_MainTex_ST"; "_BaseColor" (and any other
// name) is declared with DeclareProperty. HasProperty answers for declared
// properties only; setting an undeclared property stores the value without
// declaring it, and the renderer ignores it.
//
// The renderer's albedo is "_BaseColor" when declared, else "_Color".

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Color.h"
#include "engine/runtime/Math.h"

namespace engine {

class Texture;

class Material {
public:
    // A material with the standard properties: white "_Color", black
    // "_EmissionColor", "_MainTex_ST" (1, 1, 0, 0), the white texture.
    explicit Material(std::string name = "Material");
    // A copy (own property values, same texture).
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    static std::shared_ptr<Material> Create(std::string name = "Material",
                                            const Color& color = Colors::White);

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // Adds a property to the declared set with a default value; keeps the
    // current value when it is already declared.
    void DeclareProperty(std::string_view name, const Vec4& defaultValue = Vec4(0.0f));
    void DeclareProperty(int id, const Vec4& defaultValue = Vec4(0.0f));
    bool HasProperty(std::string_view name) const;
    bool HasProperty(int id) const;

    void SetColor(std::string_view name, const Color& c);
    void SetColor(int id, const Color& c);
    // The stored value; (0, 0, 0, 0) when nothing is stored under the name.
    Color GetColor(std::string_view name) const;
    Color GetColor(int id) const;
    void SetVector(std::string_view name, const Vec4& v) { SetColor(name, v); }
    void SetVector(int id, const Vec4& v) { SetColor(id, v); }
    Vec4 GetVector(std::string_view name) const { return GetColor(name); }
    Vec4 GetVector(int id) const { return GetColor(id); }

    // Shortcuts: the albedo ("_BaseColor" when declared, else "_Color"),
    // "_EmissionColor", and the texture's scale and offset ("_MainTex_ST").
    Color color() const;
    void SetColor(const Color& c);
    Color emissionColor() const;
    void SetEmissionColor(const Color& c);
    Vec2 mainTextureScale() const;
    Vec2 mainTextureOffset() const;
    void SetMainTextureScale(const Vec2& s);
    void SetMainTextureOffset(const Vec2& o);

    // The albedo texture; never null (the white texture by default).
    const std::shared_ptr<Texture>& mainTexture() const { return mainTexture_; }
    void SetMainTexture(std::shared_ptr<Texture> texture);

    // Drawn with alpha blending after opaque geometry when true.
    bool transparent = false;

private:
    struct Property {
        int id;
        Vec4 value;
        bool declared;
    };
    const Property* Find(int id) const;
    Property& Slot(int id);

    std::string name_;
    std::vector<Property> properties_;
    std::shared_ptr<Texture> mainTexture_;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace engine
