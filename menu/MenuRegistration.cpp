/*
 * Enters the menu and account behaviours into the registry, pairing each C++ type with a text
 * name. A behaviour of this module that is missing from the list is not registered here, even if
 * its class compiles and is included.
 */
#include "menu/MenuRegistration.h"

#include "menu/ChangePin.h"
#include "menu/ChangeTextInHindi.h"
#include "menu/ChangeTextMeshHindi.h"
#include "menu/ForgetPin.h"
#include "menu/LanguageSettings.h"
#include "menu/MenuAnimationController.h"
#include "menu/MenuFormManager.h"
#include "menu/MultiLanguageManager.h"
#include "menu/PanelSwitcher.h"
#include "menu/PushNotificationHandler.h"
#include "menu/SetParentalControl.h"
#include "menu/ToggleController.h"
#include "menu/UpdateProfile.h"
#include "menu/UserProfile.h"
#include "menu/UserSignIn.h"
#include "menu/UserSignUp.h"
#include "platform/engine/registry/Registry.h"

// The registry is passed in by the caller and only added to, so the function keeps no state of its
// own.
void RegisterMenuTypes(Registry& registry) {
    // In each entry the text repeats the class name, and the compiler cannot check that the two
    // agree, so a renamed class needs both edited.
    registry.Describe<MenuFormManager>("MenuFormManager");
    registry.Describe<MenuAnimationController>("MenuAnimationController");
    registry.Describe<PanelSwitcher>("PanelSwitcher");
    registry.Describe<PushNotificationHandler>("PushNotificationHandler");
    registry.Describe<UserSignIn>("UserSignIn");
    registry.Describe<UserSignUp>("UserSignUp");
    registry.Describe<UserProfile>("UserProfile");
    registry.Describe<UpdateProfile>("UpdateProfile");
    registry.Describe<ChangePin>("ChangePin");
    registry.Describe<ForgetPin>("ForgetPin");
    registry.Describe<SetParentalControl>("SetParentalControl");
    registry.Describe<ToggleController>("ToggleController");
    registry.Describe<LanguageSettings>("LanguageSettings");
    // This type and the next have no header of their own name above; they come in through another
    // menu header.
    registry.Describe<LabelFontLanguageSettings>("LabelFontLanguageSettings");
    registry.Describe<LabelInfoFontLanguageSettings>("LabelInfoFontLanguageSettings");
    registry.Describe<MultiLanguageManager>("MultiLanguageManager");
    registry.Describe<ChangeTextInHindi>("ChangeTextInHindi");
    registry.Describe<ChangeTextMeshHindi>("ChangeTextMeshHindi");
}
