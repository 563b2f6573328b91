/*
 * Keeps the listeners for push tokens and messages and calls them when a service raises either
 * event. Current yields the installed service or a process-wide local one, and both listener lists
 * share one id counter.
 */
#include "platform/push/PushMessaging.h"

#include <algorithm>

#include "platform/push/LocalPushMessaging.h"

namespace {
PushMessaging*& Installed() {
    static PushMessaging* service = nullptr;
    return service;
}
} // namespace

PushMessaging& PushMessaging::Current() {
    static LocalPushMessaging local;
    // Passing null to SetCurrent brings the local service back; an installed one is only pointed
    // to, so it must outlive its use.
    return Installed() ? *Installed() : local;
}

void PushMessaging::SetCurrent(PushMessaging* service) {
    Installed() = service;
}

PushMessaging::Subscription PushMessaging::OnTokenReceived(TokenListener listener) {
    tokenListeners_.push_back({nextId_, std::move(listener)});
    return {nextId_++};
}

PushMessaging::Subscription PushMessaging::OnMessageReceived(MessageListener listener) {
    messageListeners_.push_back({nextId_, std::move(listener)});
    return {nextId_++};
}

void PushMessaging::Unsubscribe(Subscription subscription) {
    // An id sits in at most one list, so searching both removes just that listener; a default id
    // of 0 matches nothing.
    auto matches = [&](const auto& entry) { return entry.id == subscription.id; };
    std::erase_if(tokenListeners_, matches);
    std::erase_if(messageListeners_, matches);
}

void PushMessaging::RaiseTokenReceived(const std::string& token) const {
    auto listeners = tokenListeners_; // a listener may unsubscribe while it runs
    for (auto& entry : listeners)
        entry.listener(token);
}

void PushMessaging::RaiseMessageReceived(const PushMessage& message) const {
    auto listeners = messageListeners_;
    for (auto& entry : listeners)
        entry.listener(message);
}
