#pragma once

#include "platform/push/PushMessaging.h"

// The push service of a desktop or headless run: there is no service to register
// with, so nothing arrives unless it is delivered here (tests, the automation driver).
class LocalPushMessaging : public PushMessaging {
  public:
    void DeliverToken(const std::string& token) const { RaiseTokenReceived(token); }
    void DeliverMessage(const PushMessage& message) const { RaiseMessageReceived(message); }
};
