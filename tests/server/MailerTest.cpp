/*
 * Sends a mail through Mailer to a scripted SMTP server, once with the recipient accepted and once
 * refused, then checks the dialogue and the outbox directory. FakeSmtpServer answers on its own
 * thread and appends what it receives to dialogue. Dialogue joins that thread before handing out
 * the text, so it must be called after the Mailer has finished sending.
 */
#include "server/Mailer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {
// A one-connection SMTP server on loopback that records the dialogue; it refuses the recipient when
// asked to.
class FakeSmtpServer {
  public:
    explicit FakeSmtpServer(bool refuseRecipient) : refuse(refuseRecipient) {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener, 1);
        // The port was left at zero, so bind picked a free one. getsockname reads it back for the
        // test to put in the URL.
        socklen_t size = sizeof address;
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
        port = ntohs(address.sin_port);
        // Started last, because Serve uses the listener as soon as it runs.
        thread = std::thread([this] { Serve(); });
    }
    ~FakeSmtpServer() {
        Finish();
        ::close(listener);
    }
    // What the client sent, once its connection has ended (or none came).
    const std::string& Dialogue() {
        Finish();
        return dialogue;
    }
    int port = 0;

  private:
    // Shutting down the listener wakes an accept that is still waiting, so the join does not hang
    // when no client came. A connection already accepted runs on until the client closes it. Later
    // calls find the thread no longer joinable, which lets Dialogue be called repeatedly and the
    // destructor follow.
    void Finish() {
        ::shutdown(listener, SHUT_RDWR);
        if (thread.joinable())
            thread.join();
    }
    void Serve() {
        const int peer = ::accept(listener, nullptr, nullptr);
        if (peer < 0)
            return;
        const auto say = [peer](const std::string& line) {
            ::send(peer, line.data(), line.size(), MSG_NOSIGNAL);
        };
        say("220 fake ESMTP\r\n");
        // TCP keeps no line borders: one read may bring half a command or several. Whatever is
        // incomplete stays here for the next read.
        std::string pending;
        bool inData = false;
        char buffer[4096];
        for (ssize_t n; (n = ::recv(peer, buffer, sizeof buffer, 0)) > 0;) {
            dialogue.append(buffer, static_cast<std::size_t>(n));
            pending.append(buffer, static_cast<std::size_t>(n));
            // A command ends at the line break, 2 bytes, and the mail text at a line holding a
            // single dot, 5 bytes with its breaks. The terminator is chosen anew on each pass,
            // because a DATA command may be followed by text in the same buffer.
            for (std::size_t end; (end = pending.find(inData ? "\r\n.\r\n" : "\r\n")) != std::string::npos;) {
                const std::string line = pending.substr(0, end);
                pending.erase(0, end + (inData ? 5 : 2));
                if (inData) {
                    inData = false;
                    say("250 queued\r\n");
                } else if (line.rfind("EHLO", 0) == 0) {
                    say("250 fake\r\n");
                } else if (line.rfind("RCPT", 0) == 0) {
                    // A 550 is a permanent refusal, so the client has no accepted recipient and
                    // does not go on to DATA.
                    say(refuse ? "550 no such user\r\n" : "250 ok\r\n");
                } else if (line == "DATA") {
                    inData = true;
                    say("354 go ahead\r\n");
                } else if (line == "QUIT") {
                    say("221 bye\r\n");
                } else {
                    say("250 ok\r\n");
                }
            }
        }
        ::close(peer);
    }
    bool refuse;
    std::string dialogue;
    int listener = -1;
    std::thread thread;
};

std::size_t OutboxCount(const fs::path& dir) {
    // With an error code the iterator does not throw for a missing directory but is at its end, so
    // an outbox that was never created counts as 0.
    std::error_code error;
    std::size_t count = 0;
    for (const auto& entry : fs::directory_iterator(dir, error))
        count += entry.path().extension() == ".eml";
    return count;
}
} // namespace

TEST(MailerTest, SendsThroughSmtpAndKeepsARefusedMailInTheOutbox) {
    for (const bool refused : {false, true}) {
        const fs::path outbox =
            fs::path(::testing::TempDir()) / ("arclass-mailer-" + std::to_string(refused));
        // Files left by an earlier run would spoil the count.
        fs::remove_all(outbox);
        FakeSmtpServer smtp(refused);
        {
            MailSettings settings;
            settings.smtpUrl = "smtp://127.0.0.1:" + std::to_string(smtp.port);
            settings.mailFrom = "noreply@school.example";
            settings.outboxDir = outbox;
            Mailer mailer(settings);
            ASSERT_TRUE(
                mailer.Send({"pupil@school.example", "Reset your arclass password", "Hello,\nthe link.\n"}));
        } // the mailer sends what is queued before it ends
        EXPECT_NE(smtp.Dialogue().find("MAIL FROM:<noreply@school.example>"), std::string::npos)
            << smtp.Dialogue();
        EXPECT_NE(smtp.Dialogue().find("RCPT TO:<pupil@school.example>"), std::string::npos);
        if (refused) {
            // The refusal comes before the mail text is sent, so no header reaches the server and
            // the mail must turn up as a file instead.
            EXPECT_EQ(smtp.Dialogue().find("Subject:"), std::string::npos);
            EXPECT_EQ(OutboxCount(outbox), 1u);
        } else {
            EXPECT_NE(smtp.Dialogue().find("Subject: Reset your arclass password\r\n"), std::string::npos);
            // The blank line ends the headers, and the body's bare \n line ends must arrive as
            // \r\n.
            EXPECT_NE(smtp.Dialogue().find("\r\n\r\nHello,\r\nthe link.\r\n"), std::string::npos);
            EXPECT_EQ(OutboxCount(outbox), 0u);
        }
        fs::remove_all(outbox);
    }
}
