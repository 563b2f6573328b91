#include "platform/engine/ui/Image.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/RectTransform.h"

namespace {
// Canvas units per sprite pixel come from this reference density.
constexpr float kReferencePixelsPerUnit = 100;
} // namespace

void Image::SetFillAmount(float amount) {
    fillAmount_ = Mathf::Clamp01(amount);
}

void Image::SetNativeSize() {
    RectTransform* rect = GetRectTransform();
    if (!sprite || !rect || sprite->pixelsPerUnit <= 0)
        return;
    const float unitsPerPixel = kReferencePixelsPerUnit / sprite->pixelsPerUnit;
    rect->SetAnchorMax(rect->AnchorMin());
    rect->SetSizeDelta(sprite->rect.size() * unitsPerPixel);
}
