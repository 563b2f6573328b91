#pragma once

#include <memory>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/http/WebRequest.h"
#include "platform/json/JsonNode.h"

template <class T> class TypeBuilder;

class InputField;
class SceneObject;
class ToggleGroup;

// The profile edit form: sends a new first name (and, for teachers whose stored choice
// is "1", a collaboration choice), then refreshes the stored profile.
class UpdateProfile : public Behaviour {
  public:
    static void Describe(TypeBuilder<UpdateProfile>& b);

    Ref<InputField> first_name;
    Ref<SceneObject> colloabrationBG;
    Ref<ToggleGroup> colloabrationToggleGroup;
    Ref<SceneObject> errorMessage;

    std::shared_ptr<WebRequest> download;
    JsonNode jsonObj;

    void OnEnable() override;

    void SendUpdateProfileRequest();

  private:
    // The stored user type is "Teacher" and the stored choice "1".
    static bool OffersCollaboration();
    Task UpdateRequest();
    Task SuccessStatus(std::string message);
};
