#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/json/JsonNode.h"
#include "tests/e2e/DemoServerFixture.h"
#include "tests/e2e/E2EProcess.h"

namespace {

const std::string kModule = "Canvas/CataloguePanel/Rows/Content/Biology/Items/Plant Cell";
const std::string kEye = "ContentParent/PlantCell";

class ModelToolkitE2E : public DemoServerFixture {
  protected:
    ModelToolkitE2E() : DemoServerFixture("toolkit") {}
};

// One finger on the empty stage beside the model, `dx` pixels a frame to the right.
std::string Finger(const char* phase, int x, int dx) {
    return R"({"cmd":"touch","touches":[{"id":0,"x":)" + std::to_string(x) + R"(,"y":450,"dx":)" +
           std::to_string(dx) + R"(,"dy":0,"phase":")" + phase + R"("}]})";
}

// A world coordinate (0 x, 1 y, 2 z) of the dumped object.
float At(const JsonNode& dump, int axis) {
    return static_cast<float>(dump["objects"][0]["position"][axis].AsDouble());
}

} // namespace

TEST_F(ModelToolkitE2E, ThePlantCellAssemblesTurnsByDragAndATappedPartShowsItsLabel) {
    std::vector<std::string> script = Steps({PastTheHelpVideoSteps(),
                                             SignInSteps(),
                                             OpenModuleSteps(kModule),
                                             {
                                                 Click("Canvas/CautionPanel/Card/OK"),
                                                 Until(kEye + "/PlantCell/Nucleus", R"("active":true)", 20),
                                                 // It opens exploded and assembles after 2 s, in 1.5 s.
                                                 R"({"cmd":"wait","seconds":4})",
                                             }});
    const size_t before = script.size();
    script.push_back(Dump(kEye + "/PlantCell/Nucleus"));
    script.push_back(Finger("Began", 700, 0));
    for (int i = 1; i <= 10; ++i)
        script.push_back(Finger("Moved", 700 + 50 * i, 50));
    script.push_back(Finger("Ended", 1200, 0));
    const size_t after = script.size();
    script.push_back(Dump(kEye + "/PlantCell/Nucleus"));
    // A tap on the part nearest the camera: it glows, and its label opens on its own.
    script.push_back(Click(kEye + "/PlantCell/Nucleus"));
    script.push_back(Until(kEye + "/LabelCanvas/NucleusLabel", R"("active":true)", 3));
    const size_t single = script.size();
    script.push_back(Dump(kEye + "/LabelCanvas"));
    // All labels at once with the show button.
    script.push_back(Click(kEye + "/LabelCanvas/LabelsOn"));
    script.push_back(Until(kEye + "/LabelCanvas/VacuoleLabel", R"("active":true)", 3));
    script.push_back(Until(kEye + "/LabelCanvas/LabelsOff", R"("active":true)", 1));

    int code = RunScript(script, 120);
    ASSERT_EQ(code, 0) << AppErrors();
    ASSERT_EQ(answers.size(), script.size()) << AppErrors();
    for (size_t i = 0; i < answers.size(); ++i)
        EXPECT_TRUE(answers[i]["ok"].AsBool()) << i << ": " << script[i] << " -> " << answers[i].ToJsonText();

    // Assembled exactly, then the drag turned the cell about its up axis: the nucleus swung round.
    // (The 3D stage shows the model 2.5 times its size.)
    EXPECT_NEAR(At(answers[before], 0), -0.35f * 2.5f, 1e-4f);
    EXPECT_NEAR(At(answers[before], 2), 0.05f * 2.5f, 1e-4f);
    EXPECT_LT(At(answers[after], 2), -0.05f);                          // swung round from the side
    EXPECT_NEAR(At(answers[after], 1), At(answers[before], 1), 1e-4f); // about the up axis
    // Only the tapped part's label is open.
    const JsonNode labels = answers[single]["objects"][0]["children"];
    for (size_t i = 0; i < labels.Size(); ++i) {
        const std::string name = labels[i]["name"].AsString();
        if (name == "NucleusLabel" || name == "VacuoleLabel" || name == "Chloroplast1Label") {
            EXPECT_EQ(labels[i]["active"].AsBool(), name == "NucleusLabel") << name;
        }
    }
}

// The skeleton's buttons step its moves (stand, wave, jump), replay starts the module afresh and a
// double tap on it steps again.
TEST_F(ModelToolkitE2E, TheSkeletonStepsItsMovesByButtonAndReplayStartsItAgain) {
    const std::string skeleton = "ContentParent/Skeleton";
    const std::string bones = skeleton + "/Skeleton";
    const std::string next = skeleton + "/StepCanvas/NextStep";
    std::vector<std::string> script =
        Steps({PastTheHelpVideoSteps(),
               SignInSteps(),
               OpenModuleSteps("Canvas/CataloguePanel/Rows/Content/Biology/Items/Skeleton"),
               {
                   Click("Canvas/CautionPanel/Card/OK"),
                   Until(next, R"("active":true)", 20),
                   R"({"cmd":"wait","seconds":1})",
                   R"({"cmd":"logs"})",
               }});
    const size_t standing = script.size();
    script.push_back(Dump(bones));
    script.push_back(Click(next)); // wave
    script.push_back(Click(next)); // jump
    script.push_back(Click(next)); // the last move: stays
    script.push_back(R"({"cmd":"wait","seconds":0.3})");
    const size_t jumping = script.size();
    script.push_back(Dump(bones));
    const size_t stepped = script.size();
    script.push_back(R"({"cmd":"logs"})");
    // Replay from the in-content menu: the module opens again, standing.
    script.push_back(Click("Canvas/GameMenu/MenuButton"));
    script.push_back(R"({"cmd":"wait","seconds":0.5})");
    script.push_back(Click("Canvas/GameMenu/Items/ReplayButton"));
    script.push_back(R"({"cmd":"wait","seconds":0.5})");
    script.push_back(Until(next, R"("active":true)", 20));
    script.push_back(R"({"cmd":"wait","seconds":3})");
    const size_t replayed = script.size();
    script.push_back(Dump(bones));
    const size_t reloaded = script.size();
    script.push_back(R"({"cmd":"logs"})");
    // A double tap on the ribcage steps forward too.
    script.push_back(Click(bones + "/Ribcage"));
    script.push_back(Click(bones + "/Ribcage"));
    const size_t tapped = script.size();
    script.push_back(R"({"cmd":"logs"})");

    int code = RunScript(script, 120);
    ASSERT_EQ(code, 0) << AppErrors();
    ASSERT_EQ(answers.size(), script.size()) << AppErrors();
    for (size_t i = 0; i < answers.size(); ++i)
        EXPECT_TRUE(answers[i]["ok"].AsBool()) << i << ": " << script[i] << " -> " << answers[i].ToJsonText();

    const float ground = At(answers[standing], 1);
    EXPECT_GT(At(answers[jumping], 1), ground + 0.3f); // in the air
    const std::string steps = answers[stepped]["lines"].ToJsonText();
    const size_t first = steps.find("Anim index 1");
    ASSERT_NE(first, std::string::npos) << steps;
    const size_t second = steps.find("Anim index 2", first);
    ASSERT_NE(second, std::string::npos) << steps;
    EXPECT_NE(steps.find("Anim index 2", second + 1), std::string::npos) << steps; // at the end: unchanged
    EXPECT_EQ(steps.find("Anim index 3"), std::string::npos) << steps;
    EXPECT_NEAR(At(answers[replayed], 1), ground, 1e-4f); // standing again after the replay
    // The scene started afresh: its content manager built the module's assessment a second time.
    int built = 0;
    for (size_t at : {standing - 1, stepped, reloaded}) {
        const std::string lines = answers[at]["lines"].ToJsonText();
        for (size_t i = lines.find("Assessment generated!"); i != std::string::npos;
             i = lines.find("Assessment generated!", i + 1))
            ++built;
    }
    EXPECT_EQ(built, 2);
    EXPECT_NE(answers[tapped]["lines"].ToJsonText().find("Anim index 1"), std::string::npos)
        << answers[tapped].ToJsonText();
}
