/*
 * Fits a raw image to its texture's pixel size and registers uvRect and that operation with the
 * type builder.
 */
#include "platform/engine/ui/RawImage.h"

#include <cmath>

#include "platform/engine/registry/TypeBuilder.h"
#include "platform/engine/ui/RectTransform.h"

void RawImage::SetNativeSize() {
    RectTransform* rect = GetRectTransform();
    if (!texture || !rect)
        return;
    // With the anchors together the parent adds nothing to the size, so the size delta below is
    // the whole size.
    rect->SetAnchorMax(rect->AnchorMin());
    // A texture 256 wide with a uvRect width of 0.5 gives 128.
    rect->SetSizeDelta({std::round(static_cast<float>(texture->width) * uvRect.width),
                        std::round(static_cast<float>(texture->height) * uvRect.height)});
}

void RawImage::Describe(TypeBuilder<RawImage>& b) {
    // uvRect as (x, y, width, height).
    b.Include<Graphic>()
        .Property<Vector4>(
            "uvRect",
            [](const RawImage& r) {
                return Vector4{r.uvRect.x, r.uvRect.y, r.uvRect.width, r.uvRect.height};
            },
            [](RawImage& r, Vector4 v) {
                r.uvRect = {v.x, v.y, v.z, v.w};
            })
        .ARCLASS_OPERATION(RawImage, SetNativeSize);
}
