/*
 * Measures a sprite's quad in local units for Renderer::Bounds and describes the sprite, by name,
 * with its tint and flips.
 */
#include "platform/engine/components/SpriteRenderer.h"

#include "platform/engine/registry/TypeBuilder.h"

std::optional<::Bounds> SpriteRenderer::LocalBounds() const {
    // Guards the divisions below; with no local box, Renderer::Bounds falls back to a zero-size
    // one.
    if (!sprite || sprite->pixelsPerUnit <= 0)
        return std::nullopt;
    const float width = sprite->rect.width / sprite->pixelsPerUnit;
    const float height = sprite->rect.height / sprite->pixelsPerUnit;
    // The pivot sits at the local origin: a 200 by 100 rect at 100 pixels per unit with pivot (0,
    // 0) is centred at (1, 0.5).
    const Vector3 center{(0.5f - sprite->pivot.x) * width, (0.5f - sprite->pivot.y) * height, 0.0f};
    return ::Bounds{center, {width * 0.5f, height * 0.5f, 0.0f}};
}

void SpriteRenderer::Describe(TypeBuilder<SpriteRenderer>& b) {
    b.Include<Renderer>()
        .Property<std::string>(
            "sprite", [](const SpriteRenderer& s) { return s.sprite ? s.sprite->name : std::string(); },
            [](SpriteRenderer& s, std::string name) {
                s.sprite = name.empty() ? nullptr : Sprite::Named(name);
            })
        .ARCLASS_FIELD(SpriteRenderer, color)
        .ARCLASS_FIELD(SpriteRenderer, flipX)
        .ARCLASS_FIELD(SpriteRenderer, flipY);
}
