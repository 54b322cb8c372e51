/*
 * Holds the sprite texture, substituting the disc for null so sprite_ stays set.
 */
#include "engine/render/SpriteRenderer.h"

namespace engine {

SpriteRenderer::SpriteRenderer() : sprite_(Texture::Disc()) {}

void SpriteRenderer::SetSprite(std::shared_ptr<Texture> sprite) {
    sprite_ = sprite ? std::move(sprite) : Texture::Disc();
}

}  // namespace engine
