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
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Dropdown.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Toggle.h"
#include "platform/engine/ui/ToggleGroup.h"

namespace {

template <class T> void AddLanguageSettings(Registry& registry, std::string name) {
    registry.Add<T>(std::move(name))
        .Field("english_text", &T::english_text)
        .Field("hindi_text", &T::hindi_text)
        .Field("label_text", &T::label_text)
        .Operation("SetLanguageText", &T::SetLanguageText);
}

} // namespace

void RegisterMenuTypes(Registry& registry) {
    // The form locks and the companions are found when the controller is created.
    registry.Add<MenuFormManager>("MenuFormManager")
        .Field("_helpVideoPanel", &MenuFormManager::_helpVideoPanel)
        .Field("version", &MenuFormManager::version)
        .Field("welcomePanel", &MenuFormManager::welcomePanel)
        .Field("cautionPanel", &MenuFormManager::cautionPanel)
        .Field("messagePopupPanel", &MenuFormManager::messagePopupPanel)
        .Field("popupMessage", &MenuFormManager::popupMessage)
        .Field("signin_form", &MenuFormManager::signin_form)
        .Field("signup_form", &MenuFormManager::signup_form)
        .Field("profile_form", &MenuFormManager::profile_form)
        .Field("updateProfile_form", &MenuFormManager::updateProfile_form)
        .Field("changepin_form", &MenuFormManager::changepin_form)
        .Field("forgotpin_form", &MenuFormManager::forgotpin_form)
        .Field("webRequestLoaderStatus", &MenuFormManager::webRequestLoaderStatus)
        .Field("displayProfile", &MenuFormManager::displayProfile)
        .Field("VirtualClassLauncher", &MenuFormManager::VirtualClassLauncher)
        .Field("circularLoaderGO", &MenuFormManager::circularLoaderGO)
        .Field("popUpPanel", &MenuFormManager::popUpPanel)
        .Field("popUpStatusIcon", &MenuFormManager::popUpStatusIcon)
        .Field("popUpStatusMsg", &MenuFormManager::popUpStatusMsg)
        .Field("popUpMsg", &MenuFormManager::popUpMsg)
        .Field("successIcon", &MenuFormManager::successIcon)
        .Field("warningIcon", &MenuFormManager::warningIcon)
        .Field("initialLoadingPanel", &MenuFormManager::initialLoadingPanel)
        .Field("ar3dModePanel", &MenuFormManager::ar3dModePanel)
        .Field("contentDescriptionPopup", &MenuFormManager::contentDescriptionPopup)
        .Field("profileMenuLabel", &MenuFormManager::profileMenuLabel)
        .Operation("Display_WarningPopup", static_cast<void (MenuFormManager::*)(const std::string&)>(
                                               &MenuFormManager::Display_WarningPopup))
        .Operation("Display_SuccessPopup", static_cast<void (MenuFormManager::*)(const std::string&)>(
                                               &MenuFormManager::Display_SuccessPopup))
        .Operation("SignInFormInteractableStatus", &MenuFormManager::SignInFormInteractableStatus)
        .Operation("SignUpFormInteractableStatus", &MenuFormManager::SignUpFormInteractableStatus)
        .Operation("UpdateProfileFormInteractableStatus",
                   &MenuFormManager::UpdateProfileFormInteractableStatus)
        .Operation("ChangePinFormInteractableStatus", &MenuFormManager::ChangePinFormInteractableStatus)
        .Operation("ForgotPinFormInteractableStatus", &MenuFormManager::ForgotPinFormInteractableStatus)
        .Operation("ShowSigninForm", &MenuFormManager::ShowSigninForm)
        .Operation("ShowProfileScreen", &MenuFormManager::ShowProfileScreen)
        .Operation("ShowWelcomePanel", &MenuFormManager::ShowWelcomePanel)
        .Operation("ShowCautionPanel", &MenuFormManager::ShowCautionPanel)
        .Operation("ShowBoardAndClass", &MenuFormManager::ShowBoardAndClass)
        .Operation("ShowPopupMessage", &MenuFormManager::ShowPopupMessage)
        .Operation("GetUserProfileData", &MenuFormManager::GetUserProfileData)
        .Operation("LogOut", &MenuFormManager::LogOut)
        .Operation("LaunchScene", &MenuFormManager::LaunchScene)
        .Operation("GoToAppStoreLink", &MenuFormManager::GoToAppStoreLink)
        .Operation("PrivacyPolicyLink", &MenuFormManager::PrivacyPolicyLink)
        .Operation("TermsAndConditionLink", &MenuFormManager::TermsAndConditionLink)
        .Operation("TermsAndConditionChallengeLink", &MenuFormManager::TermsAndConditionChallengeLink)
        .Operation("FaqLink", &MenuFormManager::FaqLink)
        .Operation("FeedBack", &MenuFormManager::FeedBack);

    registry.Add<MenuAnimationController>("MenuAnimationController")
        .Field("menus", &MenuAnimationController::menus)
        .Operation("OpenMenu", &MenuAnimationController::OpenMenu)
        .Operation("CloseMenu", &MenuAnimationController::CloseMenu);

    registry.Add<PanelSwitcher>("PanelSwitcher")
        .Operation("Show", &PanelSwitcher::Show)
        .Operation("Hide", &PanelSwitcher::Hide);

    registry.Add<PushNotificationHandler>("PushNotificationHandler")
        .Field("m_notificationPopup", &PushNotificationHandler::m_notificationPopup)
        .Field("t1", &PushNotificationHandler::t1)
        .Field("t2", &PushNotificationHandler::t2);

    registry.Add<UserSignIn>("UserSignIn")
        .Field("u_emailId", &UserSignIn::u_emailId)
        .Field("u_pin", &UserSignIn::u_pin)
        .Operation("SendSignInRequest", &UserSignIn::SendSignInRequest)
        .Operation("Close", &UserSignIn::Close);

    registry.Add<UserSignUp>("UserSignUp")
        .Field("u_FName", &UserSignUp::u_FName)
        .Field("u_emailId", &UserSignUp::u_emailId)
        .Field("u_pin", &UserSignUp::u_pin)
        .Field("u_retype_pin", &UserSignUp::u_retype_pin)
        .Field("m_schoolName", &UserSignUp::m_schoolName)
        .Field("m_city", &UserSignUp::m_city)
        .Field("m_classes", &UserSignUp::m_classes)
        .Field("userTypeDropdown", &UserSignUp::userTypeDropdown)
        .Field("userCollabrationMsg", &UserSignUp::userCollabrationMsg)
        .Field("userCollabrationOptions", &UserSignUp::userCollabrationOptions)
        .Field("toggleGrounpInstance", &UserSignUp::toggleGrounpInstance)
        .Field("termsCondition_ToggleStatus", &UserSignUp::termsCondition_ToggleStatus)
        .Field("termsConditionErrorMsg", &UserSignUp::termsConditionErrorMsg)
        .Field("userTypelist", &UserSignUp::userTypelist)
        .Operation("UserTypeSelectionByDropdown", &UserSignUp::UserTypeSelectionByDropdown)
        .Operation("ClassSelectionByDropDown", &UserSignUp::ClassSelectionByDropDown)
        .Operation("SendRegistrationRequest", &UserSignUp::SendRegistrationRequest)
        .Operation("Close", &UserSignUp::Close);

    registry.Add<UserProfile>("UserProfile")
        .Field("first_name", &UserProfile::first_name)
        .Field("email_id", &UserProfile::email_id)
        .Field("user_type", &UserProfile::user_type)
        .Field("collabration", &UserProfile::collabration)
        .Field("class_id", &UserProfile::class_id)
        .Field("header_message", &UserProfile::header_message)
        .Field("score", &UserProfile::score)
        .Field("time", &UserProfile::time)
        .Field("percentile", &UserProfile::percentile)
        .Field("footer_message", &UserProfile::footer_message)
        .Field("profile_pic", &UserProfile::profile_pic);

    registry.Add<UpdateProfile>("UpdateProfile")
        .Field("first_name", &UpdateProfile::first_name)
        .Field("colloabrationBG", &UpdateProfile::colloabrationBG)
        .Field("colloabrationToggleGroup", &UpdateProfile::colloabrationToggleGroup)
        .Field("errorMessage", &UpdateProfile::errorMessage)
        .Operation("SendUpdateProfileRequest", &UpdateProfile::SendUpdateProfileRequest);

    registry.Add<ChangePin>("ChangePin")
        .Field("old_pin", &ChangePin::old_pin)
        .Field("new_pin", &ChangePin::new_pin)
        .Field("confirm_new_pin", &ChangePin::confirm_new_pin)
        .Operation("SendChangePinRequest", &ChangePin::SendChangePinRequest);

    registry.Add<ForgetPin>("ForgetPin")
        .Field("u_emailId", &ForgetPin::u_emailId)
        .Field("login_status_msg", &ForgetPin::login_status_msg)
        .Operation("SendChangePinRequest", &ForgetPin::SendChangePinRequest)
        .Operation("Close", &ForgetPin::Close);

    registry.Add<SetParentalControl>("SetParentalControl")
        .Field("m_parentalControlPanel", &SetParentalControl::m_parentalControlPanel)
        .Field("m_panelInfo", &SetParentalControl::m_panelInfo)
        .Field("m_hrsDropdown", &SetParentalControl::m_hrsDropdown)
        .Field("m_pinField", &SetParentalControl::m_pinField)
        .Field("m_confPinField", &SetParentalControl::m_confPinField)
        .Field("m_toggleController", &SetParentalControl::m_toggleController)
        .Field("hrs", &SetParentalControl::hrs)
        .Operation("SetParentalController", &SetParentalControl::SetParentalController);

    registry.Describe<ToggleController>("ToggleController");

    AddLanguageSettings<LanguageSettings>(registry, "LanguageSettings");
    AddLanguageSettings<LabelFontLanguageSettings>(registry, "LabelFontLanguageSettings");
    AddLanguageSettings<LabelInfoFontLanguageSettings>(registry, "LabelInfoFontLanguageSettings");

    registry.Add<MultiLanguageManager>("MultiLanguageManager")
        .Field("mesg", &MultiLanguageManager::mesg)
        .Operation("SetTextMessage", &MultiLanguageManager::SetTextMessage);
    registry.Add<ChangeTextInHindi>("ChangeTextInHindi");
    registry.Add<ChangeTextMeshHindi>("ChangeTextMeshHindi");
}
