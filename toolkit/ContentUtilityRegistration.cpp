#include "toolkit/ContentUtilityRegistration.h"

#include "platform/engine/components/Animator.h"
#include "platform/engine/components/AudioSource.h"
#include "platform/engine/registry/Registry.h"
#include "platform/engine/ui/Image.h"
#include "toolkit/AnimationControllerManager.h"
#include "toolkit/GameManager.h"
#include "toolkit/GameMenuController.h"
#include "toolkit/KaltrixMultiplayer/AnimationControllerManager.h"
#include "toolkit/UtilityContent.h"

namespace {

template <class T> void AddAnimationStepper(Registry& registry, std::string name) {
    registry.Add<T>(std::move(name))
        .Field("_animator", &T::_animator)
        .Field("_animMaxIndex", &T::_animMaxIndex)
        .Field("_animIndexName", &T::_animIndexName)
        .Operation("NextAnimation", &T::NextAnimation)
        .Operation("PreviousAnimation", &T::PreviousAnimation)
        .Operation("ResetAnimation", &T::ResetAnimation)
        .Operation("JumpOnAnimation", &T::JumpOnAnimation);
}

} // namespace

void RegisterContentUtilityTypes(Registry& registry) {
    // Audio clips are module data loaded by the audio layer, not scene-file fields.
    registry.Add<UtilityContent>("UtilityContent")
        .Field("m_musicAC", &UtilityContent::m_musicAC)
        .Field("m_voiceOverACObj", &UtilityContent::m_voiceOverACObj)
        .Operation("RestartCurrentScene", &UtilityContent::RestartCurrentScene);

    AddAnimationStepper<AnimationControllerManager>(registry, "AnimationControllerManager");
    AddAnimationStepper<KaltrixMultiplayer::AnimationControllerManager>(
        registry, "KaltrixMultiplayer.AnimationControllerManager");

    registry.Add<GameMenuController>("GameMenuController")
        .Field("m_scrollMenuAnimator", &GameMenuController::m_scrollMenuAnimator)
        .Field("m_musicUI", &GameMenuController::m_musicUI)
        .Field("m_voiceOverUI", &GameMenuController::m_voiceOverUI)
        .Field("m_musicIconOn", &GameMenuController::m_musicIconOn)
        .Field("m_musicIconOff", &GameMenuController::m_musicIconOff)
        .Field("m_voiceOverIconOn", &GameMenuController::m_voiceOverIconOn)
        .Field("m_voiceOverIconOff", &GameMenuController::m_voiceOverIconOff)
        .Operation("OpenScrollMenu", &GameMenuController::OpenScrollMenu)
        .Operation("ClickOnMusic", &GameMenuController::ClickOnMusic)
        .Operation("ClickOnVoiceOver", &GameMenuController::ClickOnVoiceOver);

    registry.Add<GameManager>("GameManager")
        .Operation("GoToMainMenu", &GameManager::GoToMainMenu)
        .Operation("Replay", &GameManager::Replay);
}
