#include "toolkit/GameMenuController.h"

#include <memory>

#include "platform/engine/SceneObject.h"
#include "platform/engine/components/Animator.h"
#include "platform/engine/components/AnimatorController.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Sprite.h"
#include "toolkit/UtilityContent.h"

namespace {

void ShowIcon(const Ref<Image>& icon, const std::string& sprite) {
    if (Image* image = icon.Get()) image->sprite = Sprite::Named(sprite);
}

// The button that holds the icon: on the icon's object or above it.
void SetButtonInteractable(const Ref<Image>& icon, bool interactable) {
    Image* image = icon.Get();
    if (!image) return;
    if (Button* button = image->Object().GetComponentInParent<Button>()) button->interactable = interactable;
}

// The sliding menu's states, switched by its bool "open". Scene files can only name a
// controller for an animation backend to supply, and no backend supplies this one.
std::shared_ptr<const AnimatorController> ScrollMenuController() {
    auto controller = std::make_shared<AnimatorController>();
    controller->name = "GameMenu";
    controller->parameters = {{"open", AnimatorControllerParameterType::Bool, 0}};
    controller->states = {{"Closed", "", 0.25f, 1, false}, {"Open", "", 0.25f, 1, false}};
    controller->defaultState = "Closed";
    controller->transitions = {{"Closed", "Open", {{"open", AnimatorConditionMode::If, 0}}},
                               {"Open", "Closed", {{"open", AnimatorConditionMode::IfNot, 0}}}};
    return controller;
}

} // namespace

void GameMenuController::Awake() {
    Animator* animator = m_scrollMenuAnimator.Get();
    if (animator && !animator->runtimeAnimatorController()) animator->SetController(ScrollMenuController());
}

void GameMenuController::OpenScrollMenu() {
    m_menuFlag = !m_menuFlag;
    if (Animator* animator = m_scrollMenuAnimator.Get()) animator->SetBool("open", m_menuFlag);
}

void GameMenuController::ClickOnMusic() {
    UtilityContent* utility = UtilityContent::Instance();
    if (!utility) return;
    ShowIcon(m_musicUI, utility->MusicOffOn() ? m_musicIconOn : m_musicIconOff);
}

void GameMenuController::ClickOnVoiceOver() {
    UtilityContent* utility = UtilityContent::Instance();
    if (!utility) return;
    ShowIcon(m_voiceOverUI, utility->VoiceOverOffOn() ? m_voiceOverIconOn : m_voiceOverIconOff);
}

Task GameMenuController::CheckForMusicAndVoiceoverExistance() {
    co_await EndOfFrame();
    while (!UtilityContent::Instance()) co_await NextFrame();
    UtilityContent* utility = UtilityContent::Instance();
    SetButtonInteractable(m_musicUI, utility->CheckForMusic());
    SetButtonInteractable(m_voiceOverUI, utility->CheckForVoiceOver());
}
