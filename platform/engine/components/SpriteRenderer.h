#pragma once

#include <memory>

#include "platform/engine/components/Renderer.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/ui/Sprite.h"

template <class T> class TypeBuilder;

// Draws a sprite as a flat quad in the object's x-y plane, tinted by `color`.
class SpriteRenderer : public Renderer {
  public:
    static void Describe(TypeBuilder<SpriteRenderer>& b);

    std::shared_ptr<const Sprite> sprite;
    Color color = Color::White();
    bool flipX = false;
    bool flipY = false;

  protected:
    std::optional<::Bounds> LocalBounds() const override;
};
