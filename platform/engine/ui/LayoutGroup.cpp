/*
 * Decides when a group's children must be placed or measured again and gives subclasses the
 * placing arithmetic. Arrange and PreferredSize each take a snapshot of versions, settings and
 * size, compare it with the one behind their last result, and call the subclass when they differ.
 */
#include "platform/engine/ui/LayoutGroup.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "platform/engine/ui/RectTransform.h"

void LayoutGroup::OnEnable() {
    RectTransform::LayoutComponentsChanged(Object());
}

void LayoutGroup::OnDisable() {
    RectTransform::LayoutComponentsChanged(Object());
}

void LayoutGroup::Arrange(RectTransform& self) {
    const Inputs inputs = CurrentInputs(self);
    if (arrangedFor_ == inputs)
        return;
    ArrangeChildren(self, LayoutChildren(self));
    arrangedFor_ = inputs;
    // The children's new values are this arrangement's own doing.
    arrangedFor_->childValues = self.ChildValuesVersion();
}

Vector2 LayoutGroup::PreferredSize(RectTransform& self) {
    const Inputs inputs = CurrentInputs(self);
    // Measuring has its own snapshot, as it may run without Arrange; an empty one differs from any
    // inputs, so the first call measures.
    if (measuredFor_ != inputs) {
        preferredSize_ = PreferredSizeOf(self, LayoutChildren(self));
        measuredFor_ = inputs;
    }
    return preferredSize_;
}

LayoutGroup::Inputs LayoutGroup::CurrentInputs(RectTransform& self) {
    // OwnSettingsChanged comes first because it also remembers the new values; after a true
    // operand it would be skipped and report the same change again later.
    const bool changed = OwnSettingsChanged() || padding != seenPadding_ || childAlignment != seenAlignment_;
    if (changed) {
        seenPadding_ = padding;
        seenAlignment_ = childAlignment;
        // A counter, not a flag: whichever of Arrange and PreferredSize notices a change first,
        // the other still sees a new number.
        ++settingsVersion_;
    }
    return {self.Object().ChildrenVersion(), self.ChildValuesVersion(), settingsVersion_,
            self.RectForLayout().size()};
}

std::vector<RectTransform*> LayoutGroup::LayoutChildren(RectTransform& self) {
    std::vector<RectTransform*> children;
    for (auto& child : self.Object().Children()) {
        if (!child->ActiveSelf())
            continue;
        if (auto* rect = child->GetComponent<RectTransform>())
            children.push_back(rect);
    }
    return children;
}

float LayoutGroup::StartOffset(RectTransform& self, int axis, float required) const {
    const Rect rect = self.RectForLayout();
    const float available = axis == 0 ? rect.width : rect.height;
    const float padded = required + static_cast<float>(axis == 0 ? padding.Horizontal() : padding.Vertical());
    const int anchor = static_cast<int>(childAlignment);
    // The alignment's number splits into column and row: 5 gives column 2 (1.0, right edge) and
    // row 1 (0.5, middle).
    const float alignment =
        axis == 0 ? static_cast<float>(anchor % 3) * 0.5f : static_cast<float>(anchor / 3) * 0.5f;
    // With width 300, margins 10 and 20 and content 100, centring gives 10 + 170 * 0.5 = 95.
    // Content that is too long makes the free space negative, so when centred it overflows on both
    // sides.
    return static_cast<float>(axis == 0 ? padding.left : padding.top) + (available - padded) * alignment;
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float position, float size) {
    Vector2 anchored = child.AnchoredPositionForLayout();
    Vector2 sizeDelta = child.SizeDelta();
    const Vector2 pivot = child.Pivot();
    if (axis == 0) {
        sizeDelta.x = size;
        anchored.x = position + size * pivot.x;
    } else {
        sizeDelta.y = size;
        // Anchored y grows upwards, so a downward distance is negative: position 10, size 40 and
        // pivot 0.5 give -30.
        anchored.y = -position - size * (1 - pivot.y);
    }
    child.SetLayoutValues({0, 1}, {0, 1}, pivot, anchored, sizeDelta);
}

void LayoutGroup::Describe(TypeBuilder<LayoutGroup>& b) {
    // Padding as (left, right, top, bottom).
    b.Property<Vector4>(
         "padding",
         [](const LayoutGroup& g) {
             return Vector4{static_cast<float>(g.padding.left), static_cast<float>(g.padding.right),
                            static_cast<float>(g.padding.top), static_cast<float>(g.padding.bottom)};
         },
         [](LayoutGroup& g, Vector4 v) {
             // The casts drop fractions: 7.9 is stored as 7.
             g.padding = {static_cast<int>(v.x), static_cast<int>(v.y), static_cast<int>(v.z),
                          static_cast<int>(v.w)};
         })
        .ARCLASS_FIELD(LayoutGroup, childAlignment, kTextAnchorNames);
}
