/*
 * Looks up the graphic's rectangle, and through it the root canvas, afresh on each call, so
 * nothing is cached; without a RectTransform both are null.
 */
#include "platform/engine/ui/Graphic.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "platform/engine/ui/RectTransform.h"

RectTransform* Graphic::GetRectTransform() const {
    return Object().GetComponent<RectTransform>();
}

Canvas* Graphic::GetCanvas() const {
    RectTransform* rect = GetRectTransform();
    return rect ? rect->RootCanvas() : nullptr;
}

void Graphic::Describe(TypeBuilder<Graphic>& b) {
    b.ARCLASS_FIELD(Graphic, color).ARCLASS_FIELD(Graphic, raycastTarget);
}
