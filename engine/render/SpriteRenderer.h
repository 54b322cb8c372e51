#pragma once
// A textured quad in the object's local XY plane, centred on the origin,
// `size` world units across (before scaling), facing -Z. Alpha-blended and
// drawn after opaque geometry. The texture is the sprite; the colour
// multiplies it (the property block's "_Color" overrides the colour).

#include <memory>

#include "engine/render/Color.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/runtime/Math.h"

namespace engine {

class SpriteRenderer : public Renderer {
public:
    SpriteRenderer();

    Color color = Colors::White;
    Vec2 size{1.0f, 1.0f};
    // The sprite's texture; never null (Texture::Disc() by default).
    const std::shared_ptr<Texture>& sprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<Texture> sprite);
    // When true the quad turns to face the camera (keeping its position).
    bool billboard = false;

private:
    std::shared_ptr<Texture> sprite_;
};

}  // namespace engine
