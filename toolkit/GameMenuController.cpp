/*
 * Drives a sliding menu and the icons and enabled state of its music and voice-over buttons. The
 * menu's open state lives in m_menuFlag and is pushed to the animator, while the sound state is
 * left to UtilityContent, whose results pick the icons. Start does not run the task that enables
 * the buttons, so a caller has to start it.
 */
#include "toolkit/GameMenuController.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/components/Animator.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Sprite.h"
#include "toolkit/UtilityContent.h"

namespace {

void ShowIcon(const Ref<Image>& icon, const std::string& sprite) {
    if (Image* image = icon.Get())
        image->sprite = Sprite::Named(sprite);
}

// The button that holds the icon: on the icon's object or above it.
void SetButtonInteractable(const Ref<Image>& icon, bool interactable) {
    // The search for the button begins at the icon, so an unset icon leaves its button as the
    // scene set it.
    Image* image = icon.Get();
    if (!image)
        return;
    if (Button* button = image->Object().GetComponentInParent<Button>())
        button->interactable = interactable;
}

} // namespace

// The menu starts closed: its animator starts at the end of the closed state's
// run, so the menu does not slide shut as the scene opens.
void GameMenuController::Start() {
    Animator* animator = m_scrollMenuAnimator.Get();
    // The last argument is the point within the state, with 1 as its end. Without a controller
    // there is no current state to ask for.
    if (animator && animator->runtimeAnimatorController())
        animator->Play(animator->GetCurrentAnimatorStateInfo().name, -1, 1);
}

void GameMenuController::OpenScrollMenu() {
    // Toggles rather than just opens: from the initial false, the first call sends true and the
    // second false.
    m_menuFlag = !m_menuFlag;
    if (Animator* animator = m_scrollMenuAnimator.Get())
        animator->SetBool("open", m_menuFlag);
}

void GameMenuController::ClickOnMusic() {
    UtilityContent* utility = UtilityContent::Instance();
    if (!utility)
        return;
    // The call's result chooses the sprite, true for on and false for off. Without a
    // UtilityContent the method has already returned and the icon stays unchanged.
    ShowIcon(m_musicUI, utility->MusicOffOn() ? m_musicIconOn : m_musicIconOff);
}

void GameMenuController::ClickOnVoiceOver() {
    UtilityContent* utility = UtilityContent::Instance();
    if (!utility)
        return;
    ShowIcon(m_voiceOverUI, utility->VoiceOverOffOn() ? m_voiceOverIconOn : m_voiceOverIconOff);
}

Task GameMenuController::CheckForMusicAndVoiceoverExistance() {
    co_await EndOfFrame();
    // Polls once a frame with no time limit; until an instance exists both buttons keep the
    // interactable state they had.
    while (!UtilityContent::Instance())
        co_await NextFrame();
    UtilityContent* utility = UtilityContent::Instance();
    SetButtonInteractable(m_musicUI, utility->CheckForMusic());
    SetButtonInteractable(m_voiceOverUI, utility->CheckForVoiceOver());
}

void GameMenuController::Describe(TypeBuilder<GameMenuController>& b) {
    b.ARCLASS_FIELD(GameMenuController, m_scrollMenuAnimator)
        .ARCLASS_FIELD(GameMenuController, m_musicUI)
        .ARCLASS_FIELD(GameMenuController, m_voiceOverUI)
        .ARCLASS_FIELD(GameMenuController, m_musicIconOn)
        .ARCLASS_FIELD(GameMenuController, m_musicIconOff)
        .ARCLASS_FIELD(GameMenuController, m_voiceOverIconOn)
        .ARCLASS_FIELD(GameMenuController, m_voiceOverIconOff)
        .ARCLASS_OPERATION(GameMenuController, OpenScrollMenu)
        .ARCLASS_OPERATION(GameMenuController, ClickOnMusic)
        .ARCLASS_OPERATION(GameMenuController, ClickOnVoiceOver);
}
