/*
 * Sends the three typed passwords to the backend and hands the answer to the menu's shared account
 * form handling. SendChangePinRequest first asks MenuFormManager whether it may submit, then
 * ChangeRequest posts the form and waits for the reply. AnswerAccountForm is given SuccessStatus
 * as the follow-up to a success message, and that task empties and hides the form.
 */
#include "menu/ChangePin.h"

#include "core/AccountFormCycle.h"
#include "core/BackendRequest.h"
#include "core/BackendResponse.h"
#include "core/GenericConstant.h"
#include "menu/MenuFormManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "platform/engine/ui/InputField.h"

namespace {
// An unset field reads as empty text, so the request still carries all three keys.
std::string TextOf(const Ref<InputField>& field) {
    return field ? field->GetText() : std::string();
}
} // namespace

// Each opening starts blank, so passwords typed earlier and never sent do not reappear.
void ChangePin::OnEnable() {
    ClearFields();
}

void ChangePin::ClearFields() {
    for (const Ref<InputField>* field : {&old_pin, &new_pin, &confirm_new_pin}) {
        if (InputField* f = field->Get())
            f->SetText("");
    }
}

void ChangePin::SendChangePinRequest() {
    // A false result ends the attempt before any request is built.
    if (!MenuFormManager::SubmitAccountForm(*this, AccountForm::ChangePin,
                                            "Password change needs the main menu controller"))
        return;
    StartTask(ChangeRequest());
}

Task ChangePin::ChangeRequest() {
    WebForm form;
    form.AddField("old_password", TextOf(old_pin));
    form.AddField("new_password", TextOf(new_pin));
    form.AddField("confirm_password", TextOf(confirm_new_pin));
    download = BackendRequest::Post(GenericConstant::CHANGEPIN_URL, form);
    download->SendWebRequest();
    // The task is suspended here until the request is done, so the answer is handled only
    // afterwards.
    co_await *download;
    MenuFormManager::AnswerAccountForm(*this, AccountForm::ChangePin, *download, jsonObj,
                                       [this](std::string message) { return SuccessStatus(message); });
}

Task ChangePin::SuccessStatus(std::string message) {
    // Looked up here because this task follows a network wait, after which the menu may be gone.
    MenuFormManager* menu = MenuFormManager::Instance.Get();
    if (!menu)
        co_return;
    AccountFormCycle cycle(*menu, AccountForm::ChangePin);
    co_await AccountFormCycle::ClosingSuccessStatus(cycle, message);
    // Clearing and hiding wait for the closing status step, so the form stays in place until that
    // has finished.
    ClearFields();
    if (SceneObject* form = menu->changepin_form.Get())
        form->SetActive(false);
}

void ChangePin::Describe(TypeBuilder<ChangePin>& b) {
    b.ARCLASS_FIELD(ChangePin, old_pin)
        .ARCLASS_FIELD(ChangePin, new_pin)
        .ARCLASS_FIELD(ChangePin, confirm_new_pin)
        .ARCLASS_OPERATION(ChangePin, SendChangePinRequest);
}
