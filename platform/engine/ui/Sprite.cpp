#include "platform/engine/ui/Sprite.h"

#include <map>

namespace {
// Built on first use, so it is ready whenever the first caller comes. std::less<> lets Named
// search by string_view without making a string.
std::map<std::string, std::shared_ptr<const Sprite>, std::less<>>& Registered() {
    static std::map<std::string, std::shared_ptr<const Sprite>, std::less<>> sprites;
    return sprites;
}
} // namespace

std::shared_ptr<const Sprite> Sprite::Create(std::shared_ptr<const Texture> texture, Rect rect, Vector2 pivot,
                                             float pixelsPerUnit) {
    auto sprite = std::make_shared<Sprite>();
    // The name is read before the texture pointer is moved away.
    sprite->name = texture ? texture->name : std::string();
    sprite->texture = std::move(texture);
    sprite->rect = rect;
    sprite->pivot = pivot;
    sprite->pixelsPerUnit = pixelsPerUnit;
    return sprite;
}

void Sprite::Register(std::shared_ptr<const Sprite> sprite) {
    if (sprite)
        Registered()[sprite->name] = std::move(sprite);
}

std::shared_ptr<const Sprite> Sprite::Named(std::string_view name) {
    auto& sprites = Registered();
    if (auto it = sprites.find(name); it != sprites.end())
        return it->second;
    // Not stored in the table, so a sprite registered later under this name is found by the next
    // lookup.
    auto placeholder = std::make_shared<Sprite>();
    placeholder->name = std::string(name);
    return placeholder;
}

void Sprite::ClearRegistered() {
    Registered().clear();
}
