#pragma once

#include <memory>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/http/WebRequest.h"
#include "platform/json/JsonNode.h"

template <class T> class TypeBuilder;

class InputField;
class SceneObject;
class Text;

// The password recovery form: asks the server to start recovery for an e-mail address
// and shows its answer.
class ForgetPin : public Behaviour {
  public:
    static void Describe(TypeBuilder<ForgetPin>& b);

    Ref<InputField> u_emailId;
    // The inline message shown while the e-mail field is blank; its object is errorMsgGO.
    Ref<Text> login_status_msg;

    std::shared_ptr<WebRequest> download;
    JsonNode jsonObj;

    void OnEnable() override;
    void Update() override;

    void SendChangePinRequest();
    void Close();

  private:
    SceneObject* errorMsgGO() const;
    bool EmailBlank() const;
    Task RecoveryRequest();
    Task SuccessStatus(std::string message);
};
