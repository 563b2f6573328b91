/*
 * Runs the main menu scene through one live controller shared by the account forms, the side menu
 * and the scene's buttons. Awake claims the singleton and finds the form locks; Start then reads
 * the stored login state to choose labels, click listeners and the requests to send. Network work
 * runs in tasks that suspend on a request and afterwards write to the stored account data, the
 * link fields or the panels. An account form passes through SubmitAccountForm before its request
 * and AnswerAccountForm after it. Sign-out clears the stored session and reloads the scene, so the
 * signed-out menu is built by the same start-up path.
 */
#include "menu/MenuFormManager.h"

#include <memory>

#include "core/AccountFormCycle.h"
#include "core/AppLocalDBManager.h"
#include "core/BackendRequest.h"
#include "core/BackendResponse.h"
#include "core/GenericConstant.h"
#include "menu/Trimmed.h"
#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Sprite.h"
#include "platform/engine/ui/Text.h"
#include "platform/json/FormUtility.h"

namespace {

constexpr double kLaunchSceneWait = 2; // seconds the busy indicator shows before a scene opens

// Both members point to string literals, so the pointers stay valid for the whole run.
struct PlatformMembers {
    const char* version;
    const char* link;
};

// The version and store-link members of the version answer for this build's platform.
const PlatformMembers* MembersFor(DevicePlatform platform) {
    // The tables are static because the function hands out their addresses; ordinary locals would
    // dangle after the return.
    static const PlatformMembers kAndroidVuforia{"vuforia_android_version", "vuforia_android_link"};
    static const PlatformMembers kIOSVuforia{"vuforia_ios_version", "vuforia_ios_link"};
    static const PlatformMembers kARCore{"arcore_android_version", "arcore_android_link"};
    static const PlatformMembers kARKit{"arkit_ios_version", "arkit_ios_link"};
    switch (platform) {
    case DevicePlatform::AndroidVuforia:
        return &kAndroidVuforia;
    case DevicePlatform::IOSVuforia:
        return &kIOSVuforia;
    case DevicePlatform::ARCore:
        return &kARCore;
    case DevicePlatform::ARKit:
        return &kARKit;
    }
    // Reached for a platform outside the four cases. VersionCheck must test for this null before
    // it reads the member names.
    return nullptr;
}

// The cleaning works on the member's text (a string's characters, a number's or literal's
// JSON text, "null" for null): the printed form would bring back escapes such as \" or \n.
std::string Plain(const JsonNode& member) {
    return FormUtility::WebMessageFormatCorrectionType_2(member.AsString());
}
// ProfileRefresh sends the challenge texts and figures through this as well as real addresses, so
// a change to the cleaning reaches more than links.
std::string Address(const JsonNode& member) {
    return FormUtility::URLCorrection(member.AsString());
}

// A form whose group was not found, or has since been destroyed, is skipped, so callers may lock
// and unlock without checking.
void SetInteractable(const Ref<CanvasGroup>& group, bool interactable) {
    if (CanvasGroup* g = group.Get())
        g->interactable = interactable;
}

// The avatar image: the first child of the button that carries an image.
Image* ChildImage(const Button& button) {
    // Only direct children are looked at, in their order: an image on the button itself or deeper
    // down is not found.
    for (auto& child : button.Object().Children()) {
        if (Image* image = child->GetComponent<Image>())
            return image;
    }
    // GetThumbnail accepts this null and then ends without drawing.
    return nullptr;
}

} // namespace

bool MenuFormManager::SubmitAccountForm(Behaviour& form, AccountForm which, const std::string& missing) {
    MenuFormManager* menu = Instance.Get();
    if (!menu) {
        Log::Error(missing);
        return false;
    }
    // A status task left over from an earlier answer would otherwise run on into the new request
    // and could act on the form in the middle of it.
    form.StopAllTasks();
    AccountFormCycle(*menu, which).Submit();
    return true;
}

void MenuFormManager::AnswerAccountForm(Behaviour& form, AccountForm which, const WebRequest& request,
                                        JsonNode& answer, const std::function<Task(std::string)>& success) {
    MenuFormManager* menu = Instance.Get();
    if (!menu)
        return;
    BackendResponse::LogBackgroundFailure(request);
    // One classification serves both uses below: it decides whether the answer is kept, and it is
    // passed on to the status task.
    ClassifiedResponse response = BackendResponse::Classify(request);
    // After a failure the caller's answer keeps its earlier content, so its presence alone does
    // not prove that the latest request succeeded.
    if (!response.Failed())
        answer = response.body;
    // The task belongs to the form, not to the menu; that is what lets the next SubmitAccountForm
    // stop it through the form's StopAllTasks.
    form.StartTask(
        AccountFormCycle::AnswerStatus(AccountFormCycle(*menu, which), request, response, success));
}

void MenuFormManager::Awake() {
    // An instance that does not get the singleton leaves before any lookup, so its form locks stay
    // null.
    if (!ClaimSingleton(Instance, this))
        return;
    // Expected on the controller's own object. When it is absent, VersionCheck treats the platform
    // as unknown.
    appLocalDBManager = GetComponent<AppLocalDBManager>();
    // The sign-in and sign-up forms must carry the group on the form object itself; a group on a
    // child would not be found here.
    if (SceneObject* form = signin_form.Get())
        signInCanvasGroup = form->GetComponent<CanvasGroup>();
    if (SceneObject* form = signup_form.Get())
        signUpCanvasGroup = form->GetComponent<CanvasGroup>();
    // For this form and the next two the group may sit further down, and the true argument
    // includes inactive objects, so a form that is still closed is searched too.
    if (SceneObject* form = updateProfile_form.Get())
        updateProfileCanvasGroup = form->GetComponentInChildren<CanvasGroup>(true);
    if (SceneObject* form = changepin_form.Get())
        changePinCanvasGroup = form->GetComponentInChildren<CanvasGroup>(true);
    if (SceneObject* form = forgotpin_form.Get())
        forgetPinCanavsGroup = form->GetComponentInChildren<CanvasGroup>(true);
}

void MenuFormManager::Start() {
    device_type = "android";
    // These status calls read without an argument and write with one. The flag is written as soon
    // as the panel opens, so the help video is offered once for as long as the stored flag lasts,
    // whether or not it is watched.
    if (!AppLocalDBManager::PlayHelpVideoStatus()) {
        SetActive(_helpVideoPanel, true);
        AppLocalDBManager::PlayHelpVideoStatus(true);
    }
    if (Text* label = version.Get())
        label->SetText(GenericConstant::GET_APP_VERSION());
    if (!AppLocalDBManager::BoardAndClassStatus())
        AppLocalDBManager::BoardAndClassStatus(true);
    // Read once, so that the labels, the refresh and the listeners of this start agree with each
    // other. A later sign-out does not update them in place; it reloads the scene and comes
    // through here again.
    const bool signedIn = AppLocalDBManager::LoginStatus();
    // The virtual class opens the "Launcher" scene: without one the button would leave the
    // user behind a busy indicator, so it shows only once that scene exists.
    if (Button* launcher = VirtualClassLauncher.Get())
        launcher->Object().SetActive(signedIn && Engine::Current().Scenes().IsRegistered("Launcher"));
    if (Text* label = profileMenuLabel.Get())
        label->SetText(signedIn ? "My profile" : "Sign in");
    if (signedIn)
        StartTask(ProfileRefresh());
    // The launcher's visibility is settled above, and its listener is added here only for a
    // signed-in user.
    WireSignInButtons(signedIn);
    // The version check runs signed in or not, because the policy and FAQ links are needed in both
    // states.
    StartTask(VersionCheck());
}

// Listeners are added and never removed here, so this must run once per loaded scene; a second
// call would make one click act twice.
void MenuFormManager::WireSignInButtons(bool signedIn) {
    Button* profile = displayProfile.Get();
    if (signedIn) {
        if (profile) {
            profile->onClick.AddListener([this] { ShowProfileScreen(); });
            // This is the address already in storage. ProfileRefresh may store a newer one later,
            // but it does not redraw this picture itself.
            StartTask(GetThumbnail(ChildImage(*profile), AppLocalDBManager::AvatarUrl()));
        }
        if (Button* launcher = VirtualClassLauncher.Get())
            launcher->onClick.AddListener([this] { LaunchScene("Launcher"); });
    } else if (profile) {
        // Signed out, the same button leads to the sign-in form instead of the profile.
        profile->onClick.AddListener([this] { SetActive(signin_form, true); });
    }
}

// There is one popup for all messages, so a new one replaces the text, title and icon on display.
// A part that is not set in the scene is skipped and the others are still filled.
void MenuFormManager::ShowPopup(const std::string& icon, const std::string& title, const std::string& msg) {
    SetActive(popUpPanel, true);
    if (Image* statusIcon = popUpStatusIcon.Get())
        statusIcon->sprite = Sprite::Named(icon);
    if (Text* message = popUpMsg.Get())
        message->SetText(msg);
    if (Text* titleText = popUpStatusMsg.Get())
        titleText->SetText(title);
}

void MenuFormManager::Display_WarningPopup(const std::string& msg) {
    ShowPopup(warningIcon, GenericConstant::WARNING, msg);
}

void MenuFormManager::Display_SuccessPopup(const std::string& msg) {
    ShowPopup(successIcon, GenericConstant::SUCCESS, msg);
}

void MenuFormManager::SignInFormInteractableStatus(bool status) {
    SetInteractable(signInCanvasGroup, status);
}
void MenuFormManager::SignUpFormInteractableStatus(bool status) {
    SetInteractable(signUpCanvasGroup, status);
}
void MenuFormManager::UpdateProfileFormInteractableStatus(bool status) {
    SetInteractable(updateProfileCanvasGroup, status);
}
void MenuFormManager::ChangePinFormInteractableStatus(bool status) {
    SetInteractable(changePinCanvasGroup, status);
}
void MenuFormManager::ForgotPinFormInteractableStatus(bool status) {
    SetInteractable(forgetPinCanavsGroup, status);
}

// Requests are not counted: one call with false hides the loader even if another request is still
// waiting.
void MenuFormManager::SetRequestLoaderActive(bool active) {
    SetActive(webRequestLoaderStatus, active);
}

// Lets code that knows only the AccountForm value reach the right lock. There is no default case,
// so a new kind of form has to be added here or its lock requests will have no effect.
void MenuFormManager::SetFormInteractable(AccountForm form, bool interactable) {
    switch (form) {
    case AccountForm::SignIn:
        SignInFormInteractableStatus(interactable);
        break;
    case AccountForm::SignUp:
        SignUpFormInteractableStatus(interactable);
        break;
    case AccountForm::UpdateProfile:
        UpdateProfileFormInteractableStatus(interactable);
        break;
    case AccountForm::ChangePin:
        ChangePinFormInteractableStatus(interactable);
        break;
    case AccountForm::ForgotPin:
        ForgotPinFormInteractableStatus(interactable);
        break;
    }
}

void MenuFormManager::ShowSigninForm() {
    // Signed in, the side menu's profile entry that calls this opens the profile instead of
    // doing nothing.
    if (!AppLocalDBManager::LoginStatus())
        SetActive(signin_form, true);
    else
        ShowProfileScreen();
}

void MenuFormManager::ShowProfileScreen() {
    // The screen is opened through the form's parent. The form's own active flag is set by
    // ProfileRefresh, and both must be on for the profile to be visible. A form without a parent
    // opens nothing.
    if (SceneObject* form = profile_form.Get(); form && form->Parent())
        form->Parent()->SetActive(true);
}

// The stored flag limits the panel to one showing; it is written on opening, not when the user
// closes the panel.
void MenuFormManager::ShowWelcomePanel() {
    if (AppLocalDBManager::WelcomeStatus())
        return;
    SetActive(welcomePanel, true);
    AppLocalDBManager::WelcomeStatus(true);
}

// Follows ShowWelcomePanel with a flag of its own, so the two panels do not suppress each other.
void MenuFormManager::ShowCautionPanel() {
    if (AppLocalDBManager::CautionStatus())
        return;
    SetActive(cautionPanel, true);
    AppLocalDBManager::CautionStatus(true);
}

// Records the flag without opening a panel. Start already sets the same flag, so a later call
// changes nothing unless the flag was cleared in between.
void MenuFormManager::ShowBoardAndClass() {
    if (!AppLocalDBManager::BoardAndClassStatus())
        AppLocalDBManager::BoardAndClassStatus(true);
}

// Sends a new version request; the popup appears only if that answer differs from the app's
// version.
void MenuFormManager::ShowPopupMessage() {
    StartTask(VersionCheck());
}

void MenuFormManager::GetUserProfileData() {
    StartTask(ProfileRefresh());
}

void MenuFormManager::LogOut(SceneObject* settingPanel) {
    // The loader stays up on success, because the scene reload replaces it. SignOut takes it down
    // only when it fails.
    SetRequestLoaderActive(true);
    // The raw pointer is wrapped before the wait, since the panel may be destroyed while the
    // request is under way and a Ref can detect that.
    StartTask(SignOut(Ref<SceneObject>(settingPanel)));
}

// Each early exit leaves the link fields as they were, so links from an earlier successful check
// survive a failed repeat.
Task MenuFormManager::VersionCheck() {
    auto request = BackendRequest::Get(GenericConstant::VERSION_URL);
    request->SendWebRequest();
    co_await *request;
    // Set before the exits below: whoever waits for the check to end must be released after a
    // failure too, and then finds versionAnswer unchanged.
    versionChecked = true;
    if (BackendResponse::LogBackgroundFailure(*request))
        co_return;
    ClassifiedResponse response = BackendResponse::Classify(*request);
    if (response.Failed() || !BackendResponse::PayloadPresent(response.body, "version"))
        co_return;
    JsonNode v = response.body["version"];
    versionAnswer = v;

    if (Text* message = popupMessage.Get())
        message->SetText(Plain(v["message"]));
    std::string serverVersion;
    const PlatformMembers* members =
        appLocalDBManager ? MembersFor(appLocalDBManager->GetDevicePlatform()) : nullptr;
    if (members) {
        // The comparison at the end is exact text, so stray spaces must go first: "1.4 " from the
        // server would otherwise count as different from an app version of "1.4".
        serverVersion = Trimmed(Plain(v[members->version]));
        StoreLinkUrl = Address(v[members->link]);
    } else {
        // StoreLinkUrl is not touched on this path.
        Log::Info("No platform defined!");
    }
    // These members are the same for all platforms, so they are filled even when no platform
    // matched.
    Faq = Address(v["faq"]);
    PrivacyPolicy = Address(v["privacy_policy"]);
    TermsAndCondition = Address(v["terms_and_condition"]);
    TermsAndConditionChallenge = Address(v["challenge_terms_and_condition"]);

    Log::Info("app current version " + GenericConstant::GET_APP_VERSION());
    Log::Info("server verison " + Log::Excerpt(serverVersion));
    // Any difference counts, an older server version too.
    if (serverVersion != GenericConstant::GET_APP_VERSION())
        SetActive(messagePopupPanel, true);
}

// A usable answer overwrites the stored account values, while any failure leaves them all as they
// were. In both cases the profile form's own flag is switched on at the end, so after a failed
// refresh the screen can still show the earlier data.
Task MenuFormManager::ProfileRefresh() {
    auto request = BackendRequest::Get(GenericConstant::PROFILE_URL);
    request->SendWebRequest();
    co_await *request;
    Log::Info("User profile " + Log::Excerpt(request->Text()));
    ClassifiedResponse response = BackendResponse::Classify(*request);
    // The logging call stands first because the chain stops at the first false operand; placed
    // after Failed, it would be skipped for exactly the answers that failed.
    if (!BackendResponse::LogBackgroundFailure(*request) && !response.Failed() &&
        BackendResponse::PayloadPresent(response.body, "user_data")) {
        JsonNode u = response.body["user_data"];
        AppLocalDBManager::EmailId(Plain(u["email_id"]));
        AppLocalDBManager::FirstName(Plain(u["first_name"]));
        // The comparison is on text, so the number 0 and the string "0" both give Student. Any
        // other value, such as 1 or null, gives Teacher.
        AppLocalDBManager::UserType(Plain(u["type"]) == "0" ? "Student" : "Teacher");
        AppLocalDBManager::Collaboration(Plain(u["collaboration"]));
        AppLocalDBManager::AvatarUrl(Address(u["profile_pic"]));
        JsonNode challenge = u["challenge"];
        // With no challenge entries the block is skipped, and the challenge values stored earlier
        // remain.
        if (challenge.IsArray() && challenge.Size() > 0) {
            // Only the entry at index 0 is used. The typed zero selects the index overload, since
            // a bare 0 is also a null pointer constant and could compete with the text-key one.
            JsonNode last = challenge[size_t{0}];
            AppLocalDBManager::ARChallengeHeaderMessage(Address(last["headerMessage"]));
            AppLocalDBManager::ARChallengeScore(Address(last["score"]));
            AppLocalDBManager::ARChallengeTime(Address(last["time"]));
            AppLocalDBManager::ARChallengePercentile(Address(last["percentile"]));
            AppLocalDBManager::ARChallengeFooterMessage(Address(last["footerMessage"]));
        }
    }
    // Shown or not, the profile view reads the stored values the next time it opens.
    SetActive(profile_form, true);
}

Task MenuFormManager::SignOut(Ref<SceneObject> settingPanel) {
    auto request = BackendRequest::Get(GenericConstant::LOGOUT_URL);
    request->SendWebRequest();
    co_await *request;
    ClassifiedResponse response = BackendResponse::Classify(*request, OutcomeSteps::EitherError);
    // Nothing local has been cleared yet at this point, which is what makes staying signed in
    // possible.
    if (response.Failed()) {
        // The server has not ended the session: stay signed in, restore the screen and say why.
        Log::Info(response.outcome == RequestOutcome::NotJson ? "Logout answer is not JSON"
                                                              : request->Error());
        SetRequestLoaderActive(false);
        Display_WarningPopup(BackendResponse::FailureMessage(*request));
        co_return;
    }
    // The message is only logged; an answer that did not fail signs the user out even without it.
    if (response.body.Has("success_message"))
        Log::Info("Logout successfully!");
    // The login flag and the token must be cleared before the reload at the end, because Start
    // reads the flag to decide which menu to build.
    AppLocalDBManager::LoginStatus(false);
    AppLocalDBManager::ApiToken("");
    SetActive(settingPanel, false);
    // These values belong to the account and would otherwise show up for the next user of the
    // device. A new stored account value needs its own line here. The welcome, caution and help
    // video flags are not reset, so those panels do not return after a sign-out.
    AppLocalDBManager::EmailId("");
    AppLocalDBManager::FirstName("");
    AppLocalDBManager::LastName("");
    AppLocalDBManager::ContentTempId("");
    AppLocalDBManager::UserType("");
    AppLocalDBManager::Collaboration("");
    AppLocalDBManager::AvatarUrl("");
    AppLocalDBManager::ARChallengeHeaderMessage("");
    AppLocalDBManager::ARChallengeScore("");
    AppLocalDBManager::ARChallengeTime("");
    AppLocalDBManager::ARChallengePercentile("");
    AppLocalDBManager::ARChallengeFooterMessage("");
    SceneManager::LoadSceneAsync(SceneManager::ActiveSceneName());
}

// Both parameters are taken by value because the task outlives the call: references to the
// caller's temporaries would dangle after the first suspension.
Task MenuFormManager::GetThumbnail(Ref<Image> image, std::string address) {
    if (address.empty()) {
        // An account without a picture hides the image object.
        if (Image* target = image.Get(); target && target->Object().ActiveSelf())
            target->Object().SetActive(false);
        co_return;
    }
    auto request = WebRequest::Get(address);
    request->SendWebRequest();
    co_await *request;
    // Looked up again after the wait, as the image may have been destroyed with its screen during
    // the download.
    Image* target = image.Get();
    if (!target)
        co_return;
    // Undoes the hiding done for an empty address. It happens before the result is checked, so a
    // failed download shows the previous sprite and not a gap.
    if (!target->Object().ActiveSelf())
        target->Object().SetActive(true);
    if (request->IsNetworkError() || request->IsHttpError())
        co_return;
    // An answer that is not a picture keeps the previous one, like a failed download.
    std::shared_ptr<Texture> texture = TextureFromDownload(*request);
    if (!texture)
        co_return;
    // The rectangle covers the whole texture and 0.5, 0.5 is its centre: a picture of 200 by 100
    // gives the rectangle 0, 0, 200, 100.
    target->sprite = Sprite::Create(
        texture, Rect{0, 0, static_cast<float>(texture->width), static_cast<float>(texture->height)},
        Vector2{0.5f, 0.5f}, 100);
}

void MenuFormManager::LaunchScene(std::string sceneName) {
    // Shown before the task starts, so the click has a visible effect during the wait.
    SetActive(circularLoaderGO, true);
    StartTask(LaunchSceneAfterWait(std::move(sceneName)));
}

Task MenuFormManager::LaunchSceneAfterWait(std::string sceneName) {
    // Loading begins only after this pause, so its duration comes on top of the wait.
    co_await WaitSeconds(kLaunchSceneWait);
    std::shared_ptr<SceneLoadOperation> load = SceneManager::LoadSceneAsync(sceneName);
    co_await *load;
    // Reached only when the load failed: a scene that loads ends this task with the menu.
    if (!load->Succeeded()) {
        Log::Error("Scene " + sceneName + " could not be opened; the menu stays");
        // The menu remains in use after a failed load, so the indicator must go or it would stay
        // up for good.
        SetActive(circularLoaderGO, false);
    }
}

// The address is filled by a version check that recognised the platform; until then it is empty.
void MenuFormManager::GoToAppStoreLink() {
    Device::OpenURL(StoreLinkUrl);
}
void MenuFormManager::PrivacyPolicyLink() {
    Device::OpenURL(PrivacyPolicy);
}
void MenuFormManager::TermsAndConditionLink() {
    Device::OpenURL(TermsAndCondition);
}
void MenuFormManager::TermsAndConditionChallengeLink() {
    Device::OpenURL(TermsAndConditionChallenge);
}
void MenuFormManager::FaqLink() {
    Device::OpenURL(Faq);
}
void MenuFormManager::FeedBack() {
    // This address comes from the app's own constants, so it does not depend on the version check.
    Device::OpenURL(GenericConstant::FEEDBACK_URL());
}

// Lists what scene files may set and what controls may bind. Public members left out, such as the
// link addresses and versionAnswer, are filled by the code at run time. A new panel field or
// button operation has to be added here to be reachable from a scene.
void MenuFormManager::Describe(TypeBuilder<MenuFormManager>& b) {
    // The form locks and the companions are found when the controller is created.
    b.ARCLASS_FIELD(MenuFormManager, _helpVideoPanel)
        .ARCLASS_FIELD(MenuFormManager, version)
        .ARCLASS_FIELD(MenuFormManager, welcomePanel)
        .ARCLASS_FIELD(MenuFormManager, cautionPanel)
        .ARCLASS_FIELD(MenuFormManager, messagePopupPanel)
        .ARCLASS_FIELD(MenuFormManager, popupMessage)
        .ARCLASS_FIELD(MenuFormManager, signin_form)
        .ARCLASS_FIELD(MenuFormManager, signup_form)
        .ARCLASS_FIELD(MenuFormManager, profile_form)
        .ARCLASS_FIELD(MenuFormManager, updateProfile_form)
        .ARCLASS_FIELD(MenuFormManager, changepin_form)
        .ARCLASS_FIELD(MenuFormManager, forgotpin_form)
        .ARCLASS_FIELD(MenuFormManager, webRequestLoaderStatus)
        .ARCLASS_FIELD(MenuFormManager, displayProfile)
        .ARCLASS_FIELD(MenuFormManager, VirtualClassLauncher)
        .ARCLASS_FIELD(MenuFormManager, circularLoaderGO)
        .ARCLASS_FIELD(MenuFormManager, popUpPanel)
        .ARCLASS_FIELD(MenuFormManager, popUpStatusIcon)
        .ARCLASS_FIELD(MenuFormManager, popUpStatusMsg)
        .ARCLASS_FIELD(MenuFormManager, popUpMsg)
        .ARCLASS_FIELD(MenuFormManager, successIcon)
        .ARCLASS_FIELD(MenuFormManager, warningIcon)
        .ARCLASS_FIELD(MenuFormManager, initialLoadingPanel)
        .ARCLASS_FIELD(MenuFormManager, ar3dModePanel)
        .ARCLASS_FIELD(MenuFormManager, contentDescriptionPopup)
        .ARCLASS_FIELD(MenuFormManager, profileMenuLabel)
        .ARCLASS_OPERATION(MenuFormManager, Display_WarningPopup)
        .ARCLASS_OPERATION(MenuFormManager, Display_SuccessPopup)
        .ARCLASS_OPERATION(MenuFormManager, SignInFormInteractableStatus)
        .ARCLASS_OPERATION(MenuFormManager, SignUpFormInteractableStatus)
        .ARCLASS_OPERATION(MenuFormManager, UpdateProfileFormInteractableStatus)
        .ARCLASS_OPERATION(MenuFormManager, ChangePinFormInteractableStatus)
        .ARCLASS_OPERATION(MenuFormManager, ForgotPinFormInteractableStatus)
        .ARCLASS_OPERATION(MenuFormManager, ShowSigninForm)
        .ARCLASS_OPERATION(MenuFormManager, ShowProfileScreen)
        .ARCLASS_OPERATION(MenuFormManager, ShowWelcomePanel)
        .ARCLASS_OPERATION(MenuFormManager, ShowCautionPanel)
        .ARCLASS_OPERATION(MenuFormManager, ShowBoardAndClass)
        .ARCLASS_OPERATION(MenuFormManager, ShowPopupMessage)
        .ARCLASS_OPERATION(MenuFormManager, GetUserProfileData)
        .ARCLASS_OPERATION(MenuFormManager, LogOut)
        .ARCLASS_OPERATION(MenuFormManager, LaunchScene)
        .ARCLASS_OPERATION(MenuFormManager, GoToAppStoreLink)
        .ARCLASS_OPERATION(MenuFormManager, PrivacyPolicyLink)
        .ARCLASS_OPERATION(MenuFormManager, TermsAndConditionLink)
        .ARCLASS_OPERATION(MenuFormManager, TermsAndConditionChallengeLink)
        .ARCLASS_OPERATION(MenuFormManager, FaqLink)
        .ARCLASS_OPERATION(MenuFormManager, FeedBack);
}
