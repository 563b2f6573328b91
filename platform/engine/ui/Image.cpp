/*
 * Keeps an image's fill amount in range, sizes its rectangle from the sprite and registers its
 * fields by name. The registered fillAmount uses the clamping setter, and the sprite is registered
 * as its name, where an empty one clears it.
 */
#include "platform/engine/ui/Image.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Sprite.h"

namespace {
// Canvas units per sprite pixel come from this reference density.
constexpr float kReferencePixelsPerUnit = 100;
} // namespace

void Image::SetFillAmount(float amount) {
    fillAmount_ = Mathf::Clamp01(amount);
}

void Image::SetNativeSize() {
    RectTransform* rect = GetRectTransform();
    // A density of zero or less is refused before it becomes a divisor.
    if (!sprite || !rect || sprite->pixelsPerUnit <= 0)
        return;
    // At 200 pixels per unit the factor is 0.5, so a 64 by 32 sprite becomes 32 by 16.
    const float unitsPerPixel = kReferencePixelsPerUnit / sprite->pixelsPerUnit;
    // With both anchors at one point the size delta is the full size, not an addition to a
    // stretched span.
    rect->SetAnchorMax(rect->AnchorMin());
    rect->SetSizeDelta(sprite->rect.size() * unitsPerPixel);
}

void Image::Describe(TypeBuilder<Image>& b) {
    b.Include<Graphic>()
        .Property<std::string>(
            "sprite", [](const Image& i) { return i.sprite ? i.sprite->name : std::string(); },
            [](Image& i, std::string name) { i.sprite = name.empty() ? nullptr : Sprite::Named(name); })
        .ARCLASS_FIELD(Image, type, {"Simple", "Sliced", "Tiled", "Filled"})
        .ARCLASS_FIELD(Image, fillMethod, {"Horizontal", "Vertical", "Radial90", "Radial180", "Radial360"})
        .ARCLASS_FIELD(Image, fillOrigin)
        .ARCLASS_FIELD(Image, fillClockwise)
        .ARCLASS_FIELD(Image, preserveAspect)
        .Property<float>(
            "fillAmount", [](const Image& i) { return i.FillAmount(); },
            [](Image& i, float f) { i.SetFillAmount(f); })
        .ARCLASS_OPERATION(Image, SetNativeSize);
}
