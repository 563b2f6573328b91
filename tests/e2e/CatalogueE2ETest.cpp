#include <gtest/gtest.h>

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

// The first object named `name` in a dump tree, or a null node.
JsonNode FindIn(const JsonNode& node, const std::string& name) {
    if (!node.IsArray() && node["name"].AsString() == name)
        return node;
    JsonNode children = node.IsArray() ? node : node["children"];
    for (size_t i = 0; i < children.Size(); ++i) {
        JsonNode found = FindIn(children[i], name);
        if (!found.IsNull())
            return found;
    }
    return JsonNode();
}

bool HasLine(const JsonNode& logs, const std::string& text) {
    const JsonNode lines = logs["lines"];
    for (size_t i = 0; i < lines.Size(); ++i) {
        if (lines[i].AsString() == text)
            return true;
    }
    return false;
}

} // namespace

TEST_F(CatalogueE2E, SignedInStudentLaunchesAModuleRatesOnFirstExitAndRelaunchesFromTheCache) {
    std::vector<std::string> script;
    // Adds steps; the index of the last one.
    auto add = [&script](std::vector<std::string> steps) {
        script.insert(script.end(), steps.begin(), steps.end());
        return script.size() - 1;
    };
    add({Until("Canvas/_helpVideoPanel", R"("active":true)", 1),
         R"({"cmd":"call","path":"MenuManager","behaviour":"PanelSwitcher","operation":"Hide","arg":{"path":"Canvas/_helpVideoPanel"}})",
         Until("Canvas/initialLoadingPanel", R"("active":false)", 30)});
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
