/*
 * Decides at the start of each drag whether this view scrolls or its ancestors do, and keeps that
 * decision in `routeToParent` until the drag ends. OnBeginDrag compares the two components of the
 * movement with the axes this view may scroll. OnDrag and OnEndDrag only follow the flag, so one
 * gesture is never split between the two sides.
 */
#include "catalogue/ScrollRectQTR.h"

#include <cmath>

#include "platform/engine/SceneObject.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "platform/engine/ui/ExecuteEvents.h"
#include "platform/engine/ui/PointerEventData.h"
#include "platform/engine/ui/RectTransform.h"

// The walk starts at the parent, so this view never receives its own forwarded event, and it does
// not stop at the first ancestor with a handler.
template <class H, class F> void ScrollRectQTR::DoForParents(F&& call) {
    for (SceneObject* ancestor = Object().Parent(); ancestor; ancestor = ancestor->Parent())
        ExecuteEvents::Execute<H>(ancestor, call);
}

void ScrollRectQTR::OnInitializePotentialDrag(PointerEventData& eventData) {
    DoForParents<IInitializePotentialDragHandler>(
        [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(eventData); });
    // The direction is not known yet, so both the ancestors and this view prepare for the drag.
    ScrollRect::OnInitializePotentialDrag(eventData);
}

void ScrollRectQTR::OnBeginDrag(PointerEventData& eventData) {
    const float dx = std::abs(eventData.delta.x);
    const float dy = std::abs(eventData.delta.y);
    // A vertical-only view with a movement of (8, 3) routes to the parents, while (3, 8) stays
    // here. Equal components stay here too, because both comparisons are strict.
    routeToParent = (!horizontal && dx > dy) || (!vertical && dx < dy);
    if (routeToParent) {
        DoForParents<IBeginDragHandler>([&](IBeginDragHandler& h) { h.OnBeginDrag(eventData); });
    } else {
        ScrollRect::OnBeginDrag(eventData);
    }
}

void ScrollRectQTR::OnDrag(PointerEventData& eventData) {
    if (routeToParent) {
        DoForParents<IDragHandler>([&](IDragHandler& h) { h.OnDrag(eventData); });
    } else {
        ScrollRect::OnDrag(eventData);
    }
}

void ScrollRectQTR::OnEndDrag(PointerEventData& eventData) {
    if (routeToParent) {
        DoForParents<IEndDragHandler>([&](IEndDragHandler& h) { h.OnEndDrag(eventData); });
    } else {
        ScrollRect::OnEndDrag(eventData);
    }
    // Cleared only after the branch above has used it to deliver the end event.
    routeToParent = false;
}

void ScrollRectQTR::Describe(TypeBuilder<ScrollRectQTR>& b) {
    b.ARCLASS_FIELD(ScrollRectQTR, content)
        .ARCLASS_FIELD(ScrollRectQTR, viewport)
        .ARCLASS_FIELD(ScrollRectQTR, horizontal)
        .ARCLASS_FIELD(ScrollRectQTR, vertical)
        .ARCLASS_FIELD(ScrollRectQTR, movementType, {"Unrestricted", "Elastic", "Clamped"})
        .ARCLASS_FIELD(ScrollRectQTR, elasticity)
        .ARCLASS_FIELD(ScrollRectQTR, inertia)
        .ARCLASS_FIELD(ScrollRectQTR, decelerationRate)
        .ARCLASS_FIELD(ScrollRectQTR, scrollSensitivity);
}
