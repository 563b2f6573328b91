/*
 * Looks the name up among the sprites and otherwise builds a texture holding just the name, so
 * callers never get null.
 */
#include "catalogue/TextureByName.h"

#include "platform/engine/ui/Sprite.h"
#include "platform/engine/ui/Texture.h"

std::shared_ptr<const Texture> TextureByName(const std::string& name) {
    std::shared_ptr<const Sprite> sprite = Sprite::Named(name);
    if (sprite && sprite->texture)
        return sprite->texture;
    // Each miss creates a separate object; nothing is cached here.
    auto texture = std::make_shared<Texture>();
    texture->name = name;
    return texture;
}
