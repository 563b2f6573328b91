/*
 * Opens the menu by activating the buttons and then setting their animator booleans, and closes it
 * in reverse, with a short wait between the two steps. Both directions share the same helpers,
 * which skip unset buttons. CloseMenu itself does not wait: the delay runs in a task it starts.
 */
#include "menu/MenuAnimationController.h"

#include <array>
#include <string_view>

#include "platform/engine/SceneObject.h"
#include "platform/engine/components/Animator.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "platform/engine/ui/Button.h"

namespace {

// This has to cover the closing animation, since the buttons disappear when it is over and a
// longer animation would be cut short.
constexpr double kCloseAnimationSeconds = 0.25;
// The animator parameter of each button, in the order of `menus`.
constexpr std::array<std::string_view, 3> kParameters{"ProfileOpenClose", "ColorOpenClose",
                                                      "SettingOpenClose"};

void SetAnimatorBools(const std::vector<Ref<Button>>& menus, bool open) {
    // Both bounds are tested: a shorter list drives fewer animators, and a fourth button would
    // have no parameter, so it would be shown and hidden without one.
    for (size_t i = 0; i < menus.size() && i < kParameters.size(); ++i) {
        if (Button* button = menus[i].Get()) {
            if (Animator* animator = button->GetComponent<Animator>())
                animator->SetBool(kParameters[i], open);
        }
    }
}

void SetButtonsActive(const std::vector<Ref<Button>>& menus, bool active) {
    for (const Ref<Button>& menu : menus) {
        if (Button* button = menu.Get())
            button->Object().SetActive(active);
    }
}

} // namespace

void MenuAnimationController::OpenMenu() {
    // Activation comes first, so the animators receive the boolean on objects that have already
    // been switched on.
    SetButtonsActive(menus, true);
    SetAnimatorBools(menus, true);
}

void MenuAnimationController::CloseMenu() {
    // The buttons stay active for now, because the closing animation plays on them.
    SetAnimatorBools(menus, false);
    StartTask(DeactivateAfterClose());
}

Task MenuAnimationController::DeactivateAfterClose() {
    co_await WaitSeconds(kCloseAnimationSeconds);
    SetButtonsActive(menus, false);
}

void MenuAnimationController::Describe(TypeBuilder<MenuAnimationController>& b) {
    b.ARCLASS_FIELD(MenuAnimationController, menus)
        .ARCLASS_OPERATION(MenuAnimationController, OpenMenu)
        .ARCLASS_OPERATION(MenuAnimationController, CloseMenu);
}
