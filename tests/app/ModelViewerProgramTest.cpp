/*
 * Runs the program's model viewer without a window on various model files and checks through
 * script commands what it shows: the stage, the clip buttons and the log panel. View writes the
 * script, runs the program and returns one answer line per command, so tests pick answers by the
 * position of their command. The last test needs no process; it checks how the command line that
 * starts the viewer is parsed.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "app/AppOptions.h"
#include "platform/json/JsonNode.h"
#include "tests/support/OutputLines.h"

namespace {

// Runs `arclass view FILE --headless --script -` on a script through standard input.
class ModelViewerProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id in the name keeps parallel test processes apart.
        dir = std::filesystem::temp_directory_path() / ("arclass_view_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::vector<std::string> View(const std::string& file, const std::string& script) {
        std::ofstream(dir / "script.txt") << script;
        // The file name is quoted for the shell, so it may contain spaces but no single quote.
        std::string command = std::string(ARCLASS_PROGRAM) + " view '" + file +
                              "' --headless --script - --scene-dir " ARCLASS_SCENE_DIR " --data-dir " +
                              (dir / "data").string() + " --fixed-dt 0.02 < " +
                              (dir / "script.txt").string() + " 2>/dev/null";
        int code = -1; // (dumps of whole models exceed OutputLines' line buffer: dump single nodes)
        std::vector<std::string> lines = OutputLines(command, code);
        // Expected for refused and missing models too: the viewer reports those on its panel and
        // still ends normally.
        EXPECT_EQ(code, 0) << command;
        return lines;
    }

    std::filesystem::path dir;
};

constexpr const char* kLog = "Canvas/LogPanel/Lines";

// Reads the text of the first object in a dump answer. An index past the end gives an empty
// string, so a run with too few answers fails an expectation instead of reading outside the
// vector.
std::string Text(const std::vector<std::string>& lines, size_t at) {
    return at < lines.size() ? JsonNode::Parse(lines[at])["objects"][0]["text"].AsString() : "";
}

TEST_F(ModelViewerProgramTest, AClipButtonPerClipPlaysItAndTheModelStaysStillUntilThen) {
    // The skinned figure's foot moves only while its (unnamed) clip plays.
    std::vector<std::string> lines = View(ARCLASS_GLTF_SAMPLES "/models/CesiumMan.glb", R"(
{"cmd":"until","path":"Canvas/Clips/Clip0","active":true,"timeout":2}
{"cmd":"dump","path":"Canvas/Clips/Clip0/Text"}
{"cmd":"dump","path":"Canvas/Clips"}
{"cmd":"dump","path":"Stage/Model/**/leg_joint_L_5"}
{"cmd":"wait","seconds":0.5}
{"cmd":"dump","path":"Stage/Model/**/leg_joint_L_5"}
{"cmd":"click","path":"Canvas/Clips/Clip0"}
{"cmd":"wait","seconds":0.5}
{"cmd":"dump","path":"Stage/Model/**/leg_joint_L_5"}
{"cmd":"dump","path":"Main Camera"}
)");
    // One answer per command, counted from 0: the foot is dumped at 3, 5 and 8, the click is 6 and
    // the camera is 9.
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0].rfind(R"({"ok":true)", 0), 0u) << lines[0];
    // The clip has no name, so its button is labelled with its index.
    EXPECT_EQ(Text(lines, 1), "clip 0");
    // One clip: the template and one copy.
    EXPECT_EQ(JsonNode::Parse(lines[2])["objects"][0]["children"].Size(), 2u);
    // Whole answers are compared as text. Half a second passed between the two dumps, so any
    // movement of the foot would show.
    EXPECT_EQ(lines[3], lines[5]) << "the model moved before a clip was chosen";
    EXPECT_EQ(lines[6].rfind(R"({"ok":true)", 0), 0u) << lines[6];
    // The dump before the click against the one half a second after it.
    EXPECT_NE(lines[5], lines[8]) << "the pressed clip did not play";
    // Framed: the camera stands back from the model on the stage's pivot, at a distance
    // that follows the model's size (about a metre and a half tall).
    JsonNode eye = JsonNode::Parse(lines[9])["objects"][0]["position"];
    // The length of the camera's position, which is its distance from the origin.
    const double distance = std::hypot(eye[0].AsDouble(), eye[1].AsDouble(), eye[2].AsDouble());
    EXPECT_GT(distance, 1.0);
    EXPECT_LT(distance, 6.0);
}

TEST_F(ModelViewerProgramTest, ARefusedOrUnreadableModelShowsWhyAndNoClips) {
    // The extension is listed as required, so the model must be refused rather than shown without
    // it.
    std::ofstream(dir / "future.gltf")
        << R"({"asset":{"version":"2.0"},"extensionsUsed":["KHR_from_the_future"],
               "extensionsRequired":["KHR_from_the_future"],"scenes":[{"nodes":[0]}],"nodes":[{}]})";
    std::ofstream(dir / "notes.zip") << "not a zip";
    struct Case {
        std::string file;
        std::string says;
    };
    // Three ways to fail: a model that asks for too much, a file that does not exist and a file
    // that is not what its ending says.
    const Case cases[] = {
        {(dir / "future.gltf").string(), "needs the unsupported extension KHR_from_the_future"},
        {(dir / "missing.glb").string(), "Model not found: "},
        {(dir / "notes.zip").string(), "This model cannot be shown: "},
    };
    for (const Case& c : cases) {
        // The raw string is closed and reopened around kLog, so the panel's path is written in one
        // place.
        std::vector<std::string> lines = View(c.file, R"(
{"cmd":"frames","n":2}
{"cmd":"dump","path":")" + std::string(kLog) + R"("}
{"cmd":"dump","path":"Canvas/Clips"}
)");
        ASSERT_EQ(lines.size(), 3u) << c.file;
        // The messages are searched, since they go on with details such as the file's path.
        EXPECT_NE(Text(lines, 1).find(c.says), std::string::npos) << c.file << ": " << Text(lines, 1);
        // The one child left is the button template; no clip adds a copy.
        EXPECT_EQ(JsonNode::Parse(lines[2])["objects"][0]["children"].Size(), 1u) << c.file;
    }
}

TEST_F(ModelViewerProgramTest, TheLogPanelListsWhatTheModelUsesThatIsIgnored) {
    // A single triangle: 3 corners of 3 four-byte floats fill the 36 bytes of the buffer, which is
    // embedded so that no second file is needed. The camera is declared but no node uses it, and
    // it is reported all the same.
    std::ofstream(dir / "camera.gltf") << R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],
        "nodes":[{"mesh":0}],"meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],
        "accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3",
                      "min":[0,0,0],"max":[1,1,0]}],
        "bufferViews":[{"buffer":0,"byteLength":36}],
        "buffers":[{"byteLength":36,
          "uri":"data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA"}],
        "cameras":[{"type":"perspective","perspective":{"yfov":1,"znear":0.1}}]})";
    std::vector<std::string> lines = View((dir / "camera.gltf").string(), R"(
{"cmd":"frames","n":2}
{"cmd":"dump","path":")" + std::string(kLog) + R"("}
{"cmd":"dump","path":"Canvas/Clips"}
{"cmd":"dump","path":"Stage/Model"}
)");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(Text(lines, 1).find("camera.gltf ignores cameras"), std::string::npos) << Text(lines, 1);
    EXPECT_EQ(JsonNode::Parse(lines[2])["objects"][0]["children"].Size(), 1u); // no clips, no buttons
    EXPECT_EQ(JsonNode::Parse(lines[3])["objects"][0]["children"].Size(), 1u); // the triangle's node
}

TEST_F(ModelViewerProgramTest, ABundleShowsTheModelItHolds) {
    // The zip is given to the viewer directly. Waiting for a named part deep in the model shows
    // that the bundle was opened and its model placed on the stage.
    std::vector<std::string> lines =
        View(ARCLASS_SOURCE_DIR "/server/demo/content/bundles/digestive_system.zip", R"(
{"cmd":"until","path":"Stage/Model/DigestiveSystem/Stomach","active":true,"timeout":1}
)");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind(R"({"ok":true)", 0), 0u) << lines[0];
}

// Parses argument lists in the test process. The word "view" counts only directly after the
// program name and needs a file after it; behind another option it is refused.
TEST(ViewOption, NamesTheFileAndStartsTheViewerOnlyAsTheFirstWord) {
    struct Case {
        std::vector<const char*> argv;
        bool parses;
        std::string file;
    };
    const Case cases[] = {
        {{"arclass", "view", "a.glb", "--headless", "--script", "-"}, true, "a.glb"},
        {{"arclass", "view"}, false, ""},
        {{"arclass", "--headless", "view", "a.glb"}, false, ""},
    };
    for (const Case& c : cases) {
        // Fresh options for each case, so nothing set by one parse is carried into the next.
        AppOptions options;
        std::string error;
        // The vector has no closing null pointer as a real argv has, so the parser has to go by
        // the count.
        EXPECT_EQ(ParseAppOptions(static_cast<int>(c.argv.size()), c.argv.data(), options, error), c.parses)
            << c.argv.size() << " words: " << error;
        // After a refused command line the options are not examined.
        if (!c.parses)
            continue;
        EXPECT_EQ(options.viewFile, c.file);
        // Naming a file also selects the viewer's scene, without a --start-scene option.
        EXPECT_EQ(options.startScene, "ModelViewer");
        EXPECT_TRUE(options.headless);
    }
}

} // namespace
