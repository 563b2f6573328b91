/*
 * Loads the menu from its JSON scene file instead of building it in code, and checks that the
 * controller's references resolve and that the first frame behaves as on a new installation. The
 * fixture puts the component types into the shared registry and registers the file under the
 * scene's name; the test then loads that name, runs a frame and reads the controller. Type
 * registration has to come before the load, because the file is turned into objects through those
 * types.
 */
#include <gtest/gtest.h>

#include "catalogue/CatalogueRegistration.h"
#include "challenge/ChallengeRegistration.h"
#include "core/CoreRegistration.h"
#include "menu/MenuRegistration.h"
#include "menu/UserSignIn.h"
#include "platform/engine/components/ComponentRegistration.h"
#include "platform/engine/registry/Registry.h"
#include "platform/engine/registry/SubtreeCloner.h"
#include "platform/engine/ui/UiRegistration.h"
#include "platform/scenes/SceneFile.h"
#include "platform/video/VideoRegistration.h"
#include "tests/menu/MenuFixture.h"
#include "toolkit/ContentUtilityRegistration.h"
#include "toolkit/ToolkitRegistration.h"
#include "viewing/ViewingRegistration.h"

namespace {

struct SceneFileFixture : MenuFixture {
    // False keeps the base from registering its own "MainMenu", which leaves the name free for the
    // file-backed scene below.
    SceneFileFixture() : MenuFixture(false) {
        RegisterUiTypes(Registry::Global());
        RegisterSceneComponentTypes(Registry::Global());
        RegisterCoreTypes(Registry::Global());
        RegisterToolkitTypes(Registry::Global());
        RegisterMenuTypes(Registry::Global());
        // The scene also holds the catalogue.
        RegisterContentUtilityTypes(Registry::Global());
        RegisterCatalogueTypes(Registry::Global());
        RegisterVideoTypes(Registry::Global());
        RegisterViewingTypes(Registry::Global());
        RegisterChallengeTypes(Registry::Global());
        InstallSubtreeCloner(engine);
        // The macro must expand to a string literal, because it is joined with the path at compile
        // time.
        RegisterSceneFile(engine.Scenes(), "MainMenu", 0, ARCLASS_SOURCE_DIR "/scenes/MainMenu.json");
    }
};

} // namespace

TEST(MainMenuScene, LoadsWithEveryControllerFieldSetAndStartsAsOnAFreshInstallation) {
    SceneFileFixture f;
    SceneManager::LoadSceneAsync("MainMenu");
    // The load is asynchronous, so the controller is looked up only after a frame has run.
    f.Frames(1);
    // Stops the test here if there is no controller, since Menu() dereferences Instance.
    ASSERT_TRUE(MenuFormManager::Instance) << "the scene file did not load";
    MenuFormManager& m = f.Menu();
    // Pointers to the controller's own fields are listed, so the loop tests the references
    // themselves; whether a panel is shown plays no part.
    for (const Ref<SceneObject>* panel :
         {&m._helpVideoPanel, &m.welcomePanel, &m.cautionPanel, &m.messagePopupPanel, &m.signin_form,
          &m.signup_form, &m.profile_form, &m.updateProfile_form, &m.changepin_form, &m.forgotpin_form,
          &m.webRequestLoaderStatus, &m.circularLoaderGO, &m.popUpPanel, &m.initialLoadingPanel,
          &m.ar3dModePanel, &m.contentDescriptionPopup}) {
        EXPECT_TRUE(*panel);
    }
    for (const Ref<CanvasGroup>* lock :
         {&m.signInCanvasGroup, &m.signUpCanvasGroup, &m.updateProfileCanvasGroup, &m.changePinCanvasGroup,
          &m.forgetPinCanavsGroup}) {
        EXPECT_TRUE(*lock);
    }
    EXPECT_TRUE(m.version && m.popupMessage && m.displayProfile && m.VirtualClassLauncher &&
                m.popUpStatusIcon && m.popUpStatusMsg && m.popUpMsg && m.appLocalDBManager);
    EXPECT_EQ(m.profile_form->Parent()->Name(), "ProfileScreen");
    EXPECT_EQ(m.initialLoadingPanel->Children().size(), 3u);
    for (const char* room :
         {"Canvas/CataloguePanel", "Canvas/ClassStrip", "Canvas/contentDescriptionPopup"}) {
        EXPECT_NE(f.scene().Find(room), nullptr) << room;
    }
    EXPECT_TRUE(m._helpVideoPanel->ActiveSelf());
    // The version check, the board list and the catalogue of the stored class.
    EXPECT_EQ(f.RequestCount(), 3u);

    // The profile button opens the sign-in form, whose fields are wired.
    m.displayProfile->Press();
    EXPECT_TRUE(m.signin_form->ActiveSelf());
    UserSignIn* signIn = m.signin_form->GetComponent<UserSignIn>();
    ASSERT_NE(signIn, nullptr);
    EXPECT_TRUE(signIn->u_emailId && signIn->u_pin);
}
