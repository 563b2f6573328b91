// The application's transport against the server's HTTPS mode: served with a trusted test
// authority, refused for every certificate it must not accept.
#include "platform/engine/Log.h"
#include "platform/http/CurlHttpTransport.h"
#include "platform/http/WebRequest.h"
#include "server/AccessLog.h"
#include "server/ContentServer.h"
#include "tests/server/TestCertificates.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <thread>

namespace {
// ok is true only for a finished request without a network or HTTP error.
struct Served {
    bool ok = false;
    std::string error;
    std::string body;
};

// Runs one whole exchange: starts a server with the given certificate and key on its own thread,
// requests the board list through a transport that trusts the given authority file, and stops the
// server again. A server that cannot be created is reported with the prefix "server: ", so it
// cannot pass for a refused certificate.
Served Fetch(const std::filesystem::path& folder, const std::string& cert, const std::string& key,
             const std::string& trusted) {
    ServerConfig config;
    config.dbPath = (folder / "tls.db").string();
    config.contentDir = std::string(ARCLASS_SERVER_DEMO_DIR) + "/content";
    config.port = 0;
    config.certFile = cert;
    config.keyFile = key;
    config.hashCost = PasswordHasher::Cost::Fast;
    config.workerThreads = 2;
    std::string error;
    auto server = ContentServer::Create(config, error);
    if (!server)
        return {false, "server: " + error, ""};
    // Port 0 lets the system choose a free port, and Bind() returns the one chosen. Binding before
    // the thread starts means the port is known when the URL is built.
    const int port = server->Bind();
    std::thread serving([&] { server->Run(); });

    CurlHttpTransport::Limits limits;
    limits.caFile = trusted;
    CurlHttpTransport transport(limits);
    // The transport is a local object, so it is taken out again below before it goes out of scope.
    HttpTransport::SetCurrent(&transport);
    auto request = WebRequest::Get("https://127.0.0.1:" + std::to_string(port) + "/api/get-board");
    request->SendWebRequest();
    // The request advances only while Poll() is called. The loop gives up after 5000 rounds of at
    // least 1 ms, and an unfinished request then counts as not ok.
    for (int i = 0; i < 5000 && !request->IsDone(); ++i) {
        transport.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    HttpTransport::SetCurrent(nullptr);
    // Run() keeps the thread busy until the server is stopped, so joining first would wait
    // forever.
    server->Stop();
    serving.join();
    return {request->IsDone() && !request->IsNetworkError() && !request->IsHttpError(), request->Error(),
            request->Text()};
}
} // namespace

TEST(TlsTest, TheAppsTransportTrustsOnlyAValidCertificateOfItsAuthority) {
    Log::SetConsoleEnabled(false);
    AccessLog::SetSink([](std::string_view) {});
    TempFolder folder;
    const auto good = TestCertificates::Make(folder.Path() / "good");
    const auto other = TestCertificates::Make(folder.Path() / "other", "other");
    // Expired yesterday, but otherwise made like the good one.
    const auto expired = TestCertificates::Make(folder.Path() / "expired", "expired", -1);
    const auto elsewhere =
        TestCertificates::Make(folder.Path() / "elsewhere", "elsewhere", 30, "school.example");

    const Served served = Fetch(folder.Path(), good.certFile, good.keyFile, good.caFile);
    EXPECT_TRUE(served.ok) << served.error;
    EXPECT_NE(served.body.find("\"status\""), std::string::npos);

    struct Case {
        const char* what;
        TestCertificates server;
        bool selfSigned;
        std::string trusted;
        const char* reason;
    };
    for (const Case& c :
         std::vector<Case>{{"an unknown authority", good, false, other.caFile, "unable to get local issuer"},
                           {"the system's authorities only", good, false, "", "unable to get local issuer"},
                           {"a self-signed certificate", good, true, other.caFile, "self-signed"},
                           {"an expired certificate", expired, false, expired.caFile, "expired"},
                           {"a certificate for another host", elsewhere, false, elsewhere.caFile,
                            "no alternative certificate subject name"}}) {
        SCOPED_TRACE(c.what);
        const Served refused = Fetch(folder.Path(), c.selfSigned ? c.server.caFile : c.server.certFile,
                                     c.selfSigned ? c.server.caKeyFile : c.server.keyFile, c.trusted);
        EXPECT_FALSE(refused.ok);
        EXPECT_FALSE(refused.error.empty());
        // Looking for the reason keeps a refusal for some other cause, such as a server that did
        // not start, from passing the test.
        EXPECT_NE(refused.error.find(c.reason), std::string::npos) << refused.error;
        EXPECT_EQ(refused.body, "");
    }
    // Both settings are global, so they are put back for the tests that follow in the same
    // process.
    AccessLog::SetSink(nullptr);
    Log::SetConsoleEnabled(true);
}
