#pragma once

#include <memory>

#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/Sprite.h"

template <class T> class TypeBuilder;

// A sprite in a rectangle; a filled image shows only fillAmount of it (a
// progress bar, a star rating's mask).
class Image : public Graphic {
  public:
    static void Describe(TypeBuilder<Image>& b);

    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

    std::shared_ptr<const Sprite> sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    // Which edge or corner the fill starts from (0: left / bottom).
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    float FillAmount() const { return fillAmount_; }
    // Clamped to 0..1.
    void SetFillAmount(float amount);
    // Sizes the rectangle to the sprite's pixels (100 pixels per canvas unit
    // at 100 pixels per unit).
    void SetNativeSize();

  private:
    float fillAmount_ = 1;
};
