/*
 * Runs the built program as a child process, feeds it JSON commands on standard input and checks
 * the reply lines, the exit code and the pictures it writes. SetUp fills a temporary folder with a
 * cut-down scene, the tests add a script and start the program through OutputLines, and TearDown
 * deletes the folder. The paths of the program and of the scene folders are compiled in through
 * macros. Without a display the tests are skipped, since the program opens a real window.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/render/ImageFiles.h"
#include "tests/platform/render/GltfTextFixture.h"
#include "tests/support/OutputLines.h"

namespace {

// The real program in its window, driven by a script on standard input.
class WindowedProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no display (run under xvfb-run)";
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        dir = std::filesystem::temp_directory_path() / ("arclass_windowed_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "scenes");
        // The driver's sample scene as the program can load it: without the test-only
        // probe behaviour and the bindings to it.
        std::ifstream in(ARCLASS_TEST_SCENES "/DriverSample.json");
        nlohmann::json scene = nlohmann::json::parse(in);
        // This is a reference into the parsed document, so the edits below end up in the text
        // dumped at the end.
        auto& objects = scene["objects"];
        // Only root objects are checked here. The lookup on a const json value needs the key to
        // exist, so each root object must have a "name".
        objects.erase(std::remove_if(objects.begin(), objects.end(),
                                     [](const nlohmann::json& o) { return o["name"] == "Logic"; }),
                      objects.end());
        // The pointers refer to elements inside the json arrays. They stay valid because the walk
        // erases keys of components only and neither adds nor removes objects; for the same reason
        // the walk has to start after the erase above, which shifts elements.
        std::vector<nlohmann::json*> pending;
        for (auto& o : objects)
            pending.push_back(&o);
        while (!pending.empty()) {
            nlohmann::json& o = *pending.back();
            pending.pop_back();
            if (o.contains("components")) {
                for (auto& c : o["components"])
                    c.erase("bindings");
            }
            if (o.contains("children")) {
                for (auto& child : o["children"])
                    pending.push_back(&child);
            }
        }
        // The unnamed stream closes at the end of the statement, so the scene is complete on disk
        // before a test starts the program.
        std::ofstream(dir / "scenes" / "DriverSample.json") << scene.dump(1);
    }
    void TearDown() override {
        // TearDown also runs after a skipped SetUp. That one returns before `dir` is set, so there
        // is nothing to delete.
        if (!dir.empty())
            std::filesystem::remove_all(dir);
    }
    // Holds one run from start to end: the script goes to a file, the shell feeds it to the
    // program, and `exitCode` receives the result. Standard error is discarded, so the returned
    // lines are what the program printed on standard output, which is where its JSON replies go.
    std::vector<std::string> Run(const std::string& script, int& exitCode) {
        std::ofstream(dir / "script.txt") << script;
        // Leaks of the display and audio libraries are not the program's.
        std::string command =
            "ASAN_OPTIONS=detect_leaks=0 " + std::string(ARCLASS_PROGRAM) + " --script - --scene-dir " +
            (dir / "scenes").string() + " --start-scene DriverSample --size 640x360 --data-dir " +
            (dir / "data").string() + " < " + (dir / "script.txt").string() + " 2>/dev/null";
        return OutputLines(command, exitCode);
    }
    std::filesystem::path dir;
};

TEST_F(WindowedProgramTest, TheDriverTakesAScreenshotOfTheSceneInTheWindow) {
    const std::string shot = (dir / "shot.png").string();
    int code = -1;
    // The script has six commands but five replies are expected: type, frames, the good
    // screenshot, the one into a folder that does not exist, and quit. The scene command after
    // quit proves that reading stops there.
    auto lines = Run("{\"cmd\":\"type\",\"path\":\"Canvas/NameField\",\"text\":\"Ada\"}\n"
                     "{\"cmd\":\"frames\",\"n\":3}\n"
                     "{\"cmd\":\"screenshot\",\"file\":\"" +
                         shot +
                         "\"}\n"
                         "{\"cmd\":\"screenshot\",\"file\":\"" +
                         (dir / "no/such/folder/x.png").string() +
                         "\"}\n"
                         "{\"cmd\":\"quit\"}\n{\"cmd\":\"scene\"}\n",
                     code);
    EXPECT_EQ(code, 0);
    // A short reply list must end the test here, because the lines are indexed up to 4 below.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], R"({"ok":true,"frames":3})");
    EXPECT_EQ(lines[1], R"({"ok":true,"frames":3})");
    EXPECT_EQ(lines[2], "{\"ok\":true,\"file\":\"" + shot + "\"}");
    EXPECT_NE(lines[3].find(R"("ok":false,"error":"screenshot: cannot write )"), std::string::npos)
        << lines[3];
    EXPECT_EQ(lines[4], R"({"ok":true})");

    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(ReadImage(shot, width, height, rgba));
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 360);
    std::set<uint32_t> colours;
    // Packs red, green and blue into one number and leaves alpha out, so (255, 128, 0) becomes
    // 0xFF8000. A flat fill would leave a single entry in the set, far below the more than 20
    // required.
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
        colours.insert(rgba[i] << 16 | rgba[i + 1] << 8 | rgba[i + 2]);
    EXPECT_GT(colours.size(), 20u) << "a uniform picture";
}

TEST_F(WindowedProgramTest, ACommandThatStopsOnItsErrorEndsTheRunWithCode1) {
    int code = -1;
    auto lines =
        Run("{\"cmd\":\"click\",\"path\":\"Nowhere\",\"stop_on_error\":true}\n{\"cmd\":\"scene\"}\n", code);
    EXPECT_EQ(code, 1);
    // The one line is the answer to the click; the scene command behind it is not reached.
    EXPECT_EQ(lines.size(), 1u);
}

TEST_F(WindowedProgramTest, TheViewerShowsAModelLitByEveryLightItBrings) {
    // The floor's left end under the model's green point light, its right end under its red spot.
    std::ofstream(dir / "two-lights.gltf") << TwoLightsGltf(true);
    const std::string shot = (dir / "lights.png").string();
    std::ofstream(dir / "view.txt") << "{\"cmd\":\"frames\",\"n\":3}\n{\"cmd\":\"screenshot\",\"file\":\"" +
                                           shot + "\"}\n{\"cmd\":\"quit\"}\n";
    int code = -1;
    // Builds its own command instead of calling Run, because it needs the view subcommand, the
    // model path and the scene folder from the macro. The reply lines are dropped: the exit code
    // and the picture decide.
    OutputLines("ASAN_OPTIONS=detect_leaks=0 " + std::string(ARCLASS_PROGRAM) + " view " +
                    (dir / "two-lights.gltf").string() +
                    " --script - --scene-dir " ARCLASS_SCENE_DIR " --size 640x480 --data-dir " +
                    (dir / "data").string() + " < " + (dir / "view.txt").string() + " 2>/dev/null",
                code);
    EXPECT_EQ(code, 0);
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(ReadImage(shot, width, height, rgba));
    int red = 0, green = 0;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        // The comparison adds 1 or 0. A pixel counts as red when red leads both other channels by
        // more than 60: (200, 100, 90) counts, (200, 150, 90) does not. White or grey light
        // therefore counts for neither colour. The picture has 307200 pixels, so the 300 asked for
        // below is about a tenth of a percent.
        red += rgba[i] > rgba[i + 1] + 60 && rgba[i] > rgba[i + 2] + 60;
        green += rgba[i + 1] > rgba[i] + 60 && rgba[i + 1] > rgba[i + 2] + 60;
    }
    EXPECT_GT(red, 300) << "the spot light's circle";
    EXPECT_GT(green, 300) << "the point light's glow";
}

} // namespace
