#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/http/WebRequest.h"
#include "platform/json/JsonNode.h"

template <class T> class TypeBuilder;

class Dropdown;
class InputField;
class SceneObject;
class Toggle;
class ToggleGroup;

// The registration form: checks the terms, the school, the city and the class on the
// device, sends the registration and shows the server's answer. It signs nobody in.
class UserSignUp : public Behaviour {
  public:
    static void Describe(TypeBuilder<UserSignUp>& b);

    Ref<InputField> u_FName;
    Ref<InputField> u_emailId;
    Ref<InputField> u_pin;
    Ref<InputField> u_retype_pin;
    Ref<InputField> m_schoolName;
    Ref<InputField> m_city;
    Ref<Dropdown> m_classes;
    Ref<Dropdown> userTypeDropdown;
    Ref<SceneObject> userCollabrationMsg;
    Ref<SceneObject> userCollabrationOptions;
    Ref<ToggleGroup> toggleGrounpInstance;
    Ref<Toggle> termsCondition_ToggleStatus;
    Ref<SceneObject> termsConditionErrorMsg;

    std::vector<std::string> userTypelist{"Student", "Teacher"};
    // Class id to class name, in drop-down order; the first entry has the empty id.
    std::vector<std::pair<std::string, std::string>> classNameDict;
    std::string userType = "No data selected!";
    int userTypeSelection = 0; // 0 student, 1 any other choice
    std::string m_classId;
    std::shared_ptr<WebRequest> download;
    JsonNode jsonObj;

    void OnEnable() override;
    void Start() override;
    void Update() override;

    void UserTypeSelectionByDropdown(int index);
    void ClassSelectionByDropDown(int index);
    void SendRegistrationRequest();
    void Close();

  private:
    Task Registration();
    Task SuccessStatus(std::string message);
    void ClearFields();
};
