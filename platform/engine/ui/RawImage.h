#pragma once

#include <memory>

#include "platform/engine/math/Rect.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/Texture.h"

template <class T> class TypeBuilder;

// A texture drawn directly (a downloaded picture); uvRect picks the part of it
// shown, in texture fractions.
class RawImage : public Graphic {
  public:
    static void Describe(TypeBuilder<RawImage>& b);

    std::shared_ptr<const Texture> texture;
    Rect uvRect{0, 0, 1, 1};

    // Sizes the rectangle to the texture's pixels within uvRect.
    void SetNativeSize();
};
