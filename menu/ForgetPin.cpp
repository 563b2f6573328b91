/*
 * Posts the typed e-mail address to the recovery endpoint and sends the reply down one of three
 * paths: failure, success or refusal. SendChangePinRequest stops at a blank field, and otherwise
 * RecoveryRequest waits for the reply and starts the matching status task. Success empties the
 * field and hides the form. Meanwhile Update hides the blank-field message once an address is
 * being typed.
 */
#include "menu/ForgetPin.h"

#include "core/AccountFormCycle.h"
#include "core/BackendRequest.h"
#include "core/BackendResponse.h"
#include "core/GenericConstant.h"
#include "menu/MenuFormManager.h"
#include "menu/Trimmed.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Text.h"

void ForgetPin::OnEnable() {
    Close();
}

void ForgetPin::Update() {
    SceneObject* message = errorMsgGO();
    // Only a submit shows the message; blanking the field again later does not bring it back.
    if (message && message->ActiveSelf() && !EmailBlank())
        message->SetActive(false);
}

// Null when no message label is set, so callers test the result before using it.
SceneObject* ForgetPin::errorMsgGO() const {
    return login_status_msg ? &login_status_msg->Object() : nullptr;
}

// A missing field counts as blank, so without one no request is sent. The text is trimmed for this
// test only.
bool ForgetPin::EmailBlank() const {
    return !u_emailId || Trimmed(u_emailId->GetText()).empty();
}

void ForgetPin::SendChangePinRequest() {
    if (EmailBlank()) {
        if (SceneObject* message = errorMsgGO())
            message->SetActive(true);
        return;
    }
    if (!MenuFormManager::SubmitAccountForm(*this, AccountForm::ForgotPin,
                                            "Password recovery needs the main menu controller"))
        return;
    StartTask(RecoveryRequest());
}

// Empties the field but leaves the form's object active; SuccessStatus hides that separately.
void ForgetPin::Close() {
    if (InputField* field = u_emailId.Get())
        field->SetText("");
}

Task ForgetPin::RecoveryRequest() {
    WebForm form;
    form.AddField("email", u_emailId ? u_emailId->GetText() : std::string()); // as typed
    download = BackendRequest::Post(GenericConstant::FORGETPIN_URL, form);
    download->SendWebRequest();
    co_await *download;
    // This second owner keeps the answered request alive for the rest of the task, even if the
    // member is given a new one.
    std::shared_ptr<WebRequest> request = download;

    MenuFormManager* menu = MenuFormManager::Instance.Get();
    // Without a menu there is nowhere to show the outcome, so the reply is dropped.
    if (!menu)
        co_return;
    AccountFormCycle cycle(*menu, AccountForm::ForgotPin);
    ClassifiedResponse response = BackendResponse::Classify(*request, OutcomeSteps::ParseAlways);
    // A failed response leaves before jsonObj is assigned, so that member keeps the body of the
    // last response that did not fail.
    if (response.Failed()) {
        StartTask(AccountFormCycle::FailureStatus(cycle, *request));
        co_return;
    }
    jsonObj = response.body;
    // A response that did not fail can still be a refusal: whatever does not pass this check is
    // treated as one, and its errors text is shown.
    if (BackendResponse::StatusAndSuccessMessagePresent(jsonObj)) {
        std::string message = BackendResponse::SuccessMessageText(jsonObj);
        Log::Info("success_message " + message);
        StartTask(SuccessStatus(message));
    } else {
        std::string errors = BackendResponse::ErrorsText(jsonObj);
        Log::Info("error message " + errors);
        StartTask(AccountFormCycle::RefusalStatus(cycle, errors));
    }
}

Task ForgetPin::SuccessStatus(std::string message) {
    MenuFormManager* menu = MenuFormManager::Instance.Get();
    if (!menu)
        co_return;
    AccountFormCycle cycle(*menu, AccountForm::ForgotPin);
    // The field is emptied and the form hidden only after the closing status step has finished.
    co_await AccountFormCycle::ClosingSuccessStatus(cycle, message);
    Close();
    if (SceneObject* form = menu->forgotpin_form.Get())
        form->SetActive(false);
}

void ForgetPin::Describe(TypeBuilder<ForgetPin>& b) {
    b.ARCLASS_FIELD(ForgetPin, u_emailId)
        .ARCLASS_FIELD(ForgetPin, login_status_msg)
        .ARCLASS_OPERATION(ForgetPin, SendChangePinRequest)
        .ARCLASS_OPERATION(ForgetPin, Close);
}
