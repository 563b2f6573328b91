#include "toolkit/ToolkitRegistration.h"

#include "platform/engine/components/PlayableDirector.h"
#include "platform/engine/components/Renderer.h"
#include "platform/engine/registry/Registry.h"
#include "toolkit/DoubleTapDetect.h"
#include "toolkit/EventManagerUtility.h"
#include "toolkit/ExplodePart.h"
#include "toolkit/ExplodePartManager.h"
#include "toolkit/ImageFader.h"
#include "toolkit/KaltrixMultiplayer/EventManagerUtility.h"
#include "toolkit/KaltrixMultiplayer/LabelMessageController.h"
#include "toolkit/KaltrixMultiplayer/LongTapDetect.h"
#include "toolkit/KaltrixMultiplayer/MeshFaderUtility.h"
#include "toolkit/KaltrixMultiplayer/MultiplayerImageFader.h"
#include "toolkit/KaltrixMultiplayer/ObjectHideAndShowUtility.h"
#include "toolkit/MeshFadeByChangeMaterial.h"
#include "toolkit/MeshFaderChangeMaterialUtility.h"
#include "toolkit/MeshFaderUtility.h"
#include "toolkit/MeshHighlightUtility.h"
#include "toolkit/LabelRaycastHitUtility.h"
#include "toolkit/MoveContentUpDown.h"
#include "toolkit/MultiplayerImageFader.h"
#include "toolkit/MyCameraRotate.h"
#include "toolkit/ObjectClickedBehaviour.h"
#include "toolkit/ObjectShowHideUtility.h"
#include "toolkit/PinchZoomRotate.h"
#include "toolkit/TouchRotateAround.h"
#include "toolkit/TouchScrollUpDown.h"
#include "toolkit/UIAnimationController.h"

namespace {

const std::vector<std::string> kUseFadeEvent{"dontuse", "use"};

template <class T> void AddHub(Registry& registry, std::string name) {
    registry.Add<T>(std::move(name))
        .Operation("FadeInEvent", &T::FadeInEvent)
        .Operation("FadeOutEvent", &T::FadeOutEvent);
}

template <class T> void AddMultiplayerImageFader(Registry& registry, std::string name) {
    registry.Add<T>(std::move(name))
        .Field("fadeSpeed", &T::fadeSpeed)
        .Field("isFadeIn", &T::isFadeIn)
        .Operation("FadeInCall", &T::FadeInCall)
        .Operation("FadeOutCall", &T::FadeOutCall)
        .Operation("FadeInOutCall", &T::FadeInOutCall);
}

template <class T> void AddMeshFader(Registry& registry, std::string name) {
    registry.Add<T>(std::move(name))
        .Field("isFadeOut", &T::isFadeOut)
        .Field("fadeSpeed", &T::fadeSpeed)
        .Field("fadeLimit", &T::fadeLimit)
        .Field("propertyParam", &T::propertyParam)
        .Field("myFadeEvent", &T::myFadeEvent, kUseFadeEvent)
        .Operation("FadeInCall", &T::FadeInCall)
        .Operation("FadeOutCall", &T::FadeOutCall);
}

} // namespace

void RegisterToolkitTypes(Registry& registry) {
    AddHub<EventManagerUtility>(registry, "EventManagerUtility");
    AddHub<KaltrixMultiplayer::EventManagerUtility>(registry, "KaltrixMultiplayer.EventManagerUtility");

    registry.Add<ImageFader>("ImageFader")
        .Field("myFadeEvent", &ImageFader::myFadeEvent, kUseFadeEvent)
        .Field("fadeSpeed", &ImageFader::fadeSpeed)
        .Field("isFadeIn", &ImageFader::isFadeIn)
        .Operation("FadeInCall", &ImageFader::FadeInCall)
        .Operation("FadeOutCall", &ImageFader::FadeOutCall)
        .Operation("FadeInOutCall", &ImageFader::FadeInOutCall);
    AddMultiplayerImageFader<MultiplayerImageFader>(registry, "MultiplayerImageFader");
    AddMultiplayerImageFader<KaltrixMultiplayer::MultiplayerImageFader>(
        registry, "KaltrixMultiplayer.MultiplayerImageFader");

    AddMeshFader<MeshFaderUtility>(registry, "MeshFaderUtility");
    AddMeshFader<KaltrixMultiplayer::MeshFaderUtility>(registry, "KaltrixMultiplayer.MeshFaderUtility");

    // Materials are not scene-file fields yet: MeshFaderChangeMaterialUtility takes its
    // own, and MeshFadeByChangeMaterial's two materials are set by the code that builds it.
    registry.Add<MeshFaderChangeMaterialUtility>("MeshFaderChangeMaterialUtility")
        .Field("isFadeOut", &MeshFaderChangeMaterialUtility::isFadeOut)
        .Field("fadeSpeed", &MeshFaderChangeMaterialUtility::fadeSpeed)
        .Field("fadeLimit", &MeshFaderChangeMaterialUtility::fadeLimit)
        .Field("surfaceType", &MeshFaderChangeMaterialUtility::surfaceType)
        .Field("propertyParam", &MeshFaderChangeMaterialUtility::propertyParam)
        .Field("renderSurfaceParam", &MeshFaderChangeMaterialUtility::renderSurfaceParam);

    registry.Add<MeshFadeByChangeMaterial>("MeshFadeByChangeMaterial")
        .Field("myFadeEvent", &MeshFadeByChangeMaterial::myFadeEvent, kUseFadeEvent)
        .Field("startUpFade", &MeshFadeByChangeMaterial::startUpFade, {"yes", "no"})
        .Field("isFadeOut", &MeshFadeByChangeMaterial::isFadeOut)
        .Field("meshes", &MeshFadeByChangeMaterial::meshes)
        .Field("fadeSpeed", &MeshFadeByChangeMaterial::fadeSpeed)
        .Field("fadeLimit", &MeshFadeByChangeMaterial::fadeLimit)
        .Field("propertyParam", &MeshFadeByChangeMaterial::propertyParam)
        .Operation("FadeIn", &MeshFadeByChangeMaterial::FadeIn)
        .Operation("FadeOut", &MeshFadeByChangeMaterial::FadeOut)
        .Operation("SetToOpaque", &MeshFadeByChangeMaterial::SetToOpaque);

    registry.Add<MeshHighlightUtility>("MeshHighlightUtility")
        .Field("colorChangeMode", &MeshHighlightUtility::colorChangeMode, {"Loop", "OneTime"})
        .Field("_meshRenderer", &MeshHighlightUtility::_meshRenderer)
        .Field("startColor", &MeshHighlightUtility::startColor)
        .Field("endColor", &MeshHighlightUtility::endColor)
        .Field("colorParamName", &MeshHighlightUtility::colorParamName)
        .Field("speed", &MeshHighlightUtility::speed)
        .Field("oneTimeModeDuration", &MeshHighlightUtility::oneTimeModeDuration);

    registry.Add<ObjectShowHideUtility>("ObjectShowHideUtility")
        .Field("myFadeEvent", &ObjectShowHideUtility::myFadeEvent, kUseFadeEvent)
        .Field("showObjects", &ObjectShowHideUtility::showObjects)
        .Field("hideObjects", &ObjectShowHideUtility::hideObjects)
        .Field("waitTime", &ObjectShowHideUtility::waitTime)
        .Operation("ObjectShow", &ObjectShowHideUtility::ObjectShow)
        .Operation("ObjectHide", &ObjectShowHideUtility::ObjectHide);

    registry.Add<KaltrixMultiplayer::ObjectHideAndShowUtility>("KaltrixMultiplayer.ObjectHideAndShowUtility")
        .Field("gameobjects", &KaltrixMultiplayer::ObjectHideAndShowUtility::gameobjects);

    registry.Describe<PinchZoomRotate>("PinchZoomRotate");
    registry.Describe<TouchRotateAround>("TouchRotateAround");
    registry.Describe<TouchRotateAroundTransform>("TouchRotateAroundTransform");
    registry.Describe<TouchRotateAround360>("TouchRotateAround360");
    registry.Describe<TouchScrollUpDown>("TouchScrollUpDown");
    registry.Describe<MoveContentUpDown>("MoveContentUpDown");
    registry.Describe<MyCameraRotate>("MyCameraRotate");
    registry.Describe<DoubleTapDetect>("DoubleTapDetect");
    registry.Describe<KaltrixMultiplayer::DoubleTapDetect>("KaltrixMultiplayer.DoubleTapDetect");
    registry.Describe<KaltrixMultiplayer::LongTapDetect>("KaltrixMultiplayer.LongTapDetect");
    registry.Describe<ObjectClickedBehaviour>("ObjectClickedBehaviour");
    registry.Describe<LabelRaycastHitUtility>("LabelRaycastHitUtility");
    registry.Describe<UIAnimationController>("UIAnimationController");
    registry.Describe<KaltrixMultiplayer::LabelMessageController>("KaltrixMultiplayer.LabelMessageController");
    registry.Describe<ExplodePart>("ExplodePart");
    registry.Describe<ExplodePartManager>("ExplodePartManager");
    registry.Describe<PlayableDirector>("PlayableDirector");
}
