/*
 * Subscribes to the push service when the behaviour starts and unsubscribes when it is destroyed.
 * An arriving message goes through OnMessageReceived, which fills and opens the popup.
 */
#include "menu/PushNotificationHandler.h"

#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "platform/engine/ui/Text.h"

void PushNotificationHandler::Start() {
    service_ = &PushMessaging::Current();
    // The callbacks capture this, so the subscriptions must be kept and given back in OnDestroy;
    // otherwise the service would call into a destroyed object.
    tokenSubscription_ =
        service_->OnTokenReceived([this](const std::string& token) { OnTokenReceived(token); });
    messageSubscription_ =
        service_->OnMessageReceived([this](const PushMessage& message) { OnMessageReceived(message); });
}

void PushNotificationHandler::OnDestroy() {
    // Null if the object is destroyed before Start ran, in which case there is nothing to
    // unsubscribe.
    if (!service_)
        return;
    service_->Unsubscribe(tokenSubscription_);
    service_->Unsubscribe(messageSubscription_);
}

// The registration token is a secret of this installation: it is neither shown nor logged.
void PushNotificationHandler::OnTokenReceived(const std::string&) {}

void PushNotificationHandler::OnMessageReceived(const PushMessage& message) {
    Log::Info("Received registration message: " + message.from);
    // A message that the user already opened as a notification is not shown twice, and one without
    // a notification part has no title or body to show.
    if (message.notificationOpened || !message.notification)
        return;
    if (SceneObject* popup = m_notificationPopup.Get())
        popup->SetActive(true);
    if (Text* title = t1.Get())
        title->SetText(message.notification->title);
    if (Text* body = t2.Get())
        body->SetText(message.notification->body);
}

void PushNotificationHandler::Describe(TypeBuilder<PushNotificationHandler>& b) {
    b.ARCLASS_FIELD(PushNotificationHandler, m_notificationPopup)
        .ARCLASS_FIELD(PushNotificationHandler, t1)
        .ARCLASS_FIELD(PushNotificationHandler, t2);
}
