/*
 * Checks the typed first name, posts it and passes the answer to MenuFormManager.
 * SendUpdateProfileRequest starts UpdateRequest, which waits for the server and supplies a
 * callback that creates the SuccessStatus task. OffersCollaboration decides both whether the
 * collaboration part is shown and whether its choice is sent, so a change to that rule affects
 * both.
 */
#include "menu/UpdateProfile.h"

#include "core/AccountFormCycle.h"
#include "core/AppLocalDBManager.h"
#include "core/BackendRequest.h"
#include "core/BackendResponse.h"
#include "core/GenericConstant.h"
#include "menu/MenuFormManager.h"
#include "menu/SelectedTogglePosition.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/ToggleGroup.h"

namespace {

constexpr double kErrorMessageSeconds = 5;

} // namespace

bool UpdateProfile::OffersCollaboration() {
    return AppLocalDBManager::UserType() == "Teacher" && AppLocalDBManager::Collaboration() == "1";
}

void UpdateProfile::OnEnable() {
    if (InputField* field = first_name.Get()) {
        // Cleared first, so an empty stored name leaves the field blank instead of showing what
        // was typed earlier.
        field->SetText("");
        if (!AppLocalDBManager::FirstName().empty())
            field->SetText(AppLocalDBManager::FirstName());
    }
    SetActive(errorMessage, false);
    SetActive(colloabrationBG, OffersCollaboration());
}

void UpdateProfile::SendUpdateProfileRequest() {
    // Length only: a field of blanks passes.
    if (!first_name || first_name->GetText().empty()) {
        SetActive(errorMessage, true);
        // Nothing is sent in this case, and the message goes away again after 5 seconds.
        InvokeDelayed("HideErrorMessage", kErrorMessageSeconds, [this] { SetActive(errorMessage, false); });
        return;
    }
    if (!MenuFormManager::SubmitAccountForm(*this, AccountForm::UpdateProfile,
                                            "Profile update needs the main menu controller"))
        return;
    StartTask(UpdateRequest());
}

Task UpdateProfile::UpdateRequest() {
    WebForm form;
    form.AddField("first_name", first_name ? first_name->GetText() : std::string());
    // Without a toggle group the request carries no collaboration field, even for a user who is
    // offered the choice.
    if (OffersCollaboration() && colloabrationToggleGroup) {
        form.AddField("collaboration", SelectedTogglePosition(*colloabrationToggleGroup));
    }
    download = BackendRequest::Post(GenericConstant::PROFILE_URL, form);
    download->SendWebRequest();
    co_await *download;
    MenuFormManager::AnswerAccountForm(*this, AccountForm::UpdateProfile, *download, jsonObj,
                                       [this](std::string message) { return SuccessStatus(message); });
}

// The message is taken by value, so the coroutine keeps its own copy across the wait. Without a
// menu the task ends before it builds a cycle on one.
Task UpdateProfile::SuccessStatus(std::string message) {
    MenuFormManager* menu = MenuFormManager::Instance.Get();
    if (!menu)
        co_return;
    AccountFormCycle cycle(*menu, AccountForm::UpdateProfile);
    Log::Info(message);
    co_await AccountFormCycle::ClosingSuccessStatus(cycle, message);
    // The name is cleared and the form hidden here only once ClosingSuccessStatus has finished.
    if (InputField* field = first_name.Get())
        field->SetText("");
    SetActive(errorMessage, false);
    SetActive(menu->updateProfile_form, false);
    menu->GetUserProfileData();
}

void UpdateProfile::Describe(TypeBuilder<UpdateProfile>& b) {
    b.ARCLASS_FIELD(UpdateProfile, first_name)
        .ARCLASS_FIELD(UpdateProfile, colloabrationBG)
        .ARCLASS_FIELD(UpdateProfile, colloabrationToggleGroup)
        .ARCLASS_FIELD(UpdateProfile, errorMessage)
        .ARCLASS_OPERATION(UpdateProfile, SendUpdateProfileRequest);
}
