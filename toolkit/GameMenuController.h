#pragma once

#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

template <class T> class TypeBuilder;

class Animator;
class Image;

// The in-content sliding menu with its music and voice-over buttons. The scene
// gives the menu's animator its states and the clips that slide the menu.
class GameMenuController : public Behaviour {
  public:
    static void Describe(TypeBuilder<GameMenuController>& b);

    Ref<Animator> m_scrollMenuAnimator; // bool parameter "open"
    Ref<Image> m_musicUI;               // icon on or under the music button
    Ref<Image> m_voiceOverUI;
    std::string m_musicIconOn; // sprite names
    std::string m_musicIconOff;
    std::string m_voiceOverIconOn;
    std::string m_voiceOverIconOff;
    bool m_menuFlag = false;

    void Start() override;
    void OpenScrollMenu();
    void ClickOnMusic();
    void ClickOnVoiceOver();
    // Enables each button exactly when the content has what it switches.
    Task CheckForMusicAndVoiceoverExistance();
};
