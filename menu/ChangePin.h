#pragma once

#include <memory>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/http/WebRequest.h"
#include "platform/json/JsonNode.h"

template <class T> class TypeBuilder;

class InputField;

// The password change form of a signed-in user. The server checks the passwords; the
// user stays signed in with the same token.
class ChangePin : public Behaviour {
  public:
    static void Describe(TypeBuilder<ChangePin>& b);

    Ref<InputField> old_pin;
    Ref<InputField> new_pin;
    Ref<InputField> confirm_new_pin;

    std::shared_ptr<WebRequest> download;
    JsonNode jsonObj;

    void OnEnable() override;

    void SendChangePinRequest();

  private:
    Task ChangeRequest();
    Task SuccessStatus(std::string message);
    void ClearFields();
};
