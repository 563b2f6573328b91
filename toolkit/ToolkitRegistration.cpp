#include "toolkit/ToolkitRegistration.h"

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
#include "toolkit/LabelRaycastHitUtility.h"
#include "toolkit/LineRendererPath.h"
#include "toolkit/LookAt.h"
#include "toolkit/MeshFadeByChangeMaterial.h"
#include "toolkit/MeshFaderChangeMaterialUtility.h"
#include "toolkit/MeshFaderUtility.h"
#include "toolkit/MeshHighlightUtility.h"
#include "toolkit/MotionHelpers.h"
#include "toolkit/MoveContentUpDown.h"
#include "toolkit/MultiplayerImageFader.h"
#include "toolkit/MyCameraRotate.h"
#include "toolkit/ObjectClickedBehaviour.h"
#include "toolkit/ObjectScaleUtility.h"
#include "toolkit/ObjectShowHideUtility.h"
#include "toolkit/ParticleEffectUtility.h"
#include "toolkit/PinchZoomRotate.h"
#include "toolkit/SceneHelpers.h"
#include "toolkit/SpriteAnimationClip.h"
#include "toolkit/TouchRotateAround.h"
#include "toolkit/TouchScrollUpDown.h"
#include "toolkit/UIAnimationController.h"

void RegisterToolkitTypes(Registry& registry) {
    registry.Describe<EventManagerUtility>("EventManagerUtility");
    registry.Describe<KaltrixMultiplayer::EventManagerUtility>("KaltrixMultiplayer.EventManagerUtility");
    registry.Describe<ImageFader>("ImageFader");
    registry.Describe<MultiplayerImageFader>("MultiplayerImageFader");
    registry.Describe<KaltrixMultiplayer::MultiplayerImageFader>("KaltrixMultiplayer.MultiplayerImageFader");
    registry.Describe<MeshFaderUtility>("MeshFaderUtility");
    registry.Describe<KaltrixMultiplayer::MeshFaderUtility>("KaltrixMultiplayer.MeshFaderUtility");
    registry.Describe<MeshFaderChangeMaterialUtility>("MeshFaderChangeMaterialUtility");
    registry.Describe<MeshFadeByChangeMaterial>("MeshFadeByChangeMaterial");
    registry.Describe<MeshHighlightUtility>("MeshHighlightUtility");
    registry.Describe<ObjectShowHideUtility>("ObjectShowHideUtility");
    registry.Describe<KaltrixMultiplayer::ObjectHideAndShowUtility>(
        "KaltrixMultiplayer.ObjectHideAndShowUtility");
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
    registry.Describe<KaltrixMultiplayer::LabelMessageController>(
        "KaltrixMultiplayer.LabelMessageController");
    registry.Describe<ExplodePart>("ExplodePart");
    registry.Describe<ExplodePartManager>("ExplodePartManager");
    registry.Describe<LookAt>("LookAt");
    registry.Describe<LookAtForward>("LookAtForward");
    registry.Describe<KaltrixMultiplayer::LookAtForward>("KaltrixMultiplayer.LookAtForward");
    registry.Describe<LookAtTarget>("LookAtTarget");
    registry.Describe<NamingManager>("NamingManager");
    registry.Describe<KaltrixMultiplayer::NamingManager>("KaltrixMultiplayer.NamingManager");
    registry.Describe<ObjectScaleUtility>("ObjectScaleUtility");
    registry.Describe<KaltrixMultiplayer::ObjectScaleUtility>("KaltrixMultiplayer.ObjectScaleUtility");
    registry.Describe<ParticleEffectUtility>("ParticleEffectUtility");
    registry.Describe<LineRendererPath>("LineRendererPath");
    registry.Describe<RotationAround>("RotationAround");
    registry.Describe<SpriteAnimationClip>("SpriteAnimationClip");
    registry.Describe<ChangeGOActiiveState>("ChangeGOActiiveState");
    registry.Describe<ChangeParent>("ChangeParent");
    registry.Describe<Mondavel::EnvironmentLightManager>("Mondavel.EnvironmentLightManager");
    registry.Describe<SmoothFallowCSharp>("SmoothFallowCSharp");
    registry.Describe<ObjectInstantiate>("ObjectInstantiate");
    registry.Describe<AtomRandomMovement>("AtomRandomMovement");
    registry.Describe<InsideGameHelper>("InsideGameHelper");
}
