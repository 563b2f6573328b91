/*
 * Runs the built program as a separate process, without a window, and checks the answer lines and
 * the exit code. The fixture writes a tiny scene into a temporary folder; Run stores the script
 * there, feeds it to the program's standard input and collects the output. SetUp must come first,
 * since Run relies on the folder and the scene.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/json/JsonNode.h"
#include "tests/support/OutputLines.h"

namespace {

// Runs the real program on a script given through standard input.
class HeadlessProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        dir = std::filesystem::temp_directory_path() / ("arclass_headless_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "scenes");
        std::ofstream(dir / "scenes" / "Tiny.json") << R"({"objects": [
          {"name": "Canvas", "rectTransform": {}, "components": [{"type": "Canvas"}], "children": [
            {"name": "Hello", "components": [{"type": "Text", "fields": {"text": "Hi"}}]}]}]})";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // The answer lines and the exit code.
    std::vector<std::string> Run(const std::string& script, int& exitCode) {
        // The unnamed stream is closed at the end of this statement, so the whole script is on
        // disk before the shell opens it as input.
        std::ofstream(dir / "script.txt") << script;
        // Standard error is dropped, so the lines returned are those of standard output. The fixed
        // step makes frame counts independent of the machine's speed.
        std::string command = std::string(ARCLASS_PROGRAM) + " --headless --script - --scene-dir " +
                              (dir / "scenes").string() + " --start-scene Tiny --data-dir " +
                              (dir / "data").string() + " --fixed-dt 0.02 < " +
                              (dir / "script.txt").string() + " 2>/dev/null";
        return OutputLines(command, exitCode);
    }

    std::filesystem::path dir;
};

TEST_F(HeadlessProgramTest, AnswersEachCommandLineAndStopsAtQuit) {
    int code = -1;
    std::vector<std::string> lines = Run(R"({"cmd":"scene"}

{"cmd":"frames","n":2}
{"cmd":"until","path":"Canvas/Hello","text":"Hi"}
{"cmd":"dump","path":"**/Hello"}
{"cmd":"jump"}
{"cmd":"prefs"}
{"cmd":"quit"}
{"cmd":"scene"}
)",
                                         code);
    // The unknown command in the middle was answered with an error but does not change the exit
    // code.
    EXPECT_EQ(code, 0);
    // Nine script lines give seven answers: the blank line is skipped and the command after quit
    // is never answered.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], R"({"ok":true,"scene":"Tiny"})");
    EXPECT_EQ(lines[1], R"({"ok":true,"frames":2})");
    // The text is there from the start, so the wait runs no frame.
    EXPECT_EQ(lines[2], R"({"ok":true,"frames":0})");
    JsonNode dump = JsonNode::Parse(lines[3]);
    EXPECT_EQ(dump["objects"][0]["path"].AsString(), "Canvas/Hello");
    EXPECT_EQ(dump["objects"][0]["text"].AsString(), "Hi");
    EXPECT_EQ(lines[4],
              R"({"ok":false,"error":"unknown command 'jump'; the commands are frames, wait, until, )"
              R"(click, type, key, touch, drag, call, dump, scene, prefs, logs, screenshot, quit"})");
    EXPECT_EQ(lines[5], R"({"ok":true,"prefs":{}})");
    EXPECT_EQ(lines[6], R"({"ok":true})");
}

TEST_F(HeadlessProgramTest, AFailedCommandThatAsksToStopEndsTheRunWithCode1) {
    int code = -1;
    std::vector<std::string> lines =
        Run("{\"cmd\":\"click\",\"path\":\"Nowhere\",\"stop_on_error\":true}\n{\"cmd\":\"scene\"}\n", code);
    EXPECT_EQ(code, 1);
    // The scene command after the failed click gets no answer.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], R"({"ok":false,"error":"click: no object 'Nowhere'"})");
}

TEST_F(HeadlessProgramTest, AStartSceneThatDoesNotLoadIsCode1) {
    // Overwrites the scene from SetUp with one whose component type is not registered.
    std::ofstream(dir / "scenes" / "Tiny.json")
        << R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})";
    int code = -1;
    // The program gives up before it answers the first command.
    EXPECT_TRUE(Run("{\"cmd\":\"scene\"}\n", code).empty());
    EXPECT_EQ(code, 1);
}

} // namespace
