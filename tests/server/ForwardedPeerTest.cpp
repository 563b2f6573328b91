#include "server/ForwardedPeer.h"
#include "server/SignInLimiter.h"
#include "tests/server/ServerFixture.h"

using nlohmann::json;

TEST(ForwardedPeerTest, OnlyATrustedProxyNamesTheClient) {
    const std::vector<std::string> trusted = {"10.0.0.2", "::1"};
    struct Case {
        const char* peer;
        const char* header;
        const char* client;
    } const cases[] = {
        {"10.0.0.2", "203.0.113.7", "203.0.113.7"},
        // The client's own header comes first; the proxy appends what it saw.
        {"10.0.0.2", "1.2.3.4, 203.0.113.7", "203.0.113.7"},
        {"10.0.0.2", " 198.51.100.1 ,2001:db8::5 ", "2001:db8::5"},
        {"::1", "203.0.113.7", "203.0.113.7"},
        {"10.0.0.2", "", "10.0.0.2"},
        {"10.0.0.2", "unknown", "10.0.0.2"},
        {"10.0.0.2", "203.0.113.7,", "10.0.0.2"},
        {"10.0.0.2", "203.0.113.7:4444", "10.0.0.2"},
        // Anyone else's header is the client's own word.
        {"10.0.0.3", "203.0.113.7", "10.0.0.3"},
        {"203.0.113.7", "10.0.0.2", "203.0.113.7"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ForwardedPeer::ClientOf(c.peer, c.header, trusted), c.client)
            << c.peer << " / " << c.header;
    EXPECT_EQ(ForwardedPeer::ClientOf("10.0.0.2", "203.0.113.7", {}), "10.0.0.2");
}

class ForwardedPeerServerTest : public ServerFixture {
  protected:
    void Configure(ServerConfig& config) override {
        config.trustedProxies = {"127.0.0.1"};
        config.limits.perAddress = 2;
    }
    std::string SignInVia(const std::string& client, const std::string& password) {
        // The first header is the client's own claim, the proxy's comes last.
        const auto res = m_client->Post(
            "/api/login/", {{"X-Forwarded-For", "192.0.2.1"}, {"X-Forwarded-For", client}},
            "username=teacher%40arclass.demo&password=" + password, "application/x-www-form-urlencoded");
        return res ? res->body : "";
    }
};

TEST_P(ForwardedPeerServerTest, TheBrakeAndTheLogSeeTheClientsBehindTheProxy) {
    for (int i = 0; i < SignInLimiter::kMaxFailures; ++i)
        EXPECT_NE(SignInVia("203.0.113.7", "Wrong1234").find("\"status\":false"), std::string::npos);
    EXPECT_NE(SignInVia("203.0.113.7", "Teacher123").find("Too many"), std::string::npos);
    // Another pupil behind the same proxy is not braked by the first one's guesses.
    EXPECT_NE(SignInVia("203.0.113.8", "Teacher123").find("\"api_token\""), std::string::npos);
    EXPECT_TRUE(Logged(" 203.0.113.8 POST /api/login/ 200 "));
}

TEST_P(ForwardedPeerServerTest, TheProxyHoldsMoreConnectionsThanOneAddressMay) {
    // Kept alive, each client holds its own connection from 127.0.0.1, the proxy's address.
    std::vector<std::unique_ptr<httplib::Client>> clients;
    for (int i = 0; i < 4; ++i) {
        clients.push_back(
            std::make_unique<httplib::Client>("127.0.0.1", std::stoi(m_base.substr(m_base.rfind(':') + 1))));
        clients.back()->set_keep_alive(true);
        const auto res = clients.back()->Get("/api/version/");
        ASSERT_TRUE(res) << i;
        EXPECT_EQ(res->status, 200) << i;
    }
}

ARCLASS_ON_EVERY_STORAGE(ForwardedPeerServerTest);
