/*
 * Checks that an application which already holds a module picks up a newly published version,
 * downloads it once and then opens it from its cache. The first run opens the module and fetches
 * the original bundle. The server's command line tool then publishes a new bundle into the same
 * database and content folder while the server keeps running. A second run opens the module twice,
 * and the server's request log shows how often each bundle was fetched. Replies of both runs
 * collect in `answers`, so the second run's are read from an offset.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "platform/json/JsonNode.h"
#include "tests/e2e/DemoServerFixture.h"
#include "tests/e2e/E2EProcess.h"

namespace fs = std::filesystem;

namespace {

const std::string kModule = "Canvas/CataloguePanel/Rows/Content/Space/Items/Solar System";

// The published module's metadata with a new bundle file; the same name makes it a new version.
const char* const kNewVersionMeta = R"({"name": "Solar System", "category": "Space", "kind": "3d",
  "classes": [6, 7, 8, 9, 10], "description": "Fly past the eight planets, now with their moons.",
  "thumbnail": "thumbnails/solar_system.png", "bundle": {"name": "SolarSystem", "version": 2}})";

class ModuleUpdateE2E : public DemoServerFixture {
  protected:
    ModuleUpdateE2E() : DemoServerFixture("module_update") {}

    // The server works on a copy in the test's own folder, because publishing is later pointed at
    // that content folder and should not touch the source tree. `dir` must already exist: the
    // recursive copy creates `content` but not its parents.
    std::string PrepareContent() override {
        fs::copy(kSource + "/server/demo/content", dir / "content", fs::copy_options::recursive);
        return (dir / "content").string();
    }
    // Counts matching requests in the whole log so far, so a later call includes the earlier ones.
    // The path is used as a regular expression and must be followed by a space and a number; the
    // pattern for solar_system.zip does not match solar_system_v3.zip, so the two versions are
    // counted apart.
    int Served(const std::string& path) {
        const std::regex line(" GET " + path + " [0-9]+ ");
        std::istringstream log(E2EProcess::ReadFile(Path("server.err")));
        int count = 0;
        for (std::string text; std::getline(log, text);)
            count += std::regex_search(text, line);
        return count;
    }
};

// One finger at a fixed x, so successive calls with a different y make a vertical drag.
std::string Touch(int y, const char* phase) {
    return R"({"cmd":"touch","touches":[{"id":0,"x":96,"y":)" + std::to_string(y) + R"(,"phase":")" + phase +
           R"("}]})";
}

// The Space row starts below the screen: drag the rows up, hold still, lift, then press the card and
// its launch control.
void ScrollPressAndLaunch(std::vector<std::string>& steps) {
    // The finger goes from y 250 to 350 in two moves of 50, which shifts the rows up by dragging.
    for (const std::string& step : {Until("Canvas/initialLoadingPanel", R"("active":false)", 30),
                                    Until(kModule, R"("active":true)", 10), Touch(250, "Began"),
                                    Touch(300, "Moved"), Touch(350, "Moved")})
        steps.push_back(step);
    // Twelve touches at an unchanged y separate the last movement from the lift.
    for (int frame = 0; frame < 12; ++frame)
        steps.push_back(Touch(350, "Stationary"));
    // The raw literals are wrapped in std::string because a braced list in a range-for needs a
    // single element type, and the helpers return strings.
    for (const std::string& step :
         {Touch(350, "Ended"), std::string(R"({"cmd":"wait","seconds":1})"), Click(kModule),
          Until("Canvas/contentDescriptionPopup/Card/launchGO", R"("active":true)", 5),
          Click("Canvas/contentDescriptionPopup/Card/launchGO"),
          std::string(R"({"cmd":"until","scene":"GamePlayNormalMode","timeout":20})")})
        steps.push_back(step);
}

// `from` is the number of replies collected before this script ran. A wrong count stops this
// helper before it indexes past the end, but does not end the calling test.
void ExpectAllOk(const std::vector<std::string>& script, const std::vector<JsonNode>& answers, size_t from) {
    ASSERT_EQ(answers.size() - from, script.size());
    for (size_t i = 0; i < script.size(); ++i)
        EXPECT_TRUE(answers[from + i]["ok"].AsBool())
            << script[i] << " -> " << answers[from + i].ToJsonText();
}

} // namespace

TEST_F(ModuleUpdateE2E, ANewVersionIsDownloadedOnceThenServedFromTheCache) {
    std::vector<std::string> first{
        Until("Canvas/_helpVideoPanel", R"("active":true)", 1),
        R"({"cmd":"call","path":"MenuManager","behaviour":"PanelSwitcher","operation":"Hide","arg":{"path":"Canvas/_helpVideoPanel"}})",
        Until("Canvas/initialLoadingPanel", R"("active":false)", 30),
        Until("Canvas/ClassStrip/Classes/ClassTemplate", R"("active":true)", 10),
        Click("Canvas/ClassStrip/Classes/ClassTemplate"),
        R"({"cmd":"wait","seconds":1})"};
    ScrollPressAndLaunch(first);
    first.push_back(Until("Canvas/CautionPanel", R"("active":true)", 2));
    first.push_back(Click("Canvas/CautionPanel/Card/OK"));
    first.push_back(Until("ContentParent/SolarSystem", R"("active":true)", 20));
    ASSERT_EQ(RunScript(first, 120), 0) << AppErrors();
    ExpectAllOk(first, answers, 0);
    // The baseline: one download of the original bundle. The same count is checked again at the
    // end.
    ASSERT_EQ(Served("/content/bundles/solar_system.zip"), 1);

    // The publisher updates the module while the server runs.
    fs::copy_file(kSource + "/server/demo/content/bundles/solar_system.zip", dir / "solar_system_v3.zip");
    // The new bundle has the old one's bytes under another file name, which is what lets the log
    // tell the versions apart. The temporary stream closes at the end of this statement, so the
    // metadata is fully written before the publisher starts.
    std::ofstream(dir / "solar_system.json") << kNewVersionMeta;
    E2EProcess publish;
    ASSERT_TRUE(publish.Start({kBin + "/arclass-server", "--db", Path("demo.db"), "--content",
                               Path("content"), "add-module", "--bundle", Path("solar_system_v3.zip"),
                               "--meta", Path("solar_system.json")},
                              Path("publish.out"), Path("publish.err")));
    // Publishing must be finished before the second run starts, or the application could still be
    // offered the old version.
    ASSERT_EQ(publish.Wait(30), 0) << E2EProcess::ReadFile(Path("publish.err"));
    // The published number 3 is not the `version` 2 inside the metadata's bundle entry.
    EXPECT_NE(E2EProcess::ReadFile(Path("publish.out")).find("published version 3 of module"),
              std::string::npos);

    // The same app (its data folder and bundle cache) opens the module twice more.
    std::vector<std::string> second;
    // Starts at the catalogue: the help panel and the class choice were dealt with in the first
    // run and are not repeated.
    ScrollPressAndLaunch(second);
    second.push_back(Until("ContentParent/SolarSystem", R"("active":true)", 20));
    second.push_back(R"({"cmd":"prefs"})");
    // Relative to `second`, and only right directly after the prefs command is added; `from` is
    // added when the reply is read.
    const size_t prefsAt = second.size() - 1;
    second.push_back(R"({"cmd":"key","name":"Escape"})");
    second.push_back(R"({"cmd":"until","scene":"MainMenu","timeout":20})");
    ScrollPressAndLaunch(second);
    second.push_back(Until("ContentParent/SolarSystem", R"("active":true)", 20));
    // Must be taken before the run, while `answers` holds just the first run's replies.
    const size_t from = answers.size();
    ASSERT_EQ(RunScript(second, 120), 0) << AppErrors();
    ExpectAllOk(second, answers, from);
    JsonNode prefs = answers[from + prefsAt]["prefs"];
    EXPECT_EQ(prefs["abversion"].AsString(), "3");
    // The server URL ends with a slash, so the path is appended without one.
    EXPECT_EQ(prefs["aburl"].AsString(), ServerUrl() + "content/bundles/solar_system_v3.zip");
    EXPECT_EQ(Served("/content/bundles/solar_system_v3.zip"), 1)
        << "the new version once, then from the cache";
    // Still the single download from the first run, so the second run did not fetch the old bundle
    // again.
    EXPECT_EQ(Served("/content/bundles/solar_system.zip"), 1);
}
