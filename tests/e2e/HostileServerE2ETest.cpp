// The application against a server that answers badly: wrong types for the members it reads,
// missing members, null, arrays for objects, huge, deep and over-limit bodies, invalid UTF-8, HTML
// pages with 200, a refused redirect. The program must not crash, no screen may stay behind a busy
// indicator, and the sign-in form must come back.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <thread>

#include "tests/e2e/DemoServerFixture.h"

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
