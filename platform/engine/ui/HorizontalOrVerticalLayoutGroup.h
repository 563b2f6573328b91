#pragma once

#include "platform/engine/ui/LayoutGroup.h"

template <class T> class TypeBuilder;

// Places the children one after another (left to right, or top to bottom),
// each keeping its own size, `spacing` apart.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
  public:
    // For both directions, which Include<HorizontalOrVerticalLayoutGroup> it.
    static void Describe(TypeBuilder<HorizontalOrVerticalLayoutGroup>& b);

    float spacing = 0;

  protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

    void ArrangeChildren(RectTransform& self, const std::vector<RectTransform*>& children) override;
    Vector2 PreferredSizeOf(RectTransform& self, const std::vector<RectTransform*>& children) override;
    bool OwnSettingsChanged() override;

  private:
    bool vertical_;
    float seenSpacing_ = 0;
};
