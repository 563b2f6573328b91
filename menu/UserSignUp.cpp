/*
 * Collects a registration, checks it on the device and posts it. Start fills the two drop-downs,
 * whose selection handlers turn an index into the user type and the class id kept in members.
 * SendRegistrationRequest checks the terms and the menu, then starts Registration, which reads
 * those members together with the input fields. The outcome goes through AccountFormCycle, which
 * is given a callback to SuccessStatus for closing the form.
 */
#include "menu/UserSignUp.h"

#include "core/AccountFormCycle.h"
#include "core/BackendRequest.h"
#include "core/BackendResponse.h"
#include "core/GenericConstant.h"
#include "menu/BoardClassesProvider.h"
#include "menu/MenuFormManager.h"
#include "menu/SelectedTogglePosition.h"
#include "menu/Trimmed.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "platform/engine/ui/Dropdown.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Toggle.h"
#include "platform/engine/ui/ToggleGroup.h"

namespace {

std::string TextOf(const Ref<InputField>& field) {
    return field ? field->GetText() : std::string();
}

} // namespace

void UserSignUp::OnEnable() {
    ClearFields();
}

void UserSignUp::Start() {
    if (Dropdown* types = userTypeDropdown.Get()) {
        types->ClearOptions();
        types->AddOptions(userTypelist);
    }
    // Applies the initial choice by hand, so userType loses its placeholder text and the
    // collaboration parts match the selection. With the default list, index 0 gives "Student",
    // hides those parts and sets the type to 0.
    UserTypeSelectionByDropdown(userTypeDropdown ? userTypeDropdown->Value() : 0);

    classNameDict.clear();
    // Position 0 is a prompt, not a class. Its empty id makes Registration stop with "Select your
    // class" if the user leaves it selected.
    classNameDict.emplace_back("", "Select your class");
    // Taken once: a board list that arrives later does not reach this form.
    BoardClassesProvider::ClassList classes;
    auto* strip = Object().GetScene().FindObjectOfType<BoardClassesProvider>();
    // If there is no provider or it has no classes for this board, the drop-down offers just the
    // prompt.
    if (strip && strip->ClassesOfBoard("CBSE", classes)) {
        for (auto& [id, name] : classes) {
            classNameDict.emplace_back(id, name);
            Log::Info("Class name " + name);
        }
    }
    if (Dropdown* classDropdown = m_classes.Get()) {
        std::vector<std::string> names;
        // The names are added in the order of classNameDict, because ClassSelectionByDropDown uses
        // the drop-down index directly as an index into it. With one class of id "7" after the
        // prompt, index 1 yields "7".
        for (auto& entry : classNameDict)
            names.push_back(entry.second);
        classDropdown->ClearOptions();
        classDropdown->AddOptions(names);
    }
}

// Checked every frame, so the terms message disappears as soon as the box is ticked, without
// another press of the button.
void UserSignUp::Update() {
    if (termsCondition_ToggleStatus && termsCondition_ToggleStatus->IsOn())
        SetActive(termsConditionErrorMsg, false);
}

// An index outside the list is ignored and the previous choice stays. With the default list, index
// 1 gives "Teacher", shows the collaboration parts and sets the type to 1.
void UserSignUp::UserTypeSelectionByDropdown(int index) {
    if (index < 0 || index >= static_cast<int>(userTypelist.size()))
        return;
    userType = userTypelist[static_cast<size_t>(index)];
    const bool student = userType == "Student";
    SetActive(userCollabrationMsg, !student);
    SetActive(userCollabrationOptions, !student);
    userTypeSelection = student ? 0 : 1;
}

void UserSignUp::ClassSelectionByDropDown(int index) {
    if (index < 0 || index >= static_cast<int>(classNameDict.size()))
        return;
    m_classId = classNameDict[static_cast<size_t>(index)].first;
    Log::Info("Selected class is " + m_classId);
}

void UserSignUp::SendRegistrationRequest() {
    // Ends a registration task still running on this form, so a second press does not leave two of
    // them handling answers. It comes before the checks, so a press with the terms unticked ends
    // the earlier task too.
    StopAllTasks();
    if (!termsCondition_ToggleStatus || !termsCondition_ToggleStatus->IsOn()) {
        SetActive(termsConditionErrorMsg, true);
        return;
    }
    MenuFormManager* menu = MenuFormManager::Instance.Get();
    if (!menu) {
        Log::Error("Sign-up needs the main menu controller");
        return;
    }
    // Submit is reached only after the terms and the menu have been checked, so a press that fails
    // either leaves the form's cycle untouched. Registration builds its own cycle for the same
    // menu and form.
    AccountFormCycle(*menu, AccountForm::SignUp).Submit();
    SetActive(termsConditionErrorMsg, false);
    StartTask(Registration());
}

void UserSignUp::Close() {
    ClearFields();
}

// Covers the address and both PIN fields. The name, school and city keep what was typed.
void UserSignUp::ClearFields() {
    for (const Ref<InputField>* field : {&u_emailId, &u_pin, &u_retype_pin}) {
        if (InputField* f = field->Get())
            f->SetText("");
    }
}

Task UserSignUp::Registration() {
    MenuFormManager* menu = MenuFormManager::Instance.Get();
    if (!menu)
        co_return;
    AccountFormCycle cycle(*menu, AccountForm::SignUp);

    WebForm form;
    form.AddField("email", TextOf(u_emailId));
    form.AddField("password", TextOf(u_pin));
    form.AddField("confirm_password", TextOf(u_retype_pin));
    form.AddField("first_name", TextOf(u_FName));
    form.AddField("type", userTypeSelection);

    // Length only: a field of blanks passes.
    const std::string school = TextOf(m_schoolName);
    const std::string city = TextOf(m_city);
    // Trimmed, unlike the school and city, so an id made of blanks counts as no class chosen.
    const std::string classId = Trimmed(m_classId);
    // Only the first gap is reported, in the order school, city, class. With both school and city
    // empty the user sees "Enter school name", and the city message comes on the next try.
    const char* missing = school.empty()    ? "Enter school name"
                          : city.empty()    ? "Enter city name"
                          : classId.empty() ? "Select your class"
                                            : nullptr;
    if (missing) {
        // Reported the way the sign-in form reports a refusal by the server, but no request has
        // been sent.
        StartTask(AccountFormCycle::RefusalStatus(cycle, missing));
        co_return;
    }
    form.AddField("school", school);
    form.AddField("city", city);
    form.AddField("class", classId);
    // The choice is sent for a teacher only; a student's form carries no collaboration field at
    // all.
    if (userType == "Teacher" && toggleGrounpInstance) {
        form.AddField("collaboration", SelectedTogglePosition(*toggleGrounpInstance));
    }
    download = BackendRequest::Post(GenericConstant::SIGNUP_URL, form);
    download->SendWebRequest();
    co_await *download;
    std::shared_ptr<WebRequest> request = download;

    ClassifiedResponse response = BackendResponse::Classify(*request, OutcomeSteps::EitherError);
    if (response.outcome == RequestOutcome::TransferError)
        Log::Info(request->Error());
    else
        Log::Info(Log::Excerpt(request->Text()));
    // A failed answer does not replace jsonObj, which keeps the body of the last successful one.
    if (!response.Failed())
        jsonObj = response.body;
    // The callback lets the shared answer handling create this form's own closing task with the
    // server's message.
    StartTask(AccountFormCycle::AnswerStatus(cycle, *request, response,
                                             [this](std::string message) { return SuccessStatus(message); }));
}

Task UserSignUp::SuccessStatus(std::string message) {
    co_await WaitSeconds(GenericConstant::BUTTON_INTRACTIVITY_WAITTIME);
    // Looked up after the wait instead of being handed over by Registration, because the menu may
    // have gone in the meantime.
    MenuFormManager* menu = MenuFormManager::Instance.Get();
    if (!menu)
        co_return;
    // The loader is switched off and the form made usable again before it is hidden, so it is
    // ready when next opened. The popup with the server's message comes last, once the form is out
    // of the way.
    menu->SetRequestLoaderActive(false);
    menu->SignUpFormInteractableStatus(true);
    ClearFields();
    SetActive(menu->signup_form, false);
    menu->Display_SuccessPopup(message);
}

// The class list, the chosen ids and the request are not registered here, as Start, the selection
// handlers and Registration set them at run time.
void UserSignUp::Describe(TypeBuilder<UserSignUp>& b) {
    b.ARCLASS_FIELD(UserSignUp, u_FName)
        .ARCLASS_FIELD(UserSignUp, u_emailId)
        .ARCLASS_FIELD(UserSignUp, u_pin)
        .ARCLASS_FIELD(UserSignUp, u_retype_pin)
        .ARCLASS_FIELD(UserSignUp, m_schoolName)
        .ARCLASS_FIELD(UserSignUp, m_city)
        .ARCLASS_FIELD(UserSignUp, m_classes)
        .ARCLASS_FIELD(UserSignUp, userTypeDropdown)
        .ARCLASS_FIELD(UserSignUp, userCollabrationMsg)
        .ARCLASS_FIELD(UserSignUp, userCollabrationOptions)
        .ARCLASS_FIELD(UserSignUp, toggleGrounpInstance)
        .ARCLASS_FIELD(UserSignUp, termsCondition_ToggleStatus)
        .ARCLASS_FIELD(UserSignUp, termsConditionErrorMsg)
        .ARCLASS_FIELD(UserSignUp, userTypelist)
        .ARCLASS_OPERATION(UserSignUp, UserTypeSelectionByDropdown)
        .ARCLASS_OPERATION(UserSignUp, ClassSelectionByDropDown)
        .ARCLASS_OPERATION(UserSignUp, SendRegistrationRequest)
        .ARCLASS_OPERATION(UserSignUp, Close);
}
