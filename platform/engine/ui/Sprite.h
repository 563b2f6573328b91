#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/math/Rect.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/ui/Texture.h"

// A picture for an image: a rectangle of a texture in pixels, a pivot (fraction
// of the rectangle) and its pixels per world unit. Scene files name sprites;
// whoever loads the pictures (the app's resources, a module bundle) registers
// them by name first.
struct Sprite {
    std::string name;
    std::shared_ptr<const Texture> texture;
    Rect rect;
    Vector2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100;

    static std::shared_ptr<const Sprite> Create(std::shared_ptr<const Texture> texture, Rect rect,
                                                Vector2 pivot, float pixelsPerUnit);
    static void Register(std::shared_ptr<const Sprite> sprite);
    // The registered sprite of that name; an unknown name gives a sprite of that
    // name without pixels, so that the name survives until a renderer resolves
    // it and a dump still shows it.
    static std::shared_ptr<const Sprite> Named(std::string_view name);
    static void ClearRegistered();
};
