#pragma once

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

// Where the server's mail goes: an SMTP server reached with libcurl, or, when none is set (and always
// in demo mode), one file per message in the outbox folder.
struct MailSettings {
    std::string smtpUrl;  // smtp://host:587 (STARTTLS required off loopback) or smtps://host:465
    std::string mailFrom; // the sender's address
    std::string user;     // SMTP credentials; never logged
    std::string password;
    std::filesystem::path outboxDir = "outbox";

    // Reads the user from the first line and the password from the second of a file that only its
    // owner may read; false with a reason in error otherwise.
    bool ReadCredentialsFile(const std::filesystem::path& file, std::string& error);
    // ARCLASS_SMTP_USER and ARCLASS_SMTP_PASSWORD, where set.
    void ReadCredentialsFromEnvironment();
};

struct Mail {
    std::string to;
    std::string subject;
    std::string body; // plain text, lines ending in "\n"
};

class Mailer {
  public:
    explicit Mailer(MailSettings settings);
    // Sends what is queued before returning.
    ~Mailer();
    Mailer(const Mailer&) = delete;
    Mailer& operator=(const Mailer&) = delete;

    // Writes the message to the outbox at once, or queues it for SMTP, so that the answer to a request
    // does not wait for (or reveal) a mail transfer. False when the outbox cannot be written.
    bool Send(const Mail& mail);

    // The message as it travels: headers, a blank line, the body, CRLF line ends.
    static std::string Compose(const std::string& from, const Mail& mail, std::int64_t now);

  private:
    bool WriteToOutbox(const std::string& message);
    void SendQueued();
    bool Transfer(const std::string& to, const std::string& message);

    MailSettings settings;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Mail> queue;
    bool stopping = false;
    std::thread worker;
};
