/*
 * Updates the visible parts of an item button: it reads or swaps the thumbnail texture and turns a
 * rating into the width of the star mask. Targets are looked up through references at the time of
 * the call, so a button without an icon or mask is left alone and the getter then returns null.
 */
#include "catalogue/Item.h"

#include "catalogue/ContentRating.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RawImage.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"

std::shared_ptr<const Texture> Item::ModuleIcon() const {
    RawImage* icon = moduleIcon.Get();
    return icon ? icon->texture : nullptr;
}

void Item::ModuleIcon(std::shared_ptr<const Texture> texture) {
    if (RawImage* icon = moduleIcon.Get())
        icon->texture = std::move(texture);
}

void Item::CalculateRatingPercentage(float rating) {
    Image* mask = ratingMask.Get();
    if (!mask)
        return;
    RectTransform* rect = mask->GetRectTransform();
    if (!rect)
        return;
    // The two minus signs cancel, leaving the scaled rating less the full range: a rating of 3
    // gives 54 − 90 = −36.
    float right = -(rating * ContentRating::MY_RATING_RANGE / -ContentRating::SERVER_RATING_RANGE +
                    ContentRating::MY_RATING_RANGE);
    // The y value is written back as read, so the mask's top edge stays put.
    rect->SetOffsetMax({right, rect->OffsetMax().y});
}

void Item::Describe(TypeBuilder<Item>& b) {
    b.ARCLASS_FIELD(Item, moduleName)
        .ARCLASS_FIELD(Item, moduleIcon)
        .ARCLASS_FIELD(Item, totalViews)
        .ARCLASS_FIELD(Item, totalReviews)
        .ARCLASS_FIELD(Item, ratingMask)
        .ARCLASS_FIELD(Item, preLaunchGO)
        .ARCLASS_FIELD(Item, needsConnectionGO)
        .ARCLASS_FIELD(Item, preLaunchRemainingDays)
        .ARCLASS_OPERATION(Item, CalculateRatingPercentage);
}
