/*
 * Signs a user in: posts the two fields, stores what the answer brings and reloads the menu.
 * SignIn handles the answer and starts SuccessStatus, which finishes the login after a short wait.
 * For a teacher without a class it first starts RegisterClass, which then runs alongside
 * SuccessStatus. The two tasks meet through registeringClass_, which holds back the reload until
 * the class request has been answered.
 */
#include "menu/UserSignIn.h"

#include "core/AccountFormCycle.h"
#include "core/AppLocalDBManager.h"
#include "core/BackendRequest.h"
#include "core/BackendResponse.h"
#include "core/CommonController.h"
#include "core/GenericConstant.h"
#include "menu/MenuFormManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "platform/engine/ui/InputField.h"
#include "platform/json/FormUtility.h"

// Empties the form each time it is shown, so a password typed earlier does not reappear.
void UserSignIn::OnEnable() {
    ClearFields();
}

void UserSignIn::SendSignInRequest() {
    if (!MenuFormManager::SubmitAccountForm(*this, AccountForm::SignIn,
                                            "Sign-in needs the main menu controller"))
        return;
    // Reset before the new task starts. A flag left up by a register-class task that never
    // finished would keep SuccessStatus waiting for ever.
    registeringClass_ = false;
    StartTask(SignIn());
}

void UserSignIn::Close() {
    ClearFields();
}

void UserSignIn::ClearFields() {
    if (InputField* field = u_emailId.Get())
        field->SetText("");
    if (InputField* field = u_pin.Get())
        field->SetText("");
}

Task UserSignIn::SignIn() {
    WebForm form;
    form.AddField("username", u_emailId ? u_emailId->GetText() : std::string());
    form.AddField("password", u_pin ? u_pin->GetText() : std::string());
    BackendRequest::AddAppVersion(form);
    BackendRequest::AddDeviceId(form);
    form.AddField("device_type", MenuFormManager::device_type);
    download = BackendRequest::Post(GenericConstant::LOGIN_URL, form);
    download->SendWebRequest();
    co_await *download;
    // A local share of the request keeps it alive in this coroutine even when download is pointed
    // at another one, as RegisterClass does.
    std::shared_ptr<WebRequest> request = download;

    // The answer carries the token, so it is never logged.
    ClassifiedResponse response = BackendResponse::Classify(*request, OutcomeSteps::ParseAlways);
    MenuFormManager* menu = MenuFormManager::Instance.Get();
    if (!menu)
        co_return;
    AccountFormCycle cycle(*menu, AccountForm::SignIn);
    if (response.Failed()) {
        Log::Info("Object is null");
        StartTask(AccountFormCycle::FailureStatus(cycle, *request));
        co_return;
    }
    jsonObj = response.body;
    Log::Info(jsonObj["status"].ToJsonText());
    // Nothing from the answer goes into the local store until this test has passed, so a refused
    // sign-in leaves the stored token and identity as they were.
    if (!BackendResponse::StatusTrue(jsonObj)) {
        StartTask(AccountFormCycle::RefusalStatus(cycle, BackendResponse::ErrorsText(jsonObj)));
        co_return;
    }

    // The token is stored before user_data is looked at: an answer without user_data still
    // completes the sign-in, but leaves the stored address, picture and class unchanged.
    AppLocalDBManager::ApiToken(
        FormUtility::WebMessageFormatCorrectionType_2(jsonObj["api_token"].AsString()));
    if (jsonObj.Has("user_data")) {
        JsonNode user = jsonObj["user_data"];
        AppLocalDBManager::EmailId(
            FormUtility::WebMessageFormatCorrectionType_2(user["email_id"].AsString()));
        AppLocalDBManager::AvatarUrl(FormUtility::URLCorrection(user["profile_pic"].AsString()));
        // Type "1" is the teacher, the same number the sign-up form sends for one. For other types
        // the class id is not touched.
        if (FormUtility::URLCorrection(user["type"].AsString()) == "1") {
            std::string classId = FormUtility::URLCorrection(user["class_id"].AsString());
            // A missing class is recognised by the text "null". Any other text, even an empty one,
            // is stored as the class id.
            if (classId == "null") {
                Log::Info("Class id is null, call another api to get class id");
                StartTask(RegisterClass());
            } else {
                AppLocalDBManager::ClassId(classId);
            }
        }
    }
    StartTask(SuccessStatus());
}

Task UserSignIn::RegisterClass() {
    // Raised before the first await, so SuccessStatus can see that a class request is under way.
    registeringClass_ = true;
    download = BackendRequest::Get(GenericConstant::REGISTER_CLASS_ID);
    download->SendWebRequest();
    co_await *download;
    std::shared_ptr<WebRequest> request = download;
    // Lowered as soon as the request ends and before the answer is judged, so every early return
    // below still releases SuccessStatus. Nothing after this point awaits, so the class is stored
    // in the same step.
    registeringClass_ = false;
    ClassifiedResponse response = BackendResponse::Classify(*request, OutcomeSteps::EitherError);
    // A transfer error is logged by its error text; other failures get an excerpt of the answer in
    // the log before the task gives up. In both cases the stored class stays and the sign-in goes
    // on.
    if (response.outcome == RequestOutcome::TransferError) {
        Log::Info(request->Error());
        co_return;
    }
    Log::Info(Log::Excerpt(request->Text()));
    if (response.Failed())
        co_return;
    jsonObj = response.body;
    Log::Info(FormUtility::URLCorrection(jsonObj["message"].AsString()));
    // A refusal carries no class: the stored one stays.
    if (jsonObj.Has("class_id"))
        AppLocalDBManager::ClassId(FormUtility::URLCorrection(jsonObj["class_id"].AsString()));
    Log::Info("Store class id - " + AppLocalDBManager::ClassId());
}

Task UserSignIn::SuccessStatus() {
    co_await WaitSeconds(GenericConstant::BUTTON_INTRACTIVITY_WAITTIME);
    // The reload would drop a register-class answer still on its way, and with it the
    // teacher's class until the next sign-in.
    if (registeringClass_)
        co_await WaitUntil{[this] { return !registeringClass_; }};
    // Stored only now, after the wait for the class and just before the reload. If the scene has
    // no CommonController, the login status is still kept and only the reload is left out.
    AppLocalDBManager::LoginStatus(true);
    if (CommonController* controller = Object().GetScene().FindObjectOfType<CommonController>()) {
        controller->LoadCurrentActiveScene();
    } else {
        Log::Error("Sign-in cannot reload the menu: the scene has no CommonController");
    }
}

void UserSignIn::Describe(TypeBuilder<UserSignIn>& b) {
    b.ARCLASS_FIELD(UserSignIn, u_emailId)
        .ARCLASS_FIELD(UserSignIn, u_pin)
        .ARCLASS_OPERATION(UserSignIn, SendSignInRequest)
        .ARCLASS_OPERATION(UserSignIn, Close);
}
