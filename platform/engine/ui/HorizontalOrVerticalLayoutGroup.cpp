/*
 * Lays children out in a single row or column and measures the space they need. Both jobs turn the
 * direction into a main axis (0 for x, 1 for y) and a cross axis, and read lengths from the
 * children's size deltas. A remembered copy of the spacing lets the base class tell when to redo
 * its work.
 */
#include "platform/engine/ui/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

#include "platform/engine/registry/TypeBuilder.h"
#include "platform/engine/ui/RectTransform.h"

namespace {
float Along(Vector2 v, int axis) {
    return axis == 0 ? v.x : v.y;
}
} // namespace

void HorizontalOrVerticalLayoutGroup::ArrangeChildren(RectTransform& self,
                                                      const std::vector<RectTransform*>& children) {
    // Besides having nothing to place, an empty list would make size() - 1 wrap to a huge unsigned
    // number.
    if (children.empty())
        return;
    const int main = vertical_ ? 1 : 0;
    const int cross = 1 - main;
    float total = spacing * static_cast<float>(children.size() - 1);
    for (RectTransform* child : children)
        total += Along(child->SizeDelta(), main);
    // With lengths 50, 30 and 20 and spacing 10, total is 120 and the children start 0, 60 and 100
    // past this offset.
    float position = StartOffset(self, main, total);
    for (RectTransform* child : children) {
        const float length = Along(child->SizeDelta(), main);
        const float width = Along(child->SizeDelta(), cross);
        SetChildAlongAxis(*child, main, position, length);
        // The cross axis is aligned per child, so children of different widths can each be
        // centred.
        SetChildAlongAxis(*child, cross, StartOffset(self, cross, width), width);
        position += length + spacing;
    }
}

Vector2 HorizontalOrVerticalLayoutGroup::PreferredSizeOf(RectTransform&,
                                                         const std::vector<RectTransform*>& children) {
    const int main = vertical_ ? 1 : 0;
    float length = children.empty() ? 0 : spacing * static_cast<float>(children.size() - 1);
    float width = 0;
    for (RectTransform* child : children) {
        length += Along(child->SizeDelta(), main);
        width = std::max(width, Along(child->SizeDelta(), 1 - main));
    }
    const Vector2 content = vertical_ ? Vector2{width, length} : Vector2{length, width};
    return content +
           Vector2{static_cast<float>(padding.Horizontal()), static_cast<float>(padding.Vertical())};
}

bool HorizontalOrVerticalLayoutGroup::OwnSettingsChanged() {
    const bool changed = spacing != seenSpacing_;
    seenSpacing_ = spacing;
    return changed;
}

void HorizontalOrVerticalLayoutGroup::Describe(TypeBuilder<HorizontalOrVerticalLayoutGroup>& b) {
    b.Include<LayoutGroup>().ARCLASS_FIELD(HorizontalOrVerticalLayoutGroup, spacing);
}
