/*
 * Checks that a lesson module can be opened when its files come from a separate static host
 * instead of the demo server. The set-up reserves a port, starts the demo server with that host's
 * URL, exports the content to disk and serves the result with Python's http.server. The test then
 * drives the app from the menu into the Plant Cell lesson. Its proof lies in three places: the URL
 * in the app's prefs, the static host's request log and the demo server's log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/json/JsonNode.h"
#include "tests/e2e/DemoServerFixture.h"
#include "tests/e2e/E2EProcess.h"

namespace {

const std::string kModule = "Canvas/CataloguePanel/Rows/Content/Biology/Items/Plant Cell";

// The demo server names a plain static file server for its files, which serves what export-static wrote.
class StaticHostE2E : public DemoServerFixture {
  protected:
    StaticHostE2E() : DemoServerFixture("statichost") {}

    // The port is picked before the base set-up because ExtraServerArgs builds its URL from
    // filesPort, which is 0 until then.
    void SetUp() override {
        filesPort = E2EProcess::FreeLoopbackPort();
        ASSERT_NE(filesPort, 0);
        DemoServerFixture::SetUp();
        // A fatal assertion or skip inside the base SetUp only returns from that function, so it
        // has to be checked here before going on.
        if (IsSkipped() || HasFatalFailure())
            return;
        E2EProcess exporter;
        // Under /arclass/ of the host, as on a CDN's path.
        ASSERT_TRUE(exporter.Start(
            {kBin + "/arclass-server", "--content", PrepareContent(), "export-static", Path("site/arclass")},
            Path("export.out"), Path("export.err")));
        // The export must have finished before the app asks for files.
        ASSERT_EQ(exporter.Wait(60), 0) << E2EProcess::ReadFile(Path("export.err"));
        ASSERT_TRUE(files.Start({"/usr/bin/python3", "-m", "http.server", "--bind", "127.0.0.1",
                                 "--directory", Path("site"), std::to_string(filesPort)},
                                Path("files.out"), Path("files.err")));
        ASSERT_TRUE(E2EProcess::WaitForPort(filesPort, 20)) << E2EProcess::ReadFile(Path("files.err"));
    }
    void TearDown() override {
        // GoogleTest calls TearDown even after a failed or skipped SetUp, so this can run with
        // files never started.
        files.Stop();
        DemoServerFixture::TearDown();
    }
    std::vector<std::string> ExtraServerArgs() override { return {"--files-base-url", FilesUrl()}; }
    // The trailing slash lets relative paths such as bundles/plant_cell.zip be appended directly.
    std::string FilesUrl() const { return "http://127.0.0.1:" + std::to_string(filesPort) + "/arclass/"; }

    int filesPort = 0;
    E2EProcess files;
};

} // namespace

TEST_F(StaticHostE2E, TheModuleOpensFromTheBundleOnTheStaticHost) {
    const std::vector<std::string> script = Steps(
        {PastTheHelpVideoSteps(),
         SignInSteps(),
         {Until("Canvas/initialLoadingPanel", R"("active":false)", 30),
          Until("Canvas/ClassStrip/Classes/ClassTemplate", R"("active":true)", 10),
          Click("Canvas/ClassStrip/Classes/ClassTemplate"), R"({"cmd":"wait","seconds":1})",
          Until(kModule, R"("active":true)", 10), Click(kModule),
          Until("Canvas/contentDescriptionPopup/Card/launchGO", R"("active":true)", 5),
          Click("Canvas/contentDescriptionPopup/Card/launchGO"),
          R"({"cmd":"until","scene":"GamePlayNormalMode","timeout":20})",
          Until("Canvas/CautionPanel", R"("active":true)", 2), Click("Canvas/CautionPanel/Card/OK"),
          Until("ContentParent/PlantCell/PlantCell/Nucleus", R"("active":true)", 20), R"({"cmd":"prefs"})"}});
    ASSERT_EQ(RunScript(script, 120), 0) << AppErrors();
    // Fatal, since the loop indexes both lists together and answers.back() below must be the reply
    // to the closing prefs command.
    ASSERT_EQ(answers.size(), script.size()) << AppErrors();
    for (size_t i = 0; i < answers.size(); ++i)
        EXPECT_TRUE(answers[i]["ok"].AsBool()) << i << ": " << script[i] << " -> " << answers[i].ToJsonText();

    EXPECT_EQ(answers.back()["prefs"]["aburl"].AsString(), FilesUrl() + "bundles/plant_cell.zip");
    // The bundle and the thumbnails came from the static host, not from the content server.
    const std::string filesLog = E2EProcess::ReadFile(Path("files.err"));
    // Python's http.server logs each request to stderr, hence files.err; the 200 shows the file
    // was found.
    EXPECT_NE(filesLog.find("\"GET /arclass/bundles/plant_cell.zip HTTP/1.1\" 200"), std::string::npos)
        << filesLog;
    EXPECT_NE(filesLog.find("\"GET /arclass/thumbnails/plant_cell.png HTTP/1.1\" 200"), std::string::npos);
    const std::string serverLog = E2EProcess::ReadFile(Path("server.err"));
    EXPECT_EQ(serverLog.find(" GET /content/"), std::string::npos) << serverLog;
}
