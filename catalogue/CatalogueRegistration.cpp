/*
 * Hands the catalogue's behaviour classes to the engine's registry, one Describe call per class.
 * The function keeps no state of its own; everything it does ends up in the registry passed in.
 * The fields and operations a class offers are listed in that class's own Describe, not here, so a
 * new field is added there and only a new class changes this list.
 */
#include "catalogue/CatalogueRegistration.h"

#include "catalogue/ARProductSliderScrolling.h"
#include "catalogue/AssignContent.h"
#include "catalogue/ContentByBoardAndClass.h"
#include "catalogue/ControllVerticalHorizontalScrolling.h"
#include "catalogue/DownloadingAssetsBundleNew.h"
#include "catalogue/DownloadingBanner.h"
#include "catalogue/DownloadingItems.h"
#include "catalogue/GetContentByBoardAndClass.h"
#include "catalogue/GetContentByClass.h"
#include "catalogue/Item.h"
#include "catalogue/ItemInfo.h"
#include "catalogue/ModuleCollaboratorDescription.h"
#include "catalogue/RatingGameManager.h"
#include "catalogue/ScrollRectQTR.h"
#include "catalogue/ScrollSnapRect.h"
#include "catalogue/SetContentPanelLayout.h"
#include "catalogue/SlideShow.h"
#include "catalogue/UpdateUserRatings.h"
#include "catalogue/UpdateUserViews.h"
#include "platform/engine/registry/Registry.h"

// Each call gives the class twice, as the template argument and as text, and nothing here checks
// that the two agree. When a class is renamed or added, change both together, along with its
// header above.
void RegisterCatalogueTypes(Registry& registry) {
    registry.Describe<GetContentByClass>("GetContentByClass");
    registry.Describe<GetContentByBoardAndClass>("GetContentByBoardAndClass");
    registry.Describe<ContentByBoardAndClass>("ContentByBoardAndClass");
    registry.Describe<DownloadingItems>("DownloadingItems");
    registry.Describe<Item>("Item");
    registry.Describe<ModuleCollaboratorDescription>("ModuleCollaboratorDescription");
    registry.Describe<ItemInfo>("ItemInfo");
    registry.Describe<DownloadingAssetsBundleNew>("DownloadingAssetsBundleNew");
    registry.Describe<UpdateUserViews>("UpdateUserViews");
    registry.Describe<UpdateUserRatings>("UpdateUserRatings");
    registry.Describe<RatingGameManager>("RatingGameManager");
    registry.Describe<AssignContent>("AssignContent");
    registry.Describe<DownloadingBanner>("DownloadingBanner");
    registry.Describe<ARProductSliderScrolling>("ARProductSliderScrolling");
    registry.Describe<ScrollSnapRect>("ScrollSnapRect");
    registry.Describe<ScrollRectQTR>("ScrollRectQTR");
    registry.Describe<SlideShow>("SlideShow");
    registry.Describe<ControllVerticalHorizontalScrolling>("ControllVerticalHorizontalScrolling");
    registry.Describe<SetContentPanelLayout>("SetContentPanelLayout");
}
