#pragma once

#include <functional>
#include <string>

#include "core/AccountFormScreen.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/json/JsonNode.h"

template <class T> class TypeBuilder;

class WebRequest;

class AppLocalDBManager;
class Button;
class CanvasGroup;
class Image;
class SceneObject;
class Text;

// The controller of the main menu scene: its start-up sequence, the shared panels and
// popups, the locks of the account forms, the version check, the profile refresh,
// sign-out, picture loading and the external links. The scene's single instance.
class MenuFormManager : public Behaviour, public AccountFormScreen {
  public:
    static void Describe(TypeBuilder<MenuFormManager>& b);

    // The live controller of the loaded main menu scene (null once its object is gone).
    inline static Ref<MenuFormManager> Instance;
    // Sent by sign-in; set when the menu starts.
    inline static std::string device_type;

    // The start of an account form's request: the form's earlier tasks stop and it locks
    // behind the loader. False, with `missing` logged, while no controller is live.
    static bool SubmitAccountForm(Behaviour& form, AccountForm which, const std::string& missing);
    // The end of a form request whose success is "status" and "success_message" both
    // present: the background failure line, the parsed answer kept in `answer`, and the
    // status task that follows, run by `form`. Nothing while no controller is live.
    static void AnswerAccountForm(Behaviour& form, AccountForm which, const WebRequest& request,
                                  JsonNode& answer, const std::function<Task(std::string)>& success);

    Ref<SceneObject> _helpVideoPanel;
    Ref<Text> version;
    Ref<SceneObject> welcomePanel;
    Ref<SceneObject> cautionPanel;
    Ref<SceneObject> messagePopupPanel; // the version-update popup
    Ref<Text> popupMessage;
    Ref<SceneObject> signin_form;
    Ref<SceneObject> signup_form;
    Ref<SceneObject> profile_form;
    Ref<SceneObject> updateProfile_form;
    Ref<SceneObject> changepin_form;
    Ref<SceneObject> forgotpin_form;
    Ref<SceneObject> webRequestLoaderStatus;
    Ref<Button> displayProfile; // its first child with an image shows the avatar
    Ref<Button> VirtualClassLauncher;
    Ref<SceneObject> circularLoaderGO;
    Ref<SceneObject> popUpPanel;
    Ref<Image> popUpStatusIcon;
    Ref<Text> popUpStatusMsg; // the popup's title
    Ref<Text> popUpMsg;
    std::string successIcon = "SuccessIcon"; // sprite names
    std::string warningIcon = "WarningIcon";
    Ref<SceneObject> initialLoadingPanel;
    Ref<SceneObject> ar3dModePanel;
    Ref<SceneObject> contentDescriptionPopup;
    Ref<Text> profileMenuLabel; // optional: the side menu's profile entry, "Sign in" or "My profile"

    // Found when the controller is created.
    Ref<AppLocalDBManager> appLocalDBManager;
    Ref<CanvasGroup> signInCanvasGroup;
    Ref<CanvasGroup> signUpCanvasGroup;
    Ref<CanvasGroup> updateProfileCanvasGroup;
    Ref<CanvasGroup> changePinCanvasGroup;
    Ref<CanvasGroup> forgetPinCanavsGroup;

    // Links from the version check; empty until it succeeds.
    std::string StoreLinkUrl;
    std::string Faq;
    std::string PrivacyPolicy;
    std::string TermsAndCondition;
    std::string TermsAndConditionChallenge;
    // The version answer's "version" member (null until one came), and whether the check
    // is over, answered or not: the banner strip takes its banners from it.
    JsonNode versionAnswer;
    bool versionChecked = false;

    void Awake() override;
    void Start() override;

    void Display_WarningPopup(const std::string& msg) override;
    void Display_SuccessPopup(const std::string& msg) override;
    void SignInFormInteractableStatus(bool status);
    void SignUpFormInteractableStatus(bool status);
    void UpdateProfileFormInteractableStatus(bool status);
    void ChangePinFormInteractableStatus(bool status);
    void ForgotPinFormInteractableStatus(bool status);
    void SetRequestLoaderActive(bool active) override;
    void SetFormInteractable(AccountForm form, bool interactable) override;

    void ShowSigninForm();
    void ShowProfileScreen();
    void ShowWelcomePanel();
    void ShowCautionPanel();
    void ShowBoardAndClass();
    void ShowPopupMessage();
    void GetUserProfileData();
    // Sign-out; closes settingPanel (may be null) once the server has answered.
    void LogOut(SceneObject* settingPanel);
    // Loads the picture at address into image; run it with StartTask on this controller
    // so that it outlives the screen that asked for it.
    Task GetThumbnail(Ref<Image> image, std::string address);
    void LaunchScene(std::string sceneName);
    void GoToAppStoreLink();
    void PrivacyPolicyLink();
    void TermsAndConditionLink();
    void TermsAndConditionChallengeLink();
    void FaqLink();
    void FeedBack();

  private:
    void WireSignInButtons(bool signedIn);
    void ShowPopup(const std::string& icon, const std::string& title, const std::string& msg);
    Task VersionCheck();
    Task ProfileRefresh();
    Task SignOut(Ref<SceneObject> settingPanel);
    Task LaunchSceneAfterWait(std::string sceneName);
};
