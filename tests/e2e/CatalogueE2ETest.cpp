#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "platform/json/JsonNode.h"
#include "tests/e2e/DemoServerFixture.h"
#include "tests/e2e/E2EProcess.h"

namespace {

const std::string kModule = "Canvas/CataloguePanel/Rows/Content/Space/Items/Solar System";
const std::string kBundlePath = "/content/bundles/solar_system.zip";

class CatalogueE2E : public DemoServerFixture {
  protected:
    CatalogueE2E() : DemoServerFixture("catalogue") {}

    // The server's access-log lines ("<address> <method> <path> <status> <size>") that
    // name this method and path.
    int Served(const std::string& method, const std::string& path) {
        const std::regex line(" " + method + " " + path + " [0-9]+ ");
        std::istringstream log(E2EProcess::ReadFile(Path("server.err")));
        int count = 0;
        for (std::string text; std::getline(log, text);)
            count += std::regex_search(text, line);
        return count;
    }
};

std::string Touch(int y, const char* phase) {
    return R"({"cmd":"touch","touches":[{"id":0,"x":96,"y":)" + std::to_string(y) + R"(,"phase":")" + phase +
           R"("}]})";
}

// The catalogue's second row (Space) starts below the screen: the finger drags the rows
// up by 100 px from the first row's first item and holds still before it lifts, so the
// row comes to rest inside the view; then the module's card is pressed and launched.
std::vector<std::string> ScrollPressAndLaunch() {
    std::vector<std::string> steps{Until("Canvas/initialLoadingPanel", R"("active":false)", 30),
                                   Until(kModule, R"("active":true)", 10), Touch(250, "Began"),
                                   Touch(300, "Moved"), Touch(350, "Moved")};
    for (int frame = 0; frame < 12; ++frame)
        steps.push_back(Touch(350, "Stationary"));
    for (const std::string& step :
         {Touch(350, "Ended"), std::string(R"({"cmd":"wait","seconds":1})"), Click(kModule),
          Until("Canvas/contentDescriptionPopup/Card/launchGO", R"("active":true)", 5),
          Click("Canvas/contentDescriptionPopup/Card/launchGO"),
          std::string(R"({"cmd":"until","scene":"GamePlayNormalMode","timeout":20})")})
        steps.push_back(step);
    return steps;
}

} // namespace

TEST_F(CatalogueE2E, SignedInStudentLaunchesAModuleRatesOnFirstExitAndRelaunchesFromTheCache) {
    std::vector<std::string> script;
    // Adds steps; the index of the last one.
    auto add = [&script](std::vector<std::string> steps) {
        script.insert(script.end(), steps.begin(), steps.end());
        return script.size() - 1;
    };
    add(PastTheHelpVideoSteps());
    add(SignInSteps());
    add({Until("Canvas/initialLoadingPanel", R"("active":false)", 30),
         Until("Canvas/ClassStrip/Classes/ClassTemplate", R"("active":true)", 10)});
    // The strip's first class: Class 6 of the first board.
    const size_t classAt = add({Dump("Canvas/ClassStrip/Classes/ClassTemplate")});
    add({Click("Canvas/ClassStrip/Classes/ClassTemplate"), R"({"cmd":"wait","seconds":1})"});
    add(ScrollPressAndLaunch());
    const size_t launchPrefsAt = add({R"({"cmd":"prefs"})"});
    // The first launch: the caution notice, then the download.
    add({Until("Canvas/CautionPanel", R"("active":true)", 2), Click("Canvas/CautionPanel/Card/OK"),
         Until("Canvas/Progress/Percent", R"("text":"100%")", 20),
         Until("ContentParent/SolarSystem", R"("active":true)", 20),
         Until("Canvas/Progress", R"("active":false)", 2)});
    const size_t progressAt = add({Dump("Canvas/Progress")});
    const size_t modelAt = add({Dump("ContentParent")});
    add({R"({"cmd":"wait","seconds":3})", R"({"cmd":"logs"})", Click("Canvas/Home"),
         R"({"cmd":"wait","seconds":1})"});
    const size_t viewLogsAt = add({R"({"cmd":"logs"})"});
    // Back to the menu with the back key, and the same module again.
    add({R"({"cmd":"key","name":"Escape"})", R"({"cmd":"until","scene":"MainMenu","timeout":20})"});
    add(ScrollPressAndLaunch());
    add({Until("ContentParent/SolarSystem", R"("active":true)", 20)});
    const size_t secondModelAt = add({Dump("ContentParent")});
    add({Click("Canvas/Exit"), Until("Canvas/RatingPanel", R"("active":true)", 2)});
    const size_t exitPrefsAt = add({R"({"cmd":"prefs"})"});

    int code = RunScript(script, 180);
    ASSERT_EQ(code, 0) << AppErrors();
    ASSERT_EQ(answers.size(), script.size()) << AppErrors();
    for (size_t i = 0; i < answers.size(); ++i) {
        EXPECT_TRUE(answers[i]["ok"].AsBool()) << i << ": " << script[i] << " -> " << answers[i].ToJsonText();
    }

    EXPECT_EQ(FindIn(answers[classAt]["objects"], "Text")["text"].AsString(), "Class 6");
    JsonNode launched = answers[launchPrefsAt]["prefs"];
    EXPECT_EQ(launched["boardclassid"].AsString(), "6");
    EXPECT_EQ(launched["content_names"].AsString(), "Solar System");
    EXPECT_EQ(launched["abname"].AsString(), "SolarSystem");
    EXPECT_EQ(launched["abversion"].AsString(), "2");
    EXPECT_EQ(launched["aburl"].AsString(), ServerUrl() + kBundlePath.substr(1));
    EXPECT_EQ(launched["contentmodestatus"].AsString(), "0");

    JsonNode progress = answers[progressAt]["objects"];
    EXPECT_EQ(FindIn(progress, "Percent")["text"].AsString(), "100%");
    EXPECT_EQ(FindIn(progress, "Fill")["fillAmount"].AsDouble(), 1.0);

    for (size_t at : {modelAt, secondModelAt}) {
        JsonNode parent = answers[at]["objects"][0];
        ASSERT_EQ(parent["children"].Size(), 1u) << parent.ToJsonText();
        JsonNode model = parent["children"][0];
        EXPECT_EQ(model["path"].AsString(), "ContentParent/SolarSystem");
        EXPECT_FALSE(FindIn(model, "Earth").IsNull()) << "the model's parts are missing";
    }

    // Home reported the view time, and the server took it (its answer is logged).
    EXPECT_TRUE(HasLine(answers[viewLogsAt], "View time updated.")) << answers[viewLogsAt].ToJsonText();
    EXPECT_EQ(Served("POST", "/api/content-view/"), 3) << "a view start per launch and one view time";

    // The first exit: the exit counter went from -1 to 0 and the rating panel showed.
    EXPECT_EQ(answers[exitPrefsAt]["prefs"]["rating_panel_display_counter"].AsString(), "0");

    // The second launch of version 2 came from the bundle cache: one bundle request in all.
    EXPECT_EQ(Served("GET", kBundlePath), 1) << E2EProcess::ReadFile(Path("server.err"));
}

namespace {
// One finger on the banner strip (its middle is 492 px up a 720 px screen), `dx` pixels a frame.
std::string BannerFinger(const char* phase, int x, int dx) {
    return R"({"cmd":"touch","touches":[{"id":0,"x":)" + std::to_string(x) + R"(,"y":492,"dx":)" +
           std::to_string(dx) + R"(,"dy":0,"phase":")" + phase + R"("}]})";
}
} // namespace

// The version answer's banners fill the strip's pages; a quick swipe turns one page, its dot follows.
TEST_F(CatalogueE2E, TheServersBannersBecomePagesThatASwipeTurns) {
    const std::string dots = "Canvas/CataloguePanel/Banner/Dots";
    std::vector<std::string> script = {
        Until("Canvas/_helpVideoPanel", R"("active":true)", 1),
        R"({"cmd":"call","path":"MenuManager","behaviour":"PanelSwitcher","operation":"Hide","arg":{"path":"Canvas/_helpVideoPanel"}})",
        Until("Canvas/initialLoadingPanel", R"("active":false)", 30),
        Until("Canvas/CataloguePanel/Banner/Pages/BannerPage", R"("active":true)", 20),
        R"({"cmd":"wait","seconds":1})",
    };
    const size_t shown = script.size();
    script.push_back(Dump("Canvas/CataloguePanel/Banner"));
    // A swipe to the left of 300 px in a tenth of a second: the next page.
    script.push_back(BannerFinger("Began", 900, 0));
    for (int i = 1; i <= 3; ++i)
        script.push_back(BannerFinger("Moved", 900 - 100 * i, -100));
    script.push_back(BannerFinger("Ended", 600, 0));
    script.push_back(R"({"cmd":"wait","seconds":1})");
    const size_t swiped = script.size();
    script.push_back(Dump(dots));
    // A slow short drag back snaps to the nearest page: it stays.
    script.push_back(BannerFinger("Began", 600, 0));
    for (int i = 1; i <= 30; ++i)
        script.push_back(BannerFinger("Moved", 600 + 2 * i, 2));
    script.push_back(BannerFinger("Ended", 660, 0));
    script.push_back(R"({"cmd":"wait","seconds":1})");
    const size_t snapped = script.size();
    script.push_back(Dump(dots));

    ASSERT_EQ(RunScript(script, 90), 0) << AppErrors();
    ASSERT_EQ(answers.size(), script.size()) << AppErrors();
    for (size_t i = 0; i < answers.size(); ++i)
        EXPECT_TRUE(answers[i]["ok"].AsBool()) << i << ": " << script[i] << " -> " << answers[i].ToJsonText();

    // Three banners of the demo server: three pages, three dots, the first one marked.
    const JsonNode strip = answers[shown]["objects"][0]["children"];
    ASSERT_GE(strip.Size(), 2u);
    EXPECT_EQ(strip[0]["children"].Size(), 3u);
    for (size_t i = 0; i < strip[0]["children"].Size(); ++i)
        EXPECT_TRUE(strip[0]["children"][i]["active"].AsBool()) << i;
    const JsonNode before = strip[1]["children"];
    ASSERT_EQ(before.Size(), 3u);
    EXPECT_EQ(before[0]["sprite"].AsString(), "PageDotOn");
    EXPECT_EQ(before[1]["sprite"].AsString(), "PageDotOff");
    const JsonNode after = answers[swiped]["objects"][0]["children"];
    ASSERT_EQ(after.Size(), 3u);
    EXPECT_EQ(after[0]["sprite"].AsString(), "PageDotOff");
    EXPECT_EQ(after[1]["sprite"].AsString(), "PageDotOn");
    const JsonNode still = answers[snapped]["objects"][0]["children"];
    ASSERT_EQ(still.Size(), 3u);
    EXPECT_EQ(still[1]["sprite"].AsString(), "PageDotOn");
}

// A scripted drag of two thirds of a page turns the banner in a window as it does headless: the
// window runner lets no frame of its own fall between two of the script's touches.
TEST_F(CatalogueE2E, ADragTurnsTheBannerInAWindowAsItDoesHeadless) {
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr)
        GTEST_SKIP() << "the window needs a display: run under one (e.g. xvfb-run)";
    const std::string dots = "Canvas/CataloguePanel/Banner/Dots";
    std::vector<std::string> script = {
        Until("Canvas/_helpVideoPanel", R"("active":true)", 5),
        R"({"cmd":"call","path":"MenuManager","behaviour":"PanelSwitcher","operation":"Hide","arg":{"path":"Canvas/_helpVideoPanel"}})",
        Until("Canvas/initialLoadingPanel", R"("active":false)", 30),
        Until("Canvas/CataloguePanel/Banner/Pages/BannerPage", R"("active":true)", 20),
        R"({"cmd":"wait","seconds":1})",
        BannerFinger("Began", 1000, 0),
    };
    for (int i = 1; i <= 8; ++i)
        script.push_back(BannerFinger("Moved", 1000 - 100 * i, -100));
    script.push_back(BannerFinger("Ended", 200, 0));
    script.push_back(R"({"cmd":"wait","seconds":1})");
    script.push_back(Dump(dots));
    std::ofstream(Path("drag.jsonl")) << [&] {
        std::string text;
        for (const std::string& c : script)
            text += c + "\n";
        return text;
    }();
    for (const bool windowed : {false, true}) {
        SCOPED_TRACE(windowed ? "in a window" : "headless");
        const std::string run = windowed ? "window" : "headless";
        std::filesystem::create_directories(Path(run + "-data"));
        std::vector<std::string> argv{kBin + "/arclass",   "--script", Path("drag.jsonl"), "--data-dir",
                                      Path(run + "-data"), "--server", ServerUrl()};
        if (windowed)
            argv.insert(argv.end(), {"--size", "1280x720"});
        else
            argv.push_back("--headless");
        E2EProcess app;
        // The system's display libraries keep allocations until exit.
        ASSERT_TRUE(app.Start(argv, Path(run + ".out"), Path(run + ".err"), {"ASAN_OPTIONS=detect_leaks=0"}));
        ASSERT_EQ(app.Wait(120), 0) << E2EProcess::ReadFile(Path(run + ".err"));
        std::vector<JsonNode> lines;
        std::istringstream out(E2EProcess::ReadFile(Path(run + ".out")));
        for (std::string line; std::getline(out, line);)
            lines.push_back(JsonNode::Parse(line));
        ASSERT_EQ(lines.size(), script.size()) << E2EProcess::ReadFile(Path(run + ".err"));
        for (size_t i = 0; i < lines.size(); ++i)
            EXPECT_TRUE(lines[i]["ok"].AsBool()) << i << ": " << script[i] << " -> " << lines[i].ToJsonText();
        const JsonNode after = lines.back()["objects"][0]["children"];
        ASSERT_EQ(after.Size(), 3u);
        EXPECT_EQ(after[0]["sprite"].AsString(), "PageDotOff");
        EXPECT_EQ(after[1]["sprite"].AsString(), "PageDotOn");
    }
}

// The first-run help's tips are pages: its arrows and a swipe turn them, the dots follow.
TEST_F(CatalogueE2E, TheFirstRunHelpTipsTurnByArrowAndBySwipe) {
    const std::string card = "Canvas/_helpVideoPanel/Card";
    auto finger = [](const char* phase, int x, int dx) { // on the tips, 264 px up the screen
        return R"({"cmd":"touch","touches":[{"id":0,"x":)" + std::to_string(x) + R"(,"y":264,"dx":)" +
               std::to_string(dx) + R"(,"dy":0,"phase":")" + phase + R"("}]})";
    };
    std::vector<std::string> script = {Until("Canvas/_helpVideoPanel", R"("active":true)", 5),
                                       R"({"cmd":"wait","seconds":1})"};
    std::vector<size_t> dotsAt;
    auto dots = [&] {
        dotsAt.push_back(script.size());
        script.push_back(Dump(card + "/TipDots"));
    };
    const size_t pages = script.size();
    script.push_back(Dump(card + "/Tips/Content"));
    dots(); // first tip
    script.push_back(Click(card + "/NextTip"));
    script.push_back(R"({"cmd":"wait","seconds":1})");
    dots(); // second
    script.push_back(finger("Began", 800, 0));
    for (int i = 1; i <= 3; ++i)
        script.push_back(finger("Moved", 800 - 100 * i, -100));
    script.push_back(finger("Ended", 500, 0));
    script.push_back(R"({"cmd":"wait","seconds":1})");
    dots(); // third, by the swipe
    script.push_back(Click(card + "/NextTip"));
    script.push_back(R"({"cmd":"wait","seconds":1})");
    dots(); // still the third: there is no fourth
    script.push_back(Click(card + "/PreviousTip"));
    script.push_back(R"({"cmd":"wait","seconds":1})");
    dots(); // second again
    script.push_back(Click(card + "/OkButton"));
    script.push_back(Until("Canvas/_helpVideoPanel", R"("active":false)", 2));

    ASSERT_EQ(RunScript(script, 60), 0) << AppErrors();
    ASSERT_EQ(answers.size(), script.size()) << AppErrors();
    for (size_t i = 0; i < answers.size(); ++i)
        EXPECT_TRUE(answers[i]["ok"].AsBool()) << i << ": " << script[i] << " -> " << answers[i].ToJsonText();

    const JsonNode tips = answers[pages]["objects"][0]["children"];
    ASSERT_EQ(tips.Size(), 3u);
    for (size_t i = 0; i < tips.Size(); ++i)
        EXPECT_TRUE(tips[i]["active"].AsBool()) << i;
    const std::vector<int> expected = {0, 1, 2, 2, 1};
    ASSERT_EQ(dotsAt.size(), expected.size());
    for (size_t step = 0; step < expected.size(); ++step) {
        const JsonNode shown = answers[dotsAt[step]]["objects"][0]["children"];
        ASSERT_EQ(shown.Size(), 3u) << step;
        for (int dot = 0; dot < 3; ++dot)
            EXPECT_EQ(shown[static_cast<size_t>(dot)]["sprite"].AsString(),
                      dot == expected[step] ? "PageDotOn" : "PageDotOff")
                << "step " << step << ", dot " << dot;
    }
}
