#pragma once

#include "platform/engine/ui/LayoutGroup.h"

// Places the children one after another (left to right, or top to bottom),
// each keeping its own size, `spacing` apart.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
  public:
    float spacing = 0;

    void Arrange(RectTransform& self) override;
    Vector2 PreferredSize(RectTransform& self) override;

  protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

  private:
    bool vertical_;
};
