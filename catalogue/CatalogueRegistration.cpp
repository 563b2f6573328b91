#include "catalogue/CatalogueRegistration.h"

#include "catalogue/ARProductSliderScrolling.h"
#include "catalogue/AssignContent.h"
#include "catalogue/BundleCacheSettings.h"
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
#include "platform/engine/SceneObject.h"
#include "platform/engine/registry/Registry.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Dropdown.h"
#include "platform/engine/ui/GridLayoutGroup.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RawImage.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Toggle.h"

namespace {

template <class T> void AddPagedScroller(Registry& registry, std::string name) {
    registry.Add<T>(std::move(name))
        .Field("startingPage", &T::startingPage)
        .Field("fastSwipeThresholdTime", &T::fastSwipeThresholdTime)
        .Field("fastSwipeThresholdDistance", &T::fastSwipeThresholdDistance)
        .Field("decelerationRate", &T::decelerationRate)
        .Field("prevButton", &T::prevButton)
        .Field("nextButton", &T::nextButton)
        .Field("unselectedPage", &T::unselectedPage)
        .Field("selectedPage", &T::selectedPage)
        .Field("pageSelectionIcons", &T::pageSelectionIcons)
        .Field("changeTime", &T::changeTime)
        .Operation("NextScreen", &T::NextScreen)
        .Operation("PreviousScreen", &T::PreviousScreen)
        .Operation("SetPage", &T::SetPage)
        .Operation("LerpToPage", &T::LerpToPage);
}

} // namespace

void RegisterCatalogueTypes(Registry& registry) {
    registry.Add<GetContentByClass>("GetContentByClass")
        .Field("classPrefab", &GetContentByClass::classPrefab)
        .Field("classesParent", &GetContentByClass::classesParent)
        .Field("m_selected", &GetContentByClass::m_selected)
        .Field("m_deselected", &GetContentByClass::m_deselected)
        .Operation("ResetSelectedClass", &GetContentByClass::ResetSelectedClass);

    registry.Add<GetContentByBoardAndClass>("GetContentByBoardAndClass")
        .Field("boardPrefab", &GetContentByBoardAndClass::boardPrefab)
        .Field("classPrefab", &GetContentByBoardAndClass::classPrefab)
        .Field("boardsParent", &GetContentByBoardAndClass::boardsParent)
        .Field("classesParent", &GetContentByBoardAndClass::classesParent)
        .Field("boardPanel", &GetContentByBoardAndClass::boardPanel)
        .Field("classPanel", &GetContentByBoardAndClass::classPanel)
        .Field("boardNameText", &GetContentByBoardAndClass::boardNameText)
        .Field("defaultSprite", &GetContentByBoardAndClass::defaultSprite)
        .Field("selectedSprite", &GetContentByBoardAndClass::selectedSprite)
        .Field("clearContentsBtn", &GetContentByBoardAndClass::clearContentsBtn)
        .Field("closeBtn", &GetContentByBoardAndClass::closeBtn)
        .Operation("ContentSelection", &GetContentByBoardAndClass::ContentSelection);

    registry.Add<ContentByBoardAndClass>("ContentByBoardAndClass")
        .Field("boardDropDown", &ContentByBoardAndClass::boardDropDown)
        .Field("classDropDown", &ContentByBoardAndClass::classDropDown)
        .Field("message", &ContentByBoardAndClass::message)
        .Field("submit", &ContentByBoardAndClass::submit)
        .Field("cancel", &ContentByBoardAndClass::cancel)
        .Field("close", &ContentByBoardAndClass::close)
        .Operation("SelectBoard", &ContentByBoardAndClass::SelectBoard)
        .Operation("ContentSelection", &ContentByBoardAndClass::ContentSelection)
        .Operation("HideMessage", &ContentByBoardAndClass::HideMessage);

    registry.Add<DownloadingItems>("DownloadingItems")
        .Field("categoryContainer", &DownloadingItems::categoryContainer)
        .Field("categotyPanel", &DownloadingItems::categotyPanel)
        .Field("itemPanel", &DownloadingItems::itemPanel)
        .Operation("ClearBoardContentSelection", &DownloadingItems::ClearBoardContentSelection)
        .Operation("TryAgain", &DownloadingItems::TryAgain)
        .Operation("LoadARScene", &DownloadingItems::LoadARScene)
        .Operation("ShowPrelaunchMessage", &DownloadingItems::ShowPrelaunchMessage)
        .Operation("ClearAB", &DownloadingItems::ClearAB);

    registry.Add<Item>("Item")
        .Field("moduleName", &Item::moduleName)
        .Field("moduleIcon", &Item::moduleIcon)
        .Field("totalViews", &Item::totalViews)
        .Field("totalReviews", &Item::totalReviews)
        .Field("ratingMask", &Item::ratingMask)
        .Field("preLaunchGO", &Item::preLaunchGO)
        .Field("preLaunchRemainingDays", &Item::preLaunchRemainingDays)
        .Operation("CalculateRatingPercentage", &Item::CalculateRatingPercentage);

    registry.Add<ModuleCollaboratorDescription>("ModuleCollaboratorDescription")
        .Field("contentDescriptionPopup", &ModuleCollaboratorDescription::contentDescriptionPopup)
        .Field("contentDescription", &ModuleCollaboratorDescription::contentDescription)
        .Field("collaboratorAvatar", &ModuleCollaboratorDescription::collaboratorAvatar)
        .Field("defaultAvatar", &ModuleCollaboratorDescription::defaultAvatar)
        .Field("colloabratorTitle", &ModuleCollaboratorDescription::colloabratorTitle)
        .Field("collaboratorName", &ModuleCollaboratorDescription::collaboratorName)
        .Field("collaboratorDescription", &ModuleCollaboratorDescription::collaboratorDescription)
        .Field("prelaunchDate", &ModuleCollaboratorDescription::prelaunchDate)
        .Field("launchGO", &ModuleCollaboratorDescription::launchGO)
        .Field("signinGO", &ModuleCollaboratorDescription::signinGO)
        .Field("maxAttemptExausted", &ModuleCollaboratorDescription::maxAttemptExausted)
        .Field("m_acceptTnC", &ModuleCollaboratorDescription::m_acceptTnC)
        .Field("assignGO", &ModuleCollaboratorDescription::assignGO)
        .Operation("SetMaxAttemptsExaustedMessage", &ModuleCollaboratorDescription::SetMaxAttemptsExaustedMessage);

    registry.Add<ItemInfo>("ItemInfo")
        .Field("canRotate", &ItemInfo::canRotate)
        .Operation("StartRotation", &ItemInfo::StartRotation);

    registry.Add<DownloadingAssetsBundleNew>("DownloadingAssetsBundleNew")
        .Field("_parent", &DownloadingAssetsBundleNew::_parent)
        .Field("MarkerScanners", &DownloadingAssetsBundleNew::MarkerScanners)
        .Field("SceneChangeMode", &DownloadingAssetsBundleNew::SceneChangeMode)
        .Field("resizePanel", &DownloadingAssetsBundleNew::resizePanel)
        .Field("fillAmountImg", &DownloadingAssetsBundleNew::fillAmountImg)
        .Field("downloadProgressText", &DownloadingAssetsBundleNew::downloadProgressText)
        .Field("internetErrorMsg", &DownloadingAssetsBundleNew::internetErrorMsg)
        .Field("serverErrorIcon", &DownloadingAssetsBundleNew::serverErrorIcon)
        .Field("networkErrorIcon", &DownloadingAssetsBundleNew::networkErrorIcon)
        .Field("_cautionPanel", &DownloadingAssetsBundleNew::_cautionPanel)
        .Field("m_ContentNotes", &DownloadingAssetsBundleNew::m_ContentNotes)
        .Operation("ABDownloadingStart", &DownloadingAssetsBundleNew::ABDownloadingStart)
        .Operation("UnloadAssetBundle", &DownloadingAssetsBundleNew::UnloadAssetBundle)
        .Operation("LoadScene", &DownloadingAssetsBundleNew::LoadScene);

    registry.Add<UpdateUserViews>("UpdateUserViews")
        .Operation("SendUpdateViewRequest", &UpdateUserViews::SendUpdateViewRequest)
        .Operation("SubmitContentViewTime", &UpdateUserViews::SubmitContentViewTime);

    registry.Add<UpdateUserRatings>("UpdateUserRatings")
        .Field("starButton", &UpdateUserRatings::starButton)
        .Field("_ratingPanel", &UpdateUserRatings::_ratingPanel)
        .Field("_ratingSuccessPanel", &UpdateUserRatings::_ratingSuccessPanel)
        .Field("_spinner", &UpdateUserRatings::_spinner)
        .Field("acceptButton", &UpdateUserRatings::acceptButton)
        .Field("_ratingMessage", &UpdateUserRatings::_ratingMessage)
        .Operation("InitRating", &UpdateUserRatings::InitRating)
        .Operation("RateApplication", &UpdateUserRatings::RateApplication)
        .Operation("AcceptRating", &UpdateUserRatings::AcceptRating)
        .Operation("RateLater", &UpdateUserRatings::RateLater)
        .Operation("BackToMenu", &UpdateUserRatings::BackToMenu)
        .Operation("InvokeBack", &UpdateUserRatings::InvokeBack);

    registry.Add<RatingGameManager>("RatingGameManager").Operation("Init", &RatingGameManager::Init);
    registry.Add<AssignContent>("AssignContent")
        .Operation("SendAssignContentRequest", &AssignContent::SendAssignContentRequest);

    registry.Describe<BundleCacheSettings>("BundleCacheSettings");

    registry.Add<DownloadingBanner>("DownloadingBanner")
        .Field("bannerContainer", &DownloadingBanner::bannerContainer)
        .Field("imageSlider", &DownloadingBanner::imageSlider)
        .Field("imageNumber", &DownloadingBanner::imageNumber);
    AddPagedScroller<ARProductSliderScrolling>(registry, "ARProductSliderScrolling");
    AddPagedScroller<ScrollSnapRect>(registry, "ScrollSnapRect");

    registry.Add<ScrollRectQTR>("ScrollRectQTR")
        .Field("content", &ScrollRectQTR::content)
        .Field("viewport", &ScrollRectQTR::viewport)
        .Field("horizontal", &ScrollRectQTR::horizontal)
        .Field("vertical", &ScrollRectQTR::vertical)
        .Field("movementType", &ScrollRectQTR::movementType, {"Unrestricted", "Elastic", "Clamped"})
        .Field("elasticity", &ScrollRectQTR::elasticity)
        .Field("inertia", &ScrollRectQTR::inertia)
        .Field("decelerationRate", &ScrollRectQTR::decelerationRate)
        .Field("scrollSensitivity", &ScrollRectQTR::scrollSensitivity);

    registry.Add<SlideShow>("SlideShow")
        .Field("slides", &SlideShow::slides)
        .Field("changeTime", &SlideShow::changeTime)
        .Field("uvXPos", &SlideShow::uvXPos);
    registry.Add<ControllVerticalHorizontalScrolling>("ControllVerticalHorizontalScrolling")
        .Field("ColliderPanel", &ControllVerticalHorizontalScrolling::ColliderPanel)
        .Field("screenFader", &ControllVerticalHorizontalScrolling::screenFader);
    registry.Add<SetContentPanelLayout>("SetContentPanelLayout")
        .Field("screenRatio", &SetContentPanelLayout::screenRatio);
}
