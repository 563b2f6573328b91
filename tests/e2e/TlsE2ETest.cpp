// The program against the server's HTTPS mode with a school's own certificate authority: trusted
// through --ca-file, it signs in and lists the catalogue; without it, the same server is refused and
// the user is told, with the screen free.
#include <gtest/gtest.h>

#include "tests/e2e/DemoServerFixture.h"
#include "tests/server/TestCertificates.h"

namespace {
class TlsE2E : public DemoServerFixture {
  protected:
    TlsE2E() : DemoServerFixture("tls") {}

    // The fixture's plain server makes way for an HTTPS one on the same port.
    void StartHttps() {
        certificates = TestCertificates::Make(dir / "certs");
        server.Stop();
        ASSERT_TRUE(server.Start({kBin + "/arclass-server", "--demo", "--port", std::to_string(port), "--db",
                                  Path("tls.db"), "--content", kSource + "/server/demo/content", "--cert",
                                  certificates.certFile.string(), "--key", certificates.keyFile.string()},
                                 Path("tls.out"), Path("tls.err")));
        ASSERT_TRUE(E2EProcess::WaitForPort(port, 20)) << E2EProcess::ReadFile(Path("tls.err"));
    }
    std::string HttpsUrl() const { return "https://127.0.0.1:" + std::to_string(port) + "/"; }
    void ExpectAllOk(const std::vector<std::string>& script) {
        ASSERT_EQ(answers.size(), script.size()) << AppErrors();
        for (std::size_t i = 0; i < answers.size(); ++i)
            EXPECT_TRUE(answers[i]["ok"].AsBool()) << script[i] << " -> " << answers[i].ToJsonText();
    }

    TestCertificates certificates;
    const std::string hideHelp =
        R"({"cmd":"call","path":"MenuManager","behaviour":"PanelSwitcher","operation":"Hide","arg":{"path":"Canvas/_helpVideoPanel"}})";
};
} // namespace

TEST_F(TlsE2E, TheSchoolsAuthorityLetsTheAppSignInAndListTheCatalogue) {
    StartHttps();
    const std::vector<std::string> script = Steps(
        {{Until("Canvas/_helpVideoPanel", R"("active":true)", 5), hideHelp,
          Until("Canvas/initialLoadingPanel", R"("active":false)", 30)},
         SignInSteps(),
         {Until("Canvas/initialLoadingPanel", R"("active":false)", 30),
          Until("Canvas/ClassStrip/Classes/ClassTemplate", R"("active":true)", 10),
          Click("Canvas/ClassStrip/Classes/ClassTemplate"),
          Until("Canvas/circularLoaderGO", R"("active":false)", 30),
          Until("Canvas/CataloguePanel/Rows/Content/Biology/Items/Plant Cell", R"("active":true)", 20)}});
    ASSERT_EQ(RunScript(script, 120, {"--ca-file", certificates.caFile.string()}, HttpsUrl()), 0)
        << AppErrors();
    ExpectAllOk(script);
    EXPECT_NE(AppErrors().find("Trusting the certificate authorities in " + certificates.caFile.string()),
              std::string::npos);
}

TEST_F(TlsE2E, WithoutTheAuthorityTheServerIsRefusedAndTheUserTold) {
    StartHttps();
    const std::vector<std::string> script{
        Until("Canvas/_helpVideoPanel", R"("active":true)", 5), hideHelp,
        Until("Canvas/initialLoadingPanel/RetryButton", R"("active":true)", 30),
        Until("Canvas/initialLoadingPanel/BusyIndicator", R"("active":false)", 1),
        Until("Canvas/initialLoadingPanel/MessageText",
              R"("text":"Network error! Please check your internet connection.")", 1),
        // The menu stays usable: the sign-in form opens, and its request fails the same way.
        Click("Canvas/TopBar/displayProfile"), Until("Canvas/signin_form", R"("active":true)", 5),
        Click("Canvas/signin_form/Card/CloseButton"), Until("Canvas/signin_form", R"("active":false)", 5)};
    ASSERT_EQ(RunScript(script, 120, {}, HttpsUrl()), 0) << AppErrors();
    ExpectAllOk(script);
    // The log says why: the peer's certificate is not one the app trusts.
    EXPECT_NE(AppErrors().find("certificate"), std::string::npos) << AppErrors();
}
