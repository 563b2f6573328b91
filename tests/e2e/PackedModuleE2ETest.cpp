/*
 * Packs a model and a picture card into an AR bundle with the content tool, adds it to the demo
 * server's catalogue, and plays a scripted session of the headless app in front of a synthetic
 * video of the same card. The stages hand over through files in the fixture's directory, so their
 * order is fixed: model and card, then the zip, then the published module, then the video, then
 * the app. The card's name, width and picture go both into the bundle and into the video, and the
 * two must agree. The app's answers are matched to the script by position.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/ar/TargetPicture.h"
#include "platform/bundles/ZipArchive.h"
#include "platform/json/JsonNode.h"
#include "tests/e2e/DemoServerFixture.h"
#include "tests/e2e/E2EProcess.h"
#include "tests/support/ar/SyntheticTargetVideo.h"

namespace fs = std::filesystem;

namespace {

// The row and the entry repeat the category and name in kMeta, so a change to one needs the other.
const std::string kModule = "Canvas/CataloguePanel/Rows/Content/Space/Items/Packed Heart";
const std::string kAnchored = "ImageTarget/Anchor/ContentParent/PackedHeart";

// The bundle name here is the same as the --name given to the pack command below.
const char* const kMeta = R"({"name": "Packed Heart", "category": "Space", "kind": "ar",
  "classes": [6, 7, 8, 9, 10], "description": "The heart as an author packs it.",
  "thumbnail": "thumbnails/human_heart.png", "bundle": {"name": "PackedHeart", "version": 1}})";

// The author's path: a model and a picture card packed with meshopt compression, published
// to the running server, found in the catalogue and anchored to the card in the AR scene.
class PackedModuleE2E : public DemoServerFixture {
  protected:
    PackedModuleE2E() : DemoServerFixture("packed") {}

    // Publishing is later pointed at this copy, so the demo content in the source tree stays as it
    // is. The copy throws if it fails, which stops the test before a server runs on half the
    // content.
    std::string PrepareContent() override {
        fs::copy(kSource + "/server/demo/content", dir / "content", fs::copy_options::recursive);
        return (dir / "content").string();
    }
    // Gives -1 when the program cannot be started, otherwise the result of waiting for it. The log
    // name becomes two files, so "pack" leaves pack.out for the report and pack.err for the
    // failure message.
    int Run(const std::vector<std::string>& args, const std::string& log) {
        E2EProcess process;
        if (!process.Start(args, Path(log + ".out"), Path(log + ".err")))
            return -1;
        return process.Wait(60);
    }
};

// The finger's id and x stay fixed, so calls in a row describe one finger moving straight up or
// down.
std::string Touch(int y, const char* phase) {
    return R"({"cmd":"touch","touches":[{"id":0,"x":96,"y":)" + std::to_string(y) + R"(,"phase":")" + phase +
           R"("}]})";
}

} // namespace

TEST_F(PackedModuleE2E, APackedArModuleIsPublishedAndFoundOnItsCard) {
    if (!fs::exists(kBin + "/arclass-content"))
        GTEST_SKIP() << "arclass-content is not built";
    // The author's files: a model (the demo heart's) and the card's picture.
    std::string error, heart;
    auto zip = ZipArchive::Open(kSource + "/server/demo/content/bundles/human_heart.zip", error);
    ASSERT_NE(zip, nullptr) << error;
    ASSERT_TRUE(zip->Read("models/human_heart.glb", 1 << 24, heart, error)) << error;
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // pack command reads it. The other files here are written the same way.
    std::ofstream(Path("heart.glb"), std::ios::binary) << heart;
    // The video is drawn from this object while the app learns the card from the bundle, so name
    // and width repeat --name and --target-width.
    ImageTarget card;
    card.name = "PackedHeart";
    card.width = 0.18;
    const RgbImage picture = MakeTargetPicture(4242, 640, 480, "Packed Heart");
    card.picture = ToGrey(picture);
    std::ofstream(Path("card.png"), std::ios::binary) << EncodePng(picture);

    ASSERT_EQ(Run({kBin + "/arclass-content", "pack", Path("heart.glb"), "--name", "PackedHeart", "--fit",
                   "0.6", "--compress", "meshopt", "--target", Path("card.png"), "--target-width", "0.18",
                   "-o", Path("packed_heart_v1.zip")},
                  "pack"),
              0)
        << E2EProcess::ReadFile(Path("pack.err"));
    const std::string report = E2EProcess::ReadFile(Path("pack.out"));
    EXPECT_NE(report.find("meshopt: model "), std::string::npos) << report;
    EXPECT_NE(report.find("target: "), std::string::npos) << report;
    std::ofstream(Path("packed_heart.json")) << kMeta;
    ASSERT_EQ(
        Run({kBin + "/arclass-server", "--db", Path("demo.db"), "--content", Path("content"), "add-module",
             "--bundle", Path("packed_heart_v1.zip"), "--meta", Path("packed_heart.json")},
            "publish"),
        0)
        << E2EProcess::ReadFile(Path("publish.err"));

    SyntheticTargetVideo video(card, CameraIntrinsics::FromFieldOfView(640, 480, 60));
    // Ninety shots, which make six seconds at the 15 per second given to the writer.
    std::vector<SyntheticShot> shots(6 * 15);
    for (int i = 0; i < static_cast<int>(shots.size()); ++i) {
        // The card swings slowly: from 0 to 10 degrees near shot 31, back through 0 near shot 63,
        // and to about -9.7 at shot 89.
        shots[i].yawDegrees = 10 * std::sin(i * 0.05);
        shots[i].distance = 0.45;
        shots[i].noiseSigma = 3;
    }
    ASSERT_TRUE(WriteSyntheticVideo(Path("card.avi"), video, shots, 15));

    std::vector<std::string> script{
        Until("Canvas/_helpVideoPanel", R"("active":true)", 1),
        R"({"cmd":"call","path":"MenuManager","behaviour":"PanelSwitcher","operation":"Hide","arg":{"path":"Canvas/_helpVideoPanel"}})",
        Until("Canvas/initialLoadingPanel", R"("active":false)", 30),
        Until("Canvas/ClassStrip/Classes/ClassTemplate", R"("active":true)", 10),
        Click("Canvas/ClassStrip/Classes/ClassTemplate"),
        R"({"cmd":"wait","seconds":1})",
        Until(kModule, R"("active":true)", 10),
        Touch(250, "Began"),
        Touch(300, "Moved"),
        Touch(350, "Moved")};
    for (int frame = 0; frame < 12; ++frame)
        script.push_back(Touch(350, "Stationary"));
    // The raw literals are wrapped in std::string because a braced list in a range-for needs one
    // element type. The dump and the logs must stay the last two steps, since the checks at the
    // end find their answers by counting from the back.
    for (const std::string& step :
         {Touch(350, "Ended"), std::string(R"({"cmd":"wait","seconds":1})"), Click(kModule),
          Until("Canvas/contentDescriptionPopup/Card/launchGO", R"("active":true)", 5),
          Click("Canvas/contentDescriptionPopup/Card/launchGO"),
          std::string(R"({"cmd":"until","scene":"GamePlayARMode","timeout":20})"),
          Until("Canvas/HelpMarker", R"("active":true)", 2), Click("Canvas/HelpMarker/Card/OK"),
          Until("Canvas/CautionPanel", R"("active":true)", 2), Click("Canvas/CautionPanel/Card/OK"),
          Until(kAnchored, R"("active":true)", 30), Dump(kAnchored + "/HumanHeart/LeftAtrium"),
          std::string(R"({"cmd":"logs"})")})
        script.push_back(step);

    ASSERT_EQ(RunScript(script, 240, {"--camera", Path("card.avi")}), 0) << AppErrors();
    // This has to hold before the loop and the checks below, which index the answers by the
    // script's positions.
    ASSERT_EQ(answers.size(), script.size()) << AppErrors();
    for (size_t i = 0; i < answers.size(); ++i)
        EXPECT_TRUE(answers[i]["ok"].AsBool()) << i << ": " << script[i] << " -> " << answers[i].ToJsonText();
    // The part is the object that draws its mesh, as in the file before packing.
    const JsonNode part = answers[answers.size() - 2]["objects"][0];
    EXPECT_TRUE(part["active"].AsBool()) << part.ToJsonText();
    EXPECT_NE(part["components"].ToJsonText().find("\"MeshRenderer\""), std::string::npos)
        << part.ToJsonText();
    EXPECT_NE(answers.back().ToJsonText().find("Trackable PackedHeart found"), std::string::npos)
        << answers.back().ToJsonText();
}
