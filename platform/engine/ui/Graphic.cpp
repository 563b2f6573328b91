#include "platform/engine/ui/Graphic.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/RectTransform.h"

RectTransform* Graphic::GetRectTransform() const {
    return Object().GetComponent<RectTransform>();
}

Canvas* Graphic::GetCanvas() const {
    RectTransform* rect = GetRectTransform();
    return rect ? rect->RootCanvas() : nullptr;
}
