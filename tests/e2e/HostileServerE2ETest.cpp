// The application against a server that answers badly: wrong types for the members it reads,
// missing members, null, arrays for objects, huge, deep and over-limit bodies, invalid UTF-8, HTML
// pages with 200, a refused redirect; answers that never come, stall half-way or never end. The
// program must not crash, no screen may stay behind a busy indicator, and the sign-in form must
// come back.
#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <atomic>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "tests/e2e/DemoServerFixture.h"
#include "tests/e2e/LoopbackSocket.h"

namespace {
struct Answer {
    int status;
    std::string body;
};

std::string Deep(int levels) {
    return std::string(levels, '[') + std::string(levels, ']');
}

const std::vector<Answer>& Answers() {
    static const std::vector<Answer> answers = {
        {200, "null"},
        {200, "[]"},
        {200, "{}"},
        {200, R"("text")"},
        {200, "42"},
        {200, "true"},
        {200, R"({"status":"yes"})"},
        {200, R"({"status":null})"},
        {200, R"({"status":true})"},
        {200, R"({"status":false})"},
        {200, R"({"status":false,"errors":null})"},
        {200, R"({"status":false,"errors":{"a":1}})"},
        {200, R"({"status":false,"errors":[1,2,{}]})"},
        {200, R"({"status":true,"data":null})"},
        {200, R"({"status":true,"data":{}})"},
        {200, R"({"status":true,"data":"x"})"},
        {200, R"({"status":true,"data":[null,1,"a"]})"},
        {200, R"({"status":true,"data":[{"board_id":[],"board_name":{},"classes":"x"}]})"},
        {200,
         R"({"status":true,"data":[{"board_id":"1","board_name":"B","classes":[null,{"id":{},"name":5}]}]})"},
        {200, R"({"status":true,"data":[{"category_name":null,"content":[]}]})"},
        {200, R"({"status":true,"data":[{"category_name":"C","content":{"0":{}}}]})"},
        {200,
         R"({"status":true,"data":[{"category_name":"C","content":{"0":[{"id":null,"views":"x","rating":"bad",)"
         R"("challenge":"9","content_bundle_version":[],"pre_launch_status":{}}]}}]})"},
        {200, R"({"status":true,"version":null})"},
        {200, R"({"status":true,"version":[]})"},
        {200, R"({"status":true,"version":{"vuforia_android_version":5,"faq":{},"message":[]}})"},
        {200, R"({"status":true,"user_data":null})"},
        {200, R"({"status":true,"user_data":[]})"},
        {200, R"({"status":true,"user_data":{"id":{},"type":[],"class_id":{},"challenge":"x"}})"},
        {200, R"({"status":true,"api_token":5,"user_data":{}})"},
        {200, R"({"status":true,"api_token":null})"},
        {200, R"({"status":true,"success_message":null})"},
        {200, R"({"status":true,"success_message":["a"]})"},
        {200, R"({"status":true,"message":")" + std::string(4 * 1024 * 1024, 'A') + R"("})"},
        {200, Deep(100000)},
        {200, "{\"status\":false,\"errors\":[\"\xff\xfe\"]}"},
        {200, "\xc3\x28\xa0\xa1"},
        {200, "<html><body><h1>Welcome to the school network</h1></body></html>"},
        {500, "<html><body>Internal Server Error</body></html>"},
        {200, ""},
        {404, ""},
        {503, R"({"status":false,"errors":["Down for maintenance."]})"},
        {200, std::string(40 * 1024 * 1024, ' ')},
        {200, R"({"status":tr)"},
        {200, R"({"status":true} trailing)"},
        {200, R"({"status":true,"data":[{"board_id":1e999,"board_name":-0,"classes":[]}]})"},
        {200, R"({"status":true,"data":{"0":[]}})"},
        {200, "\xef\xbb\xbf{\"status\":true}"},
        {200, R"({"status":true,"user_data":{"email_id":"a\u202eb","first_name":"\u0000\u0007"}})"},
        {200, R"({"status":true,"data":[],"version":{},"user_data":{},"api_token":""})"},
        {200, R"({"status":false,"errors":")" + std::string(1024 * 1024, ',') + R"("})"},
        {302, "http://outside.example/"}, // a redirect away from https is refused
        {200, R"({"status":true,"data":[{"category_name":"C","content":{"0":[{"id":"1","content_name":"M",)"
              R"("content_bundle_url":"javascript:void","content_thumbnail_url":"file:///etc/passwd"}]}}]})"},
    };
    return answers;
}

// Which answer each kind of request gets in a run: the five kinds take consecutive rows.
enum Kind { Version, Boards, Catalogue, SignIn, Other, kKinds };

Kind KindOf(const std::string& path) {
    if (path.find("version") != std::string::npos)
        return Version;
    if (path.find("get-board") != std::string::npos)
        return Boards;
    if (path.find("contents") != std::string::npos)
        return Catalogue;
    if (path.find("login") != std::string::npos)
        return SignIn;
    return Other;
}

class HostileServer {
  public:
    HostileServer() {
        const auto handler = [this](const httplib::Request& req, httplib::Response& res) {
            const Answer& a = Answers()[(run * kKinds + KindOf(req.path)) % Answers().size()];
            res.status = a.status;
            if (a.status == 302)
                res.set_header("Location", a.body);
            else
                res.set_content(a.body, "application/json");
        };
        server.Get(R"(/api/.*)", handler);
        server.Post(R"(/api/.*)", handler);
        server.set_keep_alive_max_count(1);
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running())
            std::this_thread::yield();
    }
    ~HostileServer() {
        server.stop();
        thread.join();
    }

    httplib::Server server;
    std::atomic<std::size_t> run{0};
    int port = 0;
    std::thread thread;
};

// The first object named `name` in a dump tree.
JsonNode Find(const JsonNode& node, const std::string& name) {
    if (node["name"].AsString() == name)
        return node;
    const JsonNode children = node.IsArray() ? node : node["children"];
    for (std::size_t i = 0; i < children.Size(); ++i) {
        JsonNode found = Find(children[i], name);
        if (!found.IsNull())
            return found;
    }
    return JsonNode();
}

// Places in the script below: the dump of the loading panel, and the end of the sign-in steps.
constexpr std::size_t kDump = 4;
constexpr std::size_t kSignInEnd = 11;

class HostileServerE2E : public DemoServerFixture {
  protected:
    HostileServerE2E() : DemoServerFixture("hostile") {}
};
} // namespace

TEST_F(HostileServerE2E, BadAnswersNeitherCrashNorLockAScreen) {
    HostileServer hostile;
    const std::vector<std::string> script{
        Until("Canvas/_helpVideoPanel", R"("active":true)", 5),
        R"({"cmd":"call","path":"MenuManager","behaviour":"PanelSwitcher","operation":"Hide","arg":{"path":"Canvas/_helpVideoPanel"}})",
        // Whatever the boards answer was, the busy indicator goes: the boards came, or a message did.
        Until("Canvas/initialLoadingPanel/BusyIndicator", R"("active":false)", 20),
        Until("Canvas/circularLoaderGO", R"("active":false)", 20),
        R"({"cmd":"dump","path":"Canvas/initialLoadingPanel"})",
        R"({"cmd":"click","path":"Canvas/TopBar/displayProfile"})",
        Until("Canvas/signin_form", R"("active":true)", 5),
        R"({"cmd":"type","path":"Canvas/signin_form/Card/u_emailId","text":"student@arclass.demo"})",
        R"({"cmd":"type","path":"Canvas/signin_form/Card/u_pin","text":"Student123"})",
        R"({"cmd":"click","path":"Canvas/signin_form/Card/SignInButton"})",
        R"({"cmd":"wait","seconds":1})",
        Until("Canvas/webRequestLoaderStatus", R"("active":false)", 20),
        Until("Canvas/initialLoadingPanel/BusyIndicator", R"("active":false)", 20),
        R"({"cmd":"scene"})",
    };
    const std::size_t runs = (Answers().size() + kKinds - 1) / kKinds;
    for (std::size_t run = 0; run < runs; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        hostile.run = run;
        std::filesystem::remove_all(dir / "data");
        std::filesystem::create_directories(dir / "data");
        answers.clear();
        const int code = RunScript(script, 90, {}, "http://127.0.0.1:" + std::to_string(hostile.port) + "/");
        ASSERT_EQ(code, 0) << AppErrors();
        ASSERT_EQ(answers.size(), script.size()) << AppErrors();
        // A failed board list leaves the loading panel over the screen with its message and its retry
        // control: the screen is not locked, and sign-in waits behind it.
        const JsonNode panel = answers[kDump]["objects"];
        const bool panelUp = Find(panel, "RetryButton")["active"].AsBool();
        if (panelUp) {
            EXPECT_FALSE(Find(panel, "MessageText")["text"].AsString().empty());
            EXPECT_FALSE(Find(panel, "BusyIndicator")["active"].AsBool());
        }
        for (std::size_t i = 0; i < answers.size(); ++i) {
            if (!panelUp || i <= kDump || i >= kSignInEnd) {
                EXPECT_TRUE(answers[i]["ok"].AsBool())
                    << script[i] << " -> " << answers[i].ToJsonText().substr(0, 300);
            }
        }
        EXPECT_EQ(answers.back()["scene"].AsString(), "MainMenu");
    }
}

namespace {
// How the proxy below answers the requests it picks.
enum class Stall {
    Silent,  // reads the request and never sends a byte
    HalfWay, // sends the headers and part of the announced body, then nothing
    Endless, // a chunked body that never ends, a little every 50 ms (above any low-speed limit)
};

// A loopback relay in front of the demo server that answers the requests whose first line holds
// `picked` in its own bad way, and relays every other one.
class StallingProxy {
  public:
    StallingProxy(int upstreamPort, std::string picked, Stall stall)
        : upstream_(upstreamPort), picked_(std::move(picked)), stall_(stall) {
        listener_ = ListenOnLoopback(port);
        accepter_ = std::thread([this] { Accept(); });
    }
    ~StallingProxy() {
        stop_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        accepter_.join();
        for (std::thread& t : connections_)
            t.join();
    }
    int port = 0;
    std::atomic<int> stalled{0}; // requests answered badly

  private:
    void Accept() {
        while (!stop_) {
            int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0)
                return;
            connections_.emplace_back([this, client] { Serve(client); });
        }
    }
    // Waits up to 100 ms for bytes; false once the peer has closed or the proxy stops.
    bool Readable(int fd, std::string& into) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0)
            return !stop_;
        char buffer[65536];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            return false;
        into.append(buffer, static_cast<size_t>(n));
        return !stop_;
    }
    void Serve(int client) {
        std::string head;
        while (head.find("\r\n\r\n") == std::string::npos)
            if (!Readable(client, head)) {
                ::close(client);
                return;
            }
        if (head.substr(0, head.find("\r\n")).find(picked_) != std::string::npos) {
            ++stalled;
            Misbehave(client);
        } else {
            Relay(client, head);
        }
        ::close(client);
    }
    void Misbehave(int client) {
        auto send = [client](const std::string& bytes) {
            return ::send(client, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
                   static_cast<ssize_t>(bytes.size());
        };
        if (stall_ == Stall::HalfWay)
            send("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100000\r\n\r\n"
                 "{\"status\":true,\"data\":[");
        if (stall_ == Stall::Endless)
            send("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n");
        std::string ignored;
        while (!stop_) {
            if (stall_ == Stall::Endless && !send("10\r\n                \r\n"))
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            pollfd p{client, POLLIN, 0};
            if (::poll(&p, 1, 0) > 0 && !Readable(client, ignored))
                return; // the app gave up and closed
        }
    }
    void Relay(int client, const std::string& head) {
        const int server = ConnectToLoopback(upstream_);
        if (server < 0)
            return;
        ::send(server, head.data(), head.size(), MSG_NOSIGNAL);
        // A kept-alive connection's next request may be a picked one: it gets the bad answer.
        std::vector<char> buffer(64 * 1024);
        pollfd fds[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
        while (!stop_) {
            if (::poll(fds, 2, 100) < 0)
                break;
            if (fds[0].revents & (POLLIN | POLLHUP)) {
                const ssize_t n = ::recv(client, buffer.data(), buffer.size(), 0);
                if (n <= 0)
                    break;
                const std::string piece(buffer.data(), static_cast<size_t>(n));
                if (piece.substr(0, piece.find("\r\n")).find(picked_) != std::string::npos) {
                    ++stalled;
                    ::close(server);
                    Misbehave(client);
                    return;
                }
                ::send(server, buffer.data(), static_cast<size_t>(n), MSG_NOSIGNAL);
            }
            if (fds[1].revents & (POLLIN | POLLHUP)) {
                const ssize_t n = ::recv(server, buffer.data(), buffer.size(), 0);
                if (n <= 0)
                    break;
                ::send(client, buffer.data(), static_cast<size_t>(n), MSG_NOSIGNAL);
            }
        }
        ::close(server);
    }

    int upstream_;
    std::string picked_;
    Stall stall_;
    int listener_ = -1;
    std::atomic<bool> stop_{false};
    std::thread accepter_;
    std::vector<std::thread> connections_;
};

const char* Name(Stall stall) {
    return stall == Stall::Silent    ? "never answers"
           : stall == Stall::HalfWay ? "stops half-way"
                                     : "never ends";
}

const std::string kPlantCell = "Canvas/CataloguePanel/Rows/Content/Biology/Items/Plant Cell";

// Short limits from the settings file; a stalled call ends as a network error within them and takes
// the screen's failure path: the board list's message and retry, the sign-in form back with a popup,
// the module's connection message. A bundle without a total limit that never ends keeps its progress
// on screen and the user can leave.
class StalledServerE2E : public HostileServerE2E {
  protected:
    // The three bad answers, in turn, to the requests whose first line holds `picked`.
    void RunStalls(const std::string& picked) {
        const int upstream = E2EProcess::FreeLoopbackPort();
        ASSERT_NE(upstream, 0);
        server.Stop();
        const std::string hideHelp =
            R"({"cmd":"call","path":"MenuManager","behaviour":"PanelSwitcher","operation":"Hide","arg":{"path":"Canvas/_helpVideoPanel"}})";
        const std::string networkError = "Network error! Please check your internet connection.";
        for (const Stall stall : {Stall::Silent, Stall::HalfWay, Stall::Endless}) {
            SCOPED_TRACE(picked + " " + Name(stall));
            StallingProxy proxy(upstream, picked, stall);
            const std::string relayUrl = "http://127.0.0.1:" + std::to_string(proxy.port) + "/";
            E2EProcess demo;
            ASSERT_TRUE(demo.Start({kBin + "/arclass-server", "--demo", "--port", std::to_string(upstream),
                                    "--db", Path("stall.db"), "--content", kSource + "/server/demo/content",
                                    "--public-url", relayUrl},
                                   Path("server.out"), Path("server.err")));
            ASSERT_TRUE(E2EProcess::WaitForPort(upstream, 20)) << E2EProcess::ReadFile(Path("server.err"));
            std::filesystem::remove_all(dir / "data");
            std::filesystem::create_directories(dir / "data");
            std::ofstream(dir / "data" / "settings.json")
                << R"({"connectSeconds":2,"stallSeconds":1,"callSeconds":3})";

            std::vector<std::string> script{Until("Canvas/_helpVideoPanel", R"("active":true)", 5), hideHelp};
            if (picked == "/api/get-board") {
                script.insert(script.end(),
                              {Until("Canvas/initialLoadingPanel/RetryButton", R"("active":true)", 20),
                               Until("Canvas/initialLoadingPanel/BusyIndicator", R"("active":false)", 1),
                               Until("Canvas/initialLoadingPanel/MessageText",
                                     R"("text":")" + networkError + "\"", 1)});
            } else {
                std::vector<std::string> signIn = SignInSteps();
                if (picked == "/api/login/")
                    signIn.pop_back(); // it never says "My profile"
                script =
                    Steps({script, {Until("Canvas/initialLoadingPanel", R"("active":false)", 30)}, signIn});
            }
            if (picked == "/api/login/") {
                script.insert(script.end(),
                              {Until("Canvas/popUpPanel", R"("active":true)", 20),
                               Until("Canvas/popUpPanel/popUpMsg", R"("text":")" + networkError + "\"", 1),
                               Until("Canvas/webRequestLoaderStatus", R"("active":false)", 1),
                               Until("Canvas/signin_form/Card/SignInButton", R"("interactable":true)", 1)});
            }
            if (picked == "/content/bundles/") {
                script.insert(script.end(),
                              {Until("Canvas/initialLoadingPanel", R"("active":false)", 30),
                               Until("Canvas/ClassStrip/Classes/ClassTemplate", R"("active":true)", 10),
                               Click("Canvas/ClassStrip/Classes/ClassTemplate"),
                               // The class's catalogue has arrived once its busy indicator goes.
                               Until("Canvas/circularLoaderGO", R"("active":false)", 30),
                               Until(kPlantCell, R"("active":true)", 20), Click(kPlantCell),
                               Until("Canvas/contentDescriptionPopup/Card/launchGO", R"("active":true)", 5),
                               Click("Canvas/contentDescriptionPopup/Card/launchGO"),
                               R"({"cmd":"until","scene":"GamePlayNormalMode","timeout":20})",
                               Until("Canvas/CautionPanel", R"("active":true)", 2),
                               Click("Canvas/CautionPanel/Card/OK"),
                               Until("Canvas/Progress", R"("active":true)", 5)});
                if (stall == Stall::Endless) {
                    // Still coming in well past every limit (the run is paced to the wall clock): the bar
                    // stays, and the back key leaves.
                    script.insert(script.end(), {R"({"cmd":"wait","seconds":5})",
                                                 Until("Canvas/InternetErrorMsg", R"("active":false)", 1),
                                                 Until("Canvas/Progress", R"("active":true)", 1),
                                                 R"({"cmd":"key","name":"Escape"})",
                                                 R"({"cmd":"until","scene":"MainMenu","timeout":20})"});
                } else {
                    script.insert(
                        script.end(),
                        // Three resumes after the first cut; a cut that received bytes is seen as a stall
                        // only once they leave the transport's 5 s speed window.
                        {Until("Canvas/InternetErrorMsg", R"("active":true)", 60),
                         Until("Canvas/InternetErrorMsg/ErrorMsg", R"("text":")" + networkError + "\"", 1),
                         Click("Canvas/InternetErrorMsg/Home"),
                         R"({"cmd":"until","scene":"MainMenu","timeout":20})"});
                }
            }
            answers.clear();
            const bool paced = picked == "/content/bundles/" && stall == Stall::Endless;
            const int code = RunScript(
                script, 120, paced ? std::vector<std::string>{"--real-time"} : std::vector<std::string>{},
                relayUrl);
            demo.Stop();
            ASSERT_EQ(code, 0) << AppErrors();
            ASSERT_EQ(answers.size(), script.size()) << AppErrors();
            for (std::size_t i = 0; i < answers.size(); ++i)
                EXPECT_TRUE(answers[i]["ok"].AsBool())
                    << script[i] << " -> " << answers[i].ToJsonText().substr(0, 300);
            EXPECT_GT(proxy.stalled.load(), 0);
        }
    }
};
} // namespace

TEST_F(StalledServerE2E, ABoardListThatStallsShowsItsMessageAndRetry) {
    RunStalls("/api/get-board");
}

TEST_F(StalledServerE2E, ASignInThatStallsGivesTheFormBackWithAPopup) {
    RunStalls("/api/login/");
}

TEST_F(StalledServerE2E, ABundleThatStallsSaysSoAndOneThatNeverEndsCanBeLeft) {
    RunStalls("/content/bundles/");
}
