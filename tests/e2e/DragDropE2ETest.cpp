#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ar/TargetPicture.h"
#include "platform/json/JsonNode.h"
#include "tests/e2e/DemoServerFixture.h"
#include "tests/support/ar/SyntheticTargetVideo.h"

namespace {

const std::string kEyeEntry = "Canvas/CataloguePanel/Rows/Content/Biology/Items/Human Eye";
const std::string kEye = "ImageTarget/Anchor/ContentParent/HumanEye";
const std::string kCards = kEye + "/LabelActivity/Tray";

class DragDropE2E : public DemoServerFixture {
  protected:
    DragDropE2E() : DemoServerFixture("dragdrop") {}

    // The printed eye card, held still in front of the camera.
    std::string WriteVideo() {
        ImageTarget card;
        card.name = "HumanEye";
        card.width = 0.18;
        card.picture = ToGrey(MakeTargetPicture(1602, 640, 480, "Human Eye"));
        SyntheticTargetVideo video(card, CameraIntrinsics::FromFieldOfView(640, 480, 60));
        std::vector<SyntheticShot> shots(30);
        for (SyntheticShot& shot : shots) {
            shot.yawDegrees = 10;
            shot.distance = 0.45;
            shot.noiseSigma = 3;
        }
        const std::string path = Path("eye-card.avi");
        EXPECT_TRUE(WriteSyntheticVideo(path, video, shots, 15));
        return path;
    }
};

std::string Drag(const std::string& from, const std::string& to, int hold, bool release = true) {
    return R"({"cmd":"drag","path":")" + from + R"(","to":")" + to + R"(","frames":12,"hold":)" +
           std::to_string(hold) + (release ? "" : R"(,"release":false)") + "}";
}

std::string Carry(const std::string& to, int hold) {
    return R"({"cmd":"drag","press":false,"to":")" + to + R"(","frames":4,"hold":)" + std::to_string(hold) +
           "}";
}

double Channel(const JsonNode& dump, const char* member, int i) {
    return dump["objects"][0][member][i].AsDouble();
}

} // namespace

// A pupil opens the eye on its printed card and labels it: a name card dragged onto a wrong pin
// turns it red and goes back to its tray, dragged onto its own pin turns it green and puts the
// part's label up; a part dragged into its category's box settles on its slot.
TEST_F(DragDropE2E, ThePupilLabelsTheEyeByDraggingNameCardsOntoItsParts) {
    const std::string video = WriteVideo();
    std::vector<std::string> script =
        Steps({PastTheHelpVideoSteps(),
               SignInSteps(),
               {Until("Canvas/initialLoadingPanel", R"("active":false)", 30),
                Until(kEyeEntry, R"("active":true)", 10), Click(kEyeEntry),
                Until("Canvas/contentDescriptionPopup/Card/launchGO", R"("active":true)", 10),
                Click("Canvas/contentDescriptionPopup/Card/launchGO"),
                R"({"cmd":"until","scene":"GamePlayARMode","timeout":20})",
                Until("Canvas/HelpMarker", R"("active":true)", 2), Click("Canvas/HelpMarker/Card/OK"),
                Until("Canvas/CautionPanel", R"("active":true)", 2), Click("Canvas/CautionPanel/Card/OK"),
                Until(kEye, R"("active":true)", 30), R"({"cmd":"wait","seconds":1})",
                Click(kEye + "/ActivityCanvas/LabelTheEye"),
                Until(kEye + "/Pins/Lens", R"("active":true)", 2), R"({"cmd":"logs"})"}});
    auto at = [&script](std::string step) {
        script.push_back(std::move(step));
        return script.size() - 1;
    };
    // The iris card over the lens pin: red, growing; released, it goes home.
    at(Drag(kCards + "/IrisSlot/Iris", kEye + "/Pins/Lens", 30, false));
    const size_t wrongHover = at(Dump(kEye + "/Pins/Lens"));
    const size_t cardWhileDragged = at(Dump(kCards + "/IrisSlot/Iris/Name"));
    at(Carry(kEye + "/Pins/Lens", 2));
    const size_t afterWrong = at(Dump(kEye));
    const size_t wrongLogs = at(R"({"cmd":"logs"})");
    // Now onto its own pin: green, and released there the lens label goes up.
    at(Drag(kCards + "/LensSlot/Lens", kEye + "/Pins/Lens", 30, false));
    const size_t rightHover = at(Dump(kEye + "/Pins/Lens"));
    at(Carry(kEye + "/Pins/Lens", 2));
    at(Until(kEye + "/Placed/LensLabel", R"("active":true)", 2));
    const size_t afterRight = at(Dump(kEye));
    const size_t rightLogs = at(R"({"cmd":"logs"})");
    // Done, then the sort: the pupil goes into "Lets light in" and settles on its slot.
    at(Click(kCards + "/Done"));
    at(Until(kEye + "/ActivityCanvas/SortTheParts", R"("active":true)", 2));
    at(Click(kEye + "/ActivityCanvas/SortTheParts"));
    at(Until(kEye + "/SortActivity", R"("active":true)", 2));
    at(R"({"cmd":"wait","seconds":0.5})");
    at(Drag(kEye + "/SortActivity/Tokens/PupilToken/Matchcategory_1", kEye + "/SortActivity/LightInBin", 90));
    at(Until(kEye + "/SortActivity/LightInBin/PupilTick", R"("active":true)", 5));
    const size_t sorted = at(Dump(kEye + "/SortActivity"));

    const int code = RunScript(script, 240, {"--camera", video});
    ASSERT_EQ(code, 0) << AppErrors();
    ASSERT_EQ(answers.size(), script.size()) << AppErrors();
    for (size_t i = 0; i < answers.size(); ++i)
        EXPECT_TRUE(answers[i]["ok"].AsBool()) << i << ": " << script[i] << " -> " << answers[i].ToJsonText();

    // Red on the wrong pin, grown by half, and the card's name shown under the finger.
    EXPECT_DOUBLE_EQ(Channel(answers[wrongHover], "emission", 0), 1.0) << answers[wrongHover].ToJsonText();
    EXPECT_DOUBLE_EQ(Channel(answers[wrongHover], "emission", 1), 0.0);
    EXPECT_TRUE(answers[cardWhileDragged]["objects"][0]["active"].AsBool());
    EXPECT_TRUE(HasLine(answers[wrongLogs], "Incorrect scaleup call")) << answers[wrongLogs].ToJsonText();
    EXPECT_FALSE(HasLine(answers[wrongLogs], "droped me :)"));
    auto find = [](const JsonNode& dump, const std::string& path) {
        // Depth-first through the dumped tree for the object at `path`.
        std::vector<JsonNode> todo{dump["objects"][0]};
        while (!todo.empty()) {
            JsonNode node = todo.back();
            todo.pop_back();
            if (node["path"].AsString() == path)
                return node;
            for (size_t i = 0; i < node["children"].Size(); ++i)
                todo.push_back(node["children"][i]);
        }
        return JsonNode();
    };
    // After the wrong drop nothing is revealed and the card is back in its slot.
    for (const char* label : {"LensLabel", "IrisLabel", "OpticNerveLabel"})
        EXPECT_FALSE(find(answers[afterWrong], kEye + "/Placed/" + label)["active"].AsBool()) << label;
    const JsonNode home = find(answers[afterWrong], kCards + "/IrisSlot/Iris");
    const JsonNode slot = find(answers[afterWrong], kCards + "/IrisSlot");
    EXPECT_TRUE(home["active"].AsBool());
    EXPECT_NEAR(home["position"][0].AsDouble(), slot["position"][0].AsDouble(), 0.5);
    EXPECT_NEAR(home["position"][1].AsDouble(), slot["position"][1].AsDouble(), 0.5);
    EXPECT_TRUE(find(answers[afterWrong], kEye + "/Pins/Lens")["active"].AsBool());
    EXPECT_DOUBLE_EQ(find(answers[afterWrong], kEye + "/Pins/Lens")["emission"][0].AsDouble(),
                     1.0); // yellow again
    EXPECT_GT(find(answers[afterWrong], kEye + "/Pins/Lens")["emission"][1].AsDouble(), 0.9);

    // Green on the right pin; after the drop its label is up, the card and the pin are gone.
    EXPECT_DOUBLE_EQ(Channel(answers[rightHover], "emission", 0), 0.0) << answers[rightHover].ToJsonText();
    EXPECT_DOUBLE_EQ(Channel(answers[rightHover], "emission", 1), 1.0);
    EXPECT_NEAR(Channel(answers[rightHover], "scale", 0) / Channel(answers[wrongHover], "scale", 0), 1.0,
                1e-3);
    EXPECT_TRUE(find(answers[afterRight], kEye + "/Placed/LensLabel")["active"].AsBool());
    EXPECT_FALSE(find(answers[afterRight], kEye + "/Placed/IrisLabel")["active"].AsBool());
    EXPECT_FALSE(find(answers[afterRight], kCards + "/LensSlot/Lens")["active"].AsBool());
    EXPECT_FALSE(find(answers[afterRight], kEye + "/Pins/Lens")["active"].AsBool());
    EXPECT_TRUE(HasLine(answers[rightLogs], "Correct scaleup call")) << answers[rightLogs].ToJsonText();
    EXPECT_TRUE(HasLine(answers[rightLogs], "droped me :)"));

    // The pupil sits on its slot in the light-in box.
    const JsonNode token = find(answers[sorted], kEye + "/SortActivity/Tokens/PupilToken/Matchcategory_1");
    const JsonNode pupilSlot = find(answers[sorted], kEye + "/SortActivity/LightInBin/Pupil");
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(token["position"][axis].AsDouble(), pupilSlot["position"][axis].AsDouble(), 1e-3) << axis;
    const JsonNode components = token["components"];
    for (size_t i = 0; i < components.Size(); ++i)
        EXPECT_NE(components[i].AsString(), "Rigidbody") << token.ToJsonText(); // physics let go of it
}
