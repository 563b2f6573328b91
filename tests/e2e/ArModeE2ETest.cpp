#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "platform/ar/TargetPicture.h"
#include "platform/json/JsonNode.h"
#include "tests/e2e/DemoServerFixture.h"
#include "tests/support/ar/SyntheticTargetVideo.h"

namespace {

const std::string kHeart = "Canvas/CataloguePanel/Rows/Content/Biology/Items/Human Heart";
const std::string kAnchoredModel = "ImageTarget/Anchor/ContentParent/HumanHeart";

class ArModeE2E : public DemoServerFixture {
  protected:
    ArModeE2E() : DemoServerFixture("ar") {}

    // The printed heart card as the demo bundle has it, seen for 3 s, gone for 2 s, seen
    // again for 3 s (the file loops).
    std::string WriteVideo(bool alwaysSeen = false) {
        ImageTarget card;
        card.name = "HumanHeart";
        card.width = 0.18;
        card.picture = ToGrey(MakeTargetPicture(1601, 640, 480, "Human Heart"));
        SyntheticTargetVideo video(card, CameraIntrinsics::FromFieldOfView(640, 480, 60));
        std::vector<SyntheticShot> shots(8 * 15);
        for (int i = 0; i < static_cast<int>(shots.size()); ++i) {
            shots[i].visible = alwaysSeen || i < 45 || i >= 75;
            shots[i].yawDegrees = 15 * std::sin(i * 0.05);
            shots[i].distance = 0.45;
            shots[i].noiseSigma = 3;
        }
        const std::string path = Path("heart-card.avi");
        EXPECT_TRUE(WriteSyntheticVideo(path, video, shots, 15));
        return path;
    }
};

std::vector<std::string> SignIn() {
    return Steps({PastTheHelpVideoSteps(), SignInSteps()});
}

std::string Touch(const char* phase) {
    return std::string(R"({"cmd":"touch","touches":[{"id":0,"x":900,"y":300,"phase":")") + phase + R"("}]})";
}

// Two fingers moving apart, 40 px further each frame, then lifted.
std::vector<std::string> PinchOut() {
    std::vector<std::string> steps;
    for (int i = 0; i < 30; ++i) {
        const int half = 100 + 20 * i;
        steps.push_back(R"({"cmd":"touch","touches":[{"id":0,"x":)" + std::to_string(640 - half) +
                        R"(,"y":400,"dx":-20,"phase":"Moved"},{"id":1,"x":)" + std::to_string(640 + half) +
                        R"(,"y":400,"dx":20,"phase":"Moved"}]})");
    }
    steps.push_back(R"({"cmd":"touch","touches":[]})");
    return steps;
}

std::vector<std::string> LaunchHeart() {
    return {Until("Canvas/initialLoadingPanel", R"("active":false)", 30),
            Until(kHeart, R"("active":true)", 10),
            Click(kHeart),
            Until("Canvas/contentDescriptionPopup/Card/launchGO", R"("active":true)", 5),
            Click("Canvas/contentDescriptionPopup/Card/launchGO"),
            R"({"cmd":"until","scene":"GamePlayARMode","timeout":20})"};
}

} // namespace

// The camera is a video of the printed card: the AR module opens in the AR scene with the
// marker help, its model is anchored to the card when the card is seen, the scan overlay
// returns when the card goes and the start controls when it comes back; a second AR scene
// in the same run shows no help.
TEST_F(ArModeE2E, AnArModuleIsFoundLostAndFoundThroughTheCamera) {
    const std::string video = WriteVideo();
    std::vector<std::string> script = SignIn();
    auto add = [&script](std::vector<std::string> steps) {
        script.insert(script.end(), steps.begin(), steps.end());
        return script.size() - 1;
    };
    add(LaunchHeart());
    add({Until("Canvas/HelpMarker", R"("active":true)", 2), Click("Canvas/HelpMarker/Card/OK"),
         Until("Canvas/HelpMarker", R"("active":false)", 2),
         Until("Canvas/CautionPanel", R"("active":true)", 2), Click("Canvas/CautionPanel/Card/OK"),
         Until(kAnchoredModel, R"("active":true)", 30),
         Until("Canvas/StartControls", R"("active":true)", 20)});
    const size_t foundAt = add({Dump("Canvas/ScanOverlay")});
    // A pinch scales the anchor, and with it the model on the card.
    add({Dump("ImageTarget/Anchor")});
    const size_t beforePinchAt = add({Dump(kAnchoredModel)});
    add(PinchOut());
    add({Dump("ImageTarget/Anchor")});
    const size_t afterPinchAt = add({Dump(kAnchoredModel)});
    add({Until("Canvas/ScanOverlay", R"("active":true)", 20)});
    const size_t lostAt = add({Dump("Canvas/StartControls")});
    add({Until("Canvas/StartControls", R"("active":true)", 20)});
    const size_t againAt = add({Dump("ImageTarget")});
    const size_t logsAt = add({R"({"cmd":"logs"})"});
    // Back to the menu and into the AR scene again: no help this time.
    add({R"({"cmd":"key","name":"Escape"})", R"({"cmd":"until","scene":"MainMenu","timeout":20})"});
    add(LaunchHeart());
    add({R"({"cmd":"wait","seconds":1})", Until(kAnchoredModel, R"("active":true)", 30)});
    const size_t secondHelpAt = add({Dump("Canvas/HelpMarker")});

    const int code = RunScript(script, 240, {"--camera", video});
    ASSERT_EQ(code, 0) << AppErrors();
    ASSERT_EQ(answers.size(), script.size()) << AppErrors();
    for (size_t i = 0; i < answers.size(); ++i)
        EXPECT_TRUE(answers[i]["ok"].AsBool()) << i << ": " << script[i] << " -> " << answers[i].ToJsonText();

    EXPECT_FALSE(answers[foundAt]["objects"][0]["active"].AsBool()) << answers[foundAt].ToJsonText();
    EXPECT_FALSE(answers[lostAt]["objects"][0]["active"].AsBool()) << answers[lostAt].ToJsonText();
    auto scaleAt = [&](size_t i) { return answers[i]["objects"][0]["scale"][0].AsDouble(); };
    const double modelBefore = scaleAt(beforePinchAt), modelAfter = scaleAt(afterPinchAt);
    const double anchorBefore = scaleAt(beforePinchAt - 1), anchorAfter = scaleAt(afterPinchAt - 1);
    ASSERT_GT(modelBefore, 0) << answers[beforePinchAt].ToJsonText();
    ASSERT_GT(anchorBefore, 0) << answers[beforePinchAt - 1].ToJsonText();
    EXPECT_GT(modelAfter, modelBefore * 1.1) << answers[afterPinchAt].ToJsonText();
    // The anchor grew by the same factor: the model's own scale under it is untouched.
    EXPECT_NEAR(modelAfter / anchorAfter, modelBefore / anchorBefore, 1e-3 * modelBefore / anchorBefore)
        << answers[afterPinchAt - 1].ToJsonText();
    EXPECT_NE(answers[againAt].ToJsonText().find("HumanHeart"), std::string::npos);
    const JsonNode logs = answers[logsAt];
    EXPECT_TRUE(HasLine(logs, "Found marker")) << logs.ToJsonText();
    EXPECT_TRUE(HasLine(logs, "Trackable HumanHeart found"));
    EXPECT_TRUE(HasLine(logs, "Trackable HumanHeart lost"));
    EXPECT_FALSE(answers[secondHelpAt]["objects"][0]["active"].AsBool())
        << answers[secondHelpAt].ToJsonText();
}

// An ARCore build places the model by a tap on the card's surface: the indicator follows the
// finger there and the tap moves the model to that spot.
TEST_F(ArModeE2E, APlaneBuildPlacesTheModelWhereTheCardIsTapped) {
    const std::string video = WriteVideo(true);
    std::ofstream(Path("data/settings.json")) << R"({"devicePlatform":"ARCore"})";
    std::vector<std::string> script = SignIn();
    auto add = [&script](std::vector<std::string> steps) {
        script.insert(script.end(), steps.begin(), steps.end());
        return script.size() - 1;
    };
    add(LaunchHeart());
    add({Click("Canvas/HelpMarker/Card/OK"), Until("Canvas/CautionPanel", R"("active":true)", 2),
         Click("Canvas/CautionPanel/Card/OK"), Until(kAnchoredModel, R"("active":true)", 30),
         Until("Canvas/StartControls", R"("active":true)", 20), Touch("Stationary")});
    const size_t indicatorAt = add({Dump("PlanePlacement/PlacementIndicator")});
    add({Touch("Began"), Touch("Ended"),
         Until("ImageTarget/ContentParent/HumanHeart", R"("active":true)", 2)});
    const size_t placedAt = add({Dump("ImageTarget/ContentParent")});

    const int code = RunScript(script, 240, {"--camera", video});
    ASSERT_EQ(code, 0) << AppErrors();
    ASSERT_EQ(answers.size(), script.size()) << AppErrors();
    for (size_t i = 0; i < answers.size(); ++i)
        EXPECT_TRUE(answers[i]["ok"].AsBool()) << i << ": " << script[i] << " -> " << answers[i].ToJsonText();
    const JsonNode indicator = answers[indicatorAt]["objects"][0];
    EXPECT_TRUE(indicator["active"].AsBool()) << indicator.ToJsonText();
    const JsonNode placed = answers[placedAt]["objects"][0];
    // On the card's plane (y 0), away from its centre, where the indicator was.
    EXPECT_NEAR(placed["position"][1].AsDouble(1), 0, 0.01) << placed.ToJsonText();
    EXPECT_NEAR(placed["position"][0].AsDouble(), indicator["position"][0].AsDouble(), 0.05);
    EXPECT_GT(std::fabs(placed["position"][0].AsDouble()), 0.3);
}
