#include "platform/engine/ui/RawImage.h"

#include <cmath>

#include "platform/engine/ui/RectTransform.h"

void RawImage::SetNativeSize() {
    RectTransform* rect = GetRectTransform();
    if (!texture || !rect)
        return;
    rect->SetAnchorMax(rect->AnchorMin());
    rect->SetSizeDelta({std::round(static_cast<float>(texture->width) * uvRect.width),
                        std::round(static_cast<float>(texture->height) * uvRect.height)});
}
