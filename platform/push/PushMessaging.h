#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// A notification as the push service delivers it.
struct PushNotification {
    std::string title;
    std::string body;
};

// One received push message.
struct PushMessage {
    std::string from; // the sender
    // Delivered because the user opened a notification (the system already showed it).
    bool notificationOpened = false;
    std::optional<PushNotification> notification;
};

// The push-messaging service: a registration token and incoming messages, raised on
// the main thread. Listeners are removed with the subscription they were given, so a
// behaviour that goes away with its scene leaves nothing behind.
class PushMessaging {
  public:
    using TokenListener = std::function<void(const std::string& token)>;
    using MessageListener = std::function<void(const PushMessage& message)>;
    struct Subscription {
        uint64_t id = 0;
    };

    virtual ~PushMessaging() = default;

    // The service in use: the one installed, else the local one of this process.
    static PushMessaging& Current();
    static void SetCurrent(PushMessaging* service);

    Subscription OnTokenReceived(TokenListener listener);
    Subscription OnMessageReceived(MessageListener listener);
    void Unsubscribe(Subscription subscription);

  protected:
    void RaiseTokenReceived(const std::string& token) const;
    void RaiseMessageReceived(const PushMessage& message) const;

  private:
    template <class Listener> struct Entry {
        uint64_t id;
        Listener listener;
    };
    std::vector<Entry<TokenListener>> tokenListeners_;
    std::vector<Entry<MessageListener>> messageListeners_;
    uint64_t nextId_ = 1;
};
