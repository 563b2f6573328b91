#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/push/PushMessaging.h"

template <class T> class TypeBuilder;

class SceneObject;
class Text;

// Connects the application to the push-messaging service and shows a notification
// that arrives while the application is open.
class PushNotificationHandler : public Behaviour {
  public:
    static void Describe(TypeBuilder<PushNotificationHandler>& b);

    Ref<SceneObject> m_notificationPopup;
    Ref<Text> t1; // title
    Ref<Text> t2; // body

    void Start() override;
    void OnDestroy() override;

    void OnTokenReceived(const std::string& token);
    void OnMessageReceived(const PushMessage& message);

  private:
    PushMessaging* service_ = nullptr;
    PushMessaging::Subscription tokenSubscription_;
    PushMessaging::Subscription messageSubscription_;
};
