#pragma once

#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/ui/TextAnchor.h"

class RectTransform;

// Inner margins in canvas units.
struct RectOffset {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    int Horizontal() const { return left + right; }
    int Vertical() const { return top + bottom; }
};

// Places the active children of its object. Runs whenever a child's rectangle
// is read, after the group's own rectangle is up to date.
class LayoutGroup : public Behaviour {
  public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    virtual void Arrange(RectTransform& self) = 0;
    // The size that holds every child with the padding.
    virtual Vector2 PreferredSize(RectTransform& self) = 0;

  protected:
    static std::vector<RectTransform*> LayoutChildren(RectTransform& self);
    // Offset of content `required` long on the axis (0 x, 1 y) from the
    // rectangle's left or top edge, after padding and alignment.
    float StartOffset(RectTransform& self, int axis, float required) const;
    // Anchors the child to the top-left corner and places it `position` from
    // that corner (rightwards for x, downwards for y), `size` long.
    static void SetChildAlongAxis(RectTransform& child, int axis, float position, float size);
};
