#pragma once

#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

template <class T> class TypeBuilder;

class Button;

// Opens and closes the side menu's profile, colour and settings buttons through the
// boolean of each button's animator.
class MenuAnimationController : public Behaviour {
  public:
    static void Describe(TypeBuilder<MenuAnimationController>& b);

    // Profile, colour, settings; each with an animator.
    std::vector<Ref<Button>> menus;

    void OpenMenu();
    void CloseMenu();

  private:
    Task DeactivateAfterClose();
};
