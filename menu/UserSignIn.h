#pragma once

#include <memory>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/http/WebRequest.h"
#include "platform/json/JsonNode.h"

template <class T> class TypeBuilder;

class InputField;

// The sign-in form: sends the e-mail address and password, stores the token and the
// user's identity, registers a class for a teacher who has none, and reloads the menu.
class UserSignIn : public Behaviour {
  public:
    static void Describe(TypeBuilder<UserSignIn>& b);

    Ref<InputField> u_emailId;
    Ref<InputField> u_pin;

    std::shared_ptr<WebRequest> download; // the running sign-in or register-class request
    JsonNode jsonObj;

    void OnEnable() override;

    void SendSignInRequest();
    void Close();

  private:
    Task SignIn();
    Task RegisterClass();
    Task SuccessStatus();
    void ClearFields();

    bool registeringClass_ = false;
};
