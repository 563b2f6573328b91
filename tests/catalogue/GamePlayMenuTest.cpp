/*
 * Loads the scene file from the source tree and presses its button, so the wiring stored in that
 * file is tested along with the code. The component types are registered before the load, and a
 * frame has to pass after each press before the animator shows its new state.
 */
#include <gtest/gtest.h>

#include "core/CoreRegistration.h"
#include "menu/MenuRegistration.h"
#include "platform/engine/components/Animator.h"
#include "platform/scenes/SceneFile.h"
#include "tests/catalogue/CatalogueFixture.h"
#include "toolkit/GameMenuController.h"

// The in-content menu of the game-play scene: its menu button moves the menu's animator
// between the closed and the open state and back.
TEST(GamePlayMenu, TheMenuButtonOpensAndClosesTheMenu) {
    CatalogueFixture f;
    RegisterCoreTypes(Registry::Global());
    RegisterMenuTypes(Registry::Global());
    std::string error;
    ASSERT_TRUE(LoadSceneFile(ARCLASS_SOURCE_DIR "/scenes/GamePlayNormalMode.json", f.SceneNow(), error))
        << error;
    SceneObject* menu = f.SceneNow().Find("Canvas/GameMenu");
    ASSERT_NE(menu, nullptr);
    Animator* animator = menu->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    ASSERT_NE(animator->runtimeAnimatorController(), nullptr);
    f.Frames(1);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo().name, "Closed");

    Button* button = f.SceneNow().Find("Canvas/GameMenu/MenuButton")->GetComponent<Button>();
    ASSERT_NE(button, nullptr);
    // The third press shows that the menu can be opened again after a full round.
    for (const char* state : {"Open", "Closed", "Open"}) {
        SCOPED_TRACE(state);
        button->onClick.Invoke();
        f.Frames(1);
        EXPECT_EQ(animator->GetCurrentAnimatorStateInfo().name, state);
        // The controller keeps its own flag beside the animator's parameter, and the two must
        // agree after every press.
        EXPECT_EQ(animator->GetBool("open"), menu->GetComponent<GameMenuController>()->m_menuFlag);
    }
}
