#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/json/JsonNode.h"
#include "tests/e2e/E2EProcess.h"

// A demo content server on a free loopback port and a fresh data folder, for one test;
// `tag` keeps each suite's folders apart.
class DemoServerFixture : public ::testing::Test {
  protected:
    explicit DemoServerFixture(std::string tag) : tag_(std::move(tag)) {}

    inline static const std::string kBin = ARCLASS_BIN_DIR;
    inline static const std::string kSource = ARCLASS_SOURCE_DIR;

    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("arclass_e2e_" + tag_ + "_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "data");
        for (const char* program : {"arclass", "arclass-server"}) {
            if (!std::filesystem::exists(kBin + "/" + program))
                GTEST_SKIP() << kBin << "/" << program << " is not built";
        }
        port = E2EProcess::FreeLoopbackPort();
        ASSERT_NE(port, 0);
        std::vector<std::string> argv{
            kBin + "/arclass-server",   "--demo",    "--port",        std::to_string(port), "--db",
            (dir / "demo.db").string(), "--content", PrepareContent()};
        for (const std::string& arg : ExtraServerArgs())
            argv.push_back(arg);
        ASSERT_TRUE(server.Start(argv, Path("server.out"), Path("server.err")));
        ASSERT_TRUE(E2EProcess::WaitForPort(port, 20)) << E2EProcess::ReadFile(Path("server.err"));
    }
    void TearDown() override {
        server.Stop();
        if (!HasFailure())
            std::filesystem::remove_all(dir);
    }

    // The content folder the server serves; a test that publishes into it serves a copy.
    virtual std::string PrepareContent() { return kSource + "/server/demo/content"; }
    // More options for the server (the fixture's port is chosen by then).
    virtual std::vector<std::string> ExtraServerArgs() { return {}; }
    std::string Path(const std::string& name) const { return (dir / name).string(); }
    std::string ServerUrl() const { return "http://127.0.0.1:" + std::to_string(port) + "/"; }

    // Runs the headless app with one command per line, for up to `seconds`; its exit code. `serverUrl`:
    // another server than the demo one.
    int RunScript(const std::vector<std::string>& commands, double seconds,
                  const std::vector<std::string>& extraArgs = {}, const std::string& serverUrl = "") {
        std::ofstream script(Path("script.jsonl"));
        for (const std::string& c : commands)
            script << c << "\n";
        script.close();
        E2EProcess app;
        std::vector<std::string> argv{
            kBin + "/arclass", "--headless", "--script", Path("script.jsonl"),
            "--data-dir",      Path("data"), "--server", serverUrl.empty() ? ServerUrl() : serverUrl};
        argv.insert(argv.end(), extraArgs.begin(), extraArgs.end());
        if (!app.Start(argv, Path("app.out"), Path("app.err"))) {
            return -1;
        }
        int code = app.Wait(seconds);
        std::istringstream lines(E2EProcess::ReadFile(Path("app.out")));
        for (std::string line; std::getline(lines, line);)
            answers.push_back(JsonNode::Parse(line));
        return code;
    }
    std::string AppErrors() { return E2EProcess::ReadFile(Path("app.err")); }

    std::filesystem::path dir;
    int port = 0;
    E2EProcess server;
    std::vector<JsonNode> answers;

  private:
    std::string tag_;
};

// The first object named `name` in a dump tree, or a null node.
inline JsonNode FindIn(const JsonNode& node, const std::string& name) {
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

// Whether a `logs` answer of the driver holds the line `text`.
inline bool HasLine(const JsonNode& logs, const std::string& text) {
    for (const JsonNode& line : logs["lines"].Elements())
        if (line.AsString() == text)
            return true;
    return false;
}

// A script command that waits up to `timeout` seconds for the object at `path` to meet `condition`.
inline std::string Until(const std::string& path, const std::string& condition, double timeout) {
    return R"({"cmd":"until","path":")" + path + R"(",)" + condition + R"(,"timeout":)" +
           std::to_string(timeout) + "}";
}

// A script command that presses the object at `path`.
inline std::string Click(const std::string& path) {
    return R"({"cmd":"click","path":")" + path + R"("})";
}

// A script command that answers the object at `path` with its subtree.
inline std::string Dump(const std::string& path) {
    return R"({"cmd":"dump","path":")" + path + R"("})";
}

// The first steps of most scripts: the help video of a first start closed, the menu loaded.
inline std::vector<std::string> PastTheHelpVideoSteps() {
    return {
        Until("Canvas/_helpVideoPanel", R"("active":true)", 1),
        R"({"cmd":"call","path":"MenuManager","behaviour":"PanelSwitcher","operation":"Hide","arg":{"path":"Canvas/_helpVideoPanel"}})",
        Until("Canvas/initialLoadingPanel", R"("active":false)", 30)};
}

// The steps that sign a user in from the main menu's top bar, up to the side menu saying so.
inline std::vector<std::string> SignInSteps(const std::string& email = "student@arclass.demo",
                                            const std::string& password = "Student123") {
    return {Click("Canvas/TopBar/displayProfile"),
            Until("Canvas/signin_form", R"("active":true)", 1),
            R"({"cmd":"type","path":"Canvas/signin_form/Card/u_emailId","text":")" + email + R"("})",
            R"({"cmd":"type","path":"Canvas/signin_form/Card/u_pin","text":")" + password + R"("})",
            Click("Canvas/signin_form/Card/SignInButton"),
            Until("Canvas/SideMenu/ProfileMenuButton/Text", R"("text":"My profile")", 120)};
}

// The steps from the signed-in main menu to a module's caution panel in the 3D game-play scene: the
// first class, the module's entry in the catalogue, its launch button.
inline std::vector<std::string> OpenModuleSteps(const std::string& entry) {
    return {Until("Canvas/initialLoadingPanel", R"("active":false)", 30),
            Until("Canvas/ClassStrip/Classes/ClassTemplate", R"("active":true)", 10),
            Click("Canvas/ClassStrip/Classes/ClassTemplate"),
            R"({"cmd":"wait","seconds":1})",
            Until(entry, R"("active":true)", 10),
            Click(entry),
            Until("Canvas/contentDescriptionPopup/Card/launchGO", R"("active":true)", 5),
            Click("Canvas/contentDescriptionPopup/Card/launchGO"),
            R"({"cmd":"until","scene":"GamePlayNormalMode","timeout":20})",
            Until("Canvas/CautionPanel", R"("active":true)", 2)};
}

// Script parts joined in order.
inline std::vector<std::string> Steps(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> steps;
    for (const std::vector<std::string>& part : parts)
        steps.insert(steps.end(), part.begin(), part.end());
    return steps;
}
