/*
 * Lets the layout group beside it decide the size of a rectangle. Turning the fitter on or off
 * reports changed layout components to RectTransform, and the rectangle's refresh calls Fit, which
 * leaves an axis alone while it is Unconstrained.
 */
#include "platform/engine/ui/ContentSizeFitter.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "platform/engine/ui/LayoutGroup.h"
#include "platform/engine/ui/RectTransform.h"

void ContentSizeFitter::OnEnable() {
    RectTransform::LayoutComponentsChanged(Object());
}

void ContentSizeFitter::OnDisable() {
    RectTransform::LayoutComponentsChanged(Object());
}

void ContentSizeFitter::Fit(RectTransform& rect) {
    auto* group = Object().GetComponent<LayoutGroup>();
    if (!group || !group->IsActiveAndEnabled())
        return;
    // Both axes are measured before either is set, so the height used here comes from the width
    // before this call.
    const Vector2 preferred = group->PreferredSize(rect);
    if (horizontalFit == FitMode::PreferredSize)
        rect.SetLayoutSizeWithCurrentAnchors(RectAxis::Horizontal, preferred.x);
    if (verticalFit == FitMode::PreferredSize)
        rect.SetLayoutSizeWithCurrentAnchors(RectAxis::Vertical, preferred.y);
}

void ContentSizeFitter::Describe(TypeBuilder<ContentSizeFitter>& b) {
    b.ARCLASS_FIELD(ContentSizeFitter, horizontalFit, {"Unconstrained", "PreferredSize"})
        .ARCLASS_FIELD(ContentSizeFitter, verticalFit, {"Unconstrained", "PreferredSize"});
}
