// What a hostile or broken client may try: bodies without a usable length, slow connections, guessing
// passwords, old sessions, forged log lines.
#include "server/SignInLimiter.h"
#include "tests/server/ServerFixture.h"
#include "tests/server/TestCertificates.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

using nlohmann::json;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {
// A raw connection from a chosen loopback address (every 127.x.y.z reaches the server on Linux).
class RawClient {
  public:
    // The local port stays zero, so the system picks one and only the address is fixed. Limits
    // kept per address can thus be tested from one machine. The outcome of connecting is kept in
    // `connected`.
    RawClient(const std::string& from, int port) {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        inet_pton(AF_INET, from.c_str(), &local.sin_addr);
        ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
        sockaddr_in server{};
        server.sin_family = AF_INET;
        server.sin_port = htons(static_cast<std::uint16_t>(port));
        inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
        connected = ::connect(fd, reinterpret_cast<sockaddr*>(&server), sizeof server) == 0;
    }
    ~RawClient() { ::close(fd); }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool Send(const std::string& bytes) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error; without it SIGPIPE
        // would end the test process. False also covers a partly sent text.
        return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    // Everything until the server closes or `wait` passes; `closed` tells which.
    std::string Receive(std::chrono::milliseconds wait, bool* closed = nullptr) {
        std::string got;
        const auto until = Clock::now() + wait;
        for (;;) {
            // Each round waits only for what is left of the one deadline, so a server that sends
            // bit by bit can't stretch the wait.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
            pollfd p{fd, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0)
                break;
            char buffer[4096];
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            // Zero is an orderly close and a negative result an error such as a reset; both count
            // as closed.
            if (n <= 0) {
                if (closed)
                    *closed = true;
                return got;
            }
            got.append(buffer, static_cast<std::size_t>(n));
        }
        if (closed)
            *closed = false;
        return got;
    }
    // The status of the first answer that arrives within `wait`, or 0.
    int Status(std::chrono::milliseconds wait = 3000ms) {
        // Needs the head alone, so it returns without waiting for a connection that the server
        // keeps open. In "HTTP/1.1 413" the code is the three characters from position 9.
        const std::string answer = ReceiveHead(wait);
        return answer.rfind("HTTP/1.1 ", 0) == 0 ? std::stoi(answer.substr(9, 3)) : 0;
    }
    // Reads byte by byte so that it stops right after the blank line and leaves the body in the
    // socket. On a timeout or a close it returns what it has, possibly nothing.
    std::string ReceiveHead(std::chrono::milliseconds wait) {
        std::string got;
        const auto until = Clock::now() + wait;
        while (got.find("\r\n\r\n") == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
            pollfd p{fd, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0)
                break;
            char c;
            if (::recv(fd, &c, 1, 0) != 1)
                break;
            got += c;
        }
        return got;
    }

    // Owned by this object and closed in the destructor, which is why copying is deleted: two
    // copies would close it twice.
    int fd;
    bool connected = false;
};

// The body goes out as given, so callers must percent-encode it, such as %40 for the at sign.
// "Connection: close" lets Receive end with the answer and not with its timeout.
std::string FormRequest(const std::string& path, const std::string& body) {
    return "POST " + path + " HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n" +
           "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

std::string BodyOf(const std::string& answer) {
    const auto at = answer.find("\r\n\r\n");
    return at == std::string::npos ? "" : answer.substr(at + 4);
}
} // namespace

class AbuseTest : public ServerFixture {
  protected:
    // The text after the last colon still has the closing slash of the base address; stoi stops
    // there.
    int Port() const { return std::stoi(m_base.substr(m_base.rfind(':') + 1)); }

    // A sign-in from one address: "ok", "locked" or "refused".
    std::string SignInFrom(const std::string& from, const std::string& email, const std::string& password) {
        RawClient client(from, Port());
        client.Send(FormRequest("/api/login/", "username=" + email + "&password=" + password));
        const json answer = json::parse(BodyOf(client.Receive(3000ms)), nullptr, false);
        if (answer.value("status", false))
            return "ok";
        const std::string error = answer.contains("errors") ? answer["errors"][0].get<std::string>() : "";
        // The limiter's answer is told apart by its wording alone; every other failure counts as
        // "refused".
        return error.find("Too many") != std::string::npos ? "locked" : "refused";
    }

    // Asks again for up to 3 s because a line may be logged after the client already has its
    // answer. It returns with the first pass that finds something, so no line is collected twice.
    std::vector<std::string> LinesContaining(const std::string& part) {
        std::vector<std::string> found;
        const auto until = Clock::now() + 3s;
        while (found.empty() && Clock::now() < until)
            for (const auto& line : LogLines())
                if (line.find(part) != std::string::npos)
                    found.push_back(line);
        return found;
    }
};

TEST_P(AbuseTest, BodiesAboveTheirRouteLimitAreRefusedBeforeTheyAreRead) {
    struct Case {
        const char* what;
        std::string head; // no body follows: a refusal must not wait for one
        int status;
    };
    const std::string chunked = "Transfer-Encoding: chunked\r\n";
    // The sizes lie one byte past their limits: 8193 is 8 * 1024 + 1 and 65537 is 64 * 1024 + 1.
    // The last case is the counterpart: a form with neither length nor chunks counts as empty and
    // gets the ordinary 200.
    for (const Case& c : std::vector<Case>{
             {"chunked on an unknown path", "POST /nothing HTTP/1.1\r\nHost: x\r\n" + chunked + "\r\n", 413},
             {"chunked on a GET", "GET /api/version/ HTTP/1.1\r\nHost: x\r\n" + chunked + "\r\n", 413},
             {"sized on a GET", "GET /api/version/ HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\n", 413},
             {"a gigabyte form", "POST /api/login/ HTTP/1.1\r\nHost: x\r\nContent-Length: 1073741824\r\n\r\n",
              413},
             {"a form above 8 KiB", "POST /api/login/ HTTP/1.1\r\nHost: x\r\nContent-Length: 8193\r\n\r\n",
              413},
             {"JSON above 64 KiB",
              "POST /api/submit_content_material HTTP/1.1\r\nHost: x\r\nContent-Length: 65537\r\n\r\n", 413},
             {"two lengths",
              "POST /api/login/ HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\nContent-Length: 4\r\n\r\n", 413},
             {"length and chunks",
              "POST /api/login/ HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\n" + chunked + "\r\n", 413},
             {"no length at all", "POST /api/login/ HTTP/1.1\r\nHost: x\r\n\r\n", 200},
         }) {
        // A new connection for each case, since a refused request may leave the old one closed or
        // with unread bytes.
        RawClient client("127.0.0.1", Port());
        ASSERT_TRUE(client.connected);
        client.Send(c.head);
        EXPECT_EQ(client.Status(), c.status) << c.what;
    }

    // A chunked form within the limit is read; one that runs past it is cut off and refused.
    RawClient small("127.0.0.1", Port());
    const std::string form = "username=student%40arclass.demo&password=Student123";
    char size[16];
    // Chunk sizes are hexadecimal: the form has 51 bytes, written as 33. The chunk of size 0 ends
    // the body.
    std::snprintf(size, sizeof size, "%zx", form.size());
    small.Send("POST /api/login/ HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Type: "
               "application/x-www-form-urlencoded\r\n" +
               chunked + "\r\n" + size + "\r\n" + form + "\r\n0\r\n\r\n");
    EXPECT_NE(BodyOf(small.Receive(1500ms)).find("api_token"), std::string::npos);

    RawClient endless("127.0.0.1", Port());
    endless.Send("POST /api/login/ HTTP/1.1\r\nHost: x\r\n" + chunked + "\r\n");
    std::string answer;
    // Each chunk carries 4096 bytes, so two reach exactly 8 KiB and the third goes past it. The
    // loop allows many more, because chunks may be on their way before the answer is seen, but it
    // stays finite if none comes.
    for (int i = 0; i < 64 && answer.empty(); ++i) {
        endless.Send("1000\r\n" + std::string(0x1000, 'a') + "\r\n");
        answer = endless.ReceiveHead(20ms);
    }
    EXPECT_EQ(answer.substr(0, 12), "HTTP/1.1 413") << "after more than 8 KiB of chunks";
    // The refusals must leave the server able to answer others.
    EXPECT_EQ(Get("/api/version/")["status"], true);
}

class SlowClientTest : public AbuseTest {
  protected:
    // Short deadlines keep the tests quick, and few workers make them easy to use up. The tests
    // below count on these numbers: 4 workers and 2 connections for one address.
    void Configure(ServerConfig& config) override {
        config.workerThreads = 4;
        config.limits.headTimeout = 400ms;
        config.limits.bodyTimeout = 400ms;
        config.limits.idleTimeout = 400ms;
        config.limits.perAddress = 2;
    }
};

TEST_P(SlowClientTest, TricklingClientsAreCutAndOthersStillAnswered) {
    // Three times as many trickling clients as workers, from six addresses; half of the head or half of
    // a body, then a byte now and then, as long as the server listens.
    std::vector<std::unique_ptr<RawClient>> slow;
    for (int i = 0; i < 12; ++i) {
        slow.push_back(std::make_unique<RawClient>("127.0.0." + std::to_string(2 + i / 2), Port()));
        ASSERT_TRUE(slow.back()->connected);
        // Odd clients stop inside a header line; even ones finish the head but send 5 of the 100
        // promised bytes. This covers the head and the body deadline alike.
        slow.back()->Send(i % 2 ? "GET /api/version/ HTTP/1.1\r\nHo"
                                : "POST /api/login/ HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\nusern");
    }
    const auto started = Clock::now();
    std::vector<bool> cut(slow.size(), false);
    while (Clock::now() - started < 6s && std::find(cut.begin(), cut.end(), false) != cut.end()) {
        for (std::size_t i = 0; i < slow.size(); ++i) {
            if (cut[i])
                continue;
            bool closed = false;
            // A round over twelve clients takes about 120 ms, so each sends a byte well within the
            // 400 ms. A deadline that started again with every byte would never pass; only one for
            // the whole head or body cuts these clients.
            slow[i]->Receive(10ms, &closed);
            // Either sign will do: the server's close was read, or the next write fails. Nothing
            // is sent once the close was seen.
            cut[i] = closed || !slow[i]->Send("x");
        }
    }
    EXPECT_EQ(std::count(cut.begin(), cut.end(), true), 12) << "every trickling client was cut";

    // Meanwhile and afterwards an ordinary client is served.
    const auto asked = Clock::now();
    EXPECT_EQ(Get("/api/version/")["status"], true);
    EXPECT_LT(Clock::now() - asked, 3s);
}

TEST_P(SlowClientTest, OnePeerCannotTakeEveryWorker) {
    RawClient first("127.0.0.9", Port());
    RawClient second("127.0.0.9", Port());
    // Both wait for their first request; a third from the same address is answered 503 at once.
    std::this_thread::sleep_for(50ms);
    RawClient third("127.0.0.9", Port());
    // The third client has sent nothing, so the 503 comes from the connection count alone and not
    // from a request.
    EXPECT_EQ(third.Status(1000ms), 503);
    // This client comes from another address and has its own count, and workers are left for it.
    EXPECT_EQ(Get("/api/version/")["status"], true);
}

TEST_P(AbuseTest, GuessesLockOnlyTheGuessingAddress) {
    const std::string student = "student%40arclass.demo";
    for (int i = 0; i < SignInLimiter::kMaxFailures; ++i)
        EXPECT_EQ(SignInFrom("127.0.0.2", student, "Wrong1234"), "refused");
    // The password is right this time, so the answer shows that the lock is looked at before
    // success is granted.
    EXPECT_EQ(SignInFrom("127.0.0.2", student, "Student123"), "locked");
    // The owner, elsewhere, is not locked out; the guesser still is.
    EXPECT_EQ(SignInFrom("127.0.0.1", student, "Student123"), "ok");
    // Asked again because the owner's success in between must not clear the count of the other
    // address.
    EXPECT_EQ(SignInFrom("127.0.0.2", student, "Student123"), "locked");

    // One address trying a few passwords on many accounts is stopped too, for every account; unknown
    // accounts count alike.
    for (int i = 0; i < SignInLimiter::kMaxAddressFailures; ++i)
        EXPECT_EQ(SignInFrom("127.0.0.3", "pupil" + std::to_string(i) + "%40school.example", "Wrong1234"),
                  "refused");
    // No sign-in to this account has failed so far, so the lock can only come from the address's
    // own total.
    EXPECT_EQ(SignInFrom("127.0.0.3", "teacher%40arclass.demo", "Teacher123"), "locked");
    EXPECT_EQ(SignInFrom("127.0.0.4", "teacher%40arclass.demo", "Teacher123"), "ok");

    // Moves the server's clock on by 960 s without waiting; both kinds of lock have to be over by
    // then.
    m_nowOffsetSeconds += 16 * 60;
    EXPECT_EQ(SignInFrom("127.0.0.2", student, "Student123"), "ok");
    EXPECT_EQ(SignInFrom("127.0.0.3", "teacher%40arclass.demo", "Teacher123"), "ok");
}

class SessionTest : public AbuseTest {
  protected:
    void Configure(ServerConfig& config) override { config.sessionIdleSeconds = 3600; }
};

TEST_P(SessionTest, TokensEndWhenIdleAndUseRenewsThem) {
    const std::string token = SignIn(kStudent, kStudentPassword);
    // The second use comes 6000 s after signing in, far past the idle limit of 3600, so it works
    // only because the first use at 3000 started the hour again.
    for (const std::int64_t at : {3000, 6000, 9000}) { // each use within the hour renews the token
        m_nowOffsetSeconds = at;
        EXPECT_EQ(Get("/api/profile/", token)["status"], true) << at;
    }
    // Exactly 3600 s after the last use: a token ends on reaching the limit, not just beyond it.
    m_nowOffsetSeconds = 9000 + 3600;
    EXPECT_EQ(Get("/api/profile/", token)["status"], false);
    EXPECT_EQ(Scalar("SELECT count(*) FROM token"), 0) << "the ended token is gone";
}

TEST_P(SessionTest, PasswordChangeEndsEveryOtherSession) {
    const std::string here = SignIn(kStudent, kStudentPassword);
    // A second session of the same account, and below it one of another account: the change has to
    // end the first kind and leave the second alone.
    const std::string elsewhere = SignIn(kStudent, kStudentPassword);
    const std::string teacher = SignIn(kTeacher, kTeacherPassword);
    ASSERT_EQ(Post("/api/change-password/",
                   {{"old_password", kStudentPassword},
                    {"new_password", "Newpass123"},
                    {"confirm_password", "Newpass123"}},
                   here)["status"],
              true);
    EXPECT_EQ(Get("/api/profile/", here)["status"], true);
    EXPECT_EQ(Get("/api/profile/", elsewhere)["status"], false);
    EXPECT_EQ(Get("/api/profile/", teacher)["status"], true);
}

TEST_P(AbuseTest, LogLinesCannotBeForged) {
    RawClient forger("127.0.0.5", Port());
    // The escapes decode to a line feed, a carriage return, a terminal escape and the mark that
    // turns the writing direction. In the log each of their bytes must show as \x and two digits,
    // while %20 may become a plain space.
    forger.Send(
        "GET /api/%0a2026-01-01T00:00:00Z%20info%20forged%0d%1b[2J%e2%80%ae HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(forger.Status(), 404);
    const auto lines = LinesContaining("forged");
    // Exactly one line: had the line feed gone through, the text after it would stand as an entry
    // of its own.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(
                  "127.0.0.5 GET /api/\\x0a2026-01-01T00:00:00Z info forged\\x0d\\x1b[2J\\xe2\\x80\\xae 404"),
              std::string::npos)
        << lines[0];
    for (const auto& line : LogLines())
        EXPECT_EQ(line.find_first_of("\n\r\x1b"), std::string::npos) << line;

    // A request that does not parse still names its peer; a static file its real size.
    RawClient garbage("127.0.0.6", Port());
    garbage.Send("NONSENSE\r\n\r\n");
    EXPECT_EQ(garbage.Status(), 400);
    // Without a method and path to show, the log has the raw first line and a dash.
    EXPECT_EQ(LinesContaining("127.0.0.6 NONSENSE - 400").size(), 1u);
    ASSERT_TRUE(m_client->Get("/content/bundles/human_heart.zip"));
    EXPECT_EQ(LinesContaining("GET /content/bundles/human_heart.zip 200 1000").size(), 1u);
}

TEST_P(AbuseTest, NamesWithControlCharactersAreRefused) {
    const std::string token = SignIn(kStudent, kStudentPassword);
    // The first name is given its length because a plain literal would end at the zero byte. The
    // direction mark is split from "ahsA" since a hex escape would swallow the next letter.
    // "\xc2\x85" is a control character above ASCII, and "\xff" is not valid UTF-8 at all.
    for (const std::string& name :
         {std::string("Asha\0x", 6), std::string("Asha\a"),
          std::string("\xe2\x80\xae"
                      "ahsA"),
          std::string("A\xc2\x85"), std::string("bad \xff utf8"), std::string("A\x1b[31m")}) {
        const json answer = Post("/api/profile/", {{"first_name", name}}, token);
        EXPECT_EQ(answer.value("status", true), false) << name;
        EXPECT_EQ(answer["errors"][0], "Names may not contain control characters.") << name;
    }
    // Letters outside ASCII must still pass and come back unchanged; only control characters and
    // broken text are refused.
    EXPECT_EQ(Post("/api/profile/", {{"first_name", "Zoë Ağaoğlu 李"}}, token)["status"], true);
    EXPECT_EQ(Get("/api/profile/", token)["user_data"]["first_name"], "Zoë Ağaoğlu 李");
}

class TlsServerTest : public AbuseTest {
  protected:
    void Configure(ServerConfig& config) override {
        // Kept in a member because the test needs the matching CA file to check the server.
        certificates = TestCertificates::Make(m_dir / "tls");
        config.certFile = certificates.certFile.string();
        config.keyFile = certificates.keyFile.string();
        config.limits.headTimeout = 400ms;
    }
    TestCertificates certificates;
};

TEST_P(TlsServerTest, ServesHttpsAndCutsAStalledHandshake) {
    ASSERT_EQ(m_base.rfind("https://", 0), 0u) << m_base;
    httplib::SSLClient client("127.0.0.1", Port());
    client.set_ca_cert_path(certificates.caFile.c_str());
    // With checking on, the request succeeds only if the certificate leads back to the CA made for
    // this test.
    client.enable_server_certificate_verification(true);
    auto res = client.Get("/content/bundles/human_heart.zip");
    ASSERT_TRUE(res) << httplib::to_string(res.error());
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->body, std::string(1000, 'z'));

    // Opens the connection and sends nothing, so no TLS handshake begins. The wait of 2 s is five
    // times the 400 ms deadline.
    RawClient silent("127.0.0.1", Port());
    bool closed = false;
    silent.Receive(2000ms, &closed);
    EXPECT_TRUE(closed) << "a handshake that never starts is given up at the head deadline";
}

// A TEST_P suite runs only once it is instantiated, and a derived fixture does not bring along the
// tests of its base, so each of the four is named.
ARCLASS_ON_EVERY_STORAGE(AbuseTest);
ARCLASS_ON_EVERY_STORAGE(SlowClientTest);
ARCLASS_ON_EVERY_STORAGE(SessionTest);
ARCLASS_ON_EVERY_STORAGE(TlsServerTest);
