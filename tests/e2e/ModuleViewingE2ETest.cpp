#include <gtest/gtest.h>

#include "platform/json/JsonNode.h"
#include "tests/e2e/DemoServerFixture.h"
#include "tests/e2e/E2EProcess.h"

namespace {

const std::string kMaterials = "Canvas/Materials/";
const std::string kQuiz = kMaterials + "AssessmentPanel/Card/";
const std::string kSteps = "ContentParent/PlantCell/StepBar/Bar/";

class ModuleViewingE2E : public DemoServerFixture {
  protected:
    ModuleViewingE2E() : DemoServerFixture("viewing") {}
};

} // namespace

// After the help clip, a signed-in pupil opens the Plant Cell module, answers its six
// questions through the option buttons, submits them and sees the score the server gave;
// then reads its note and plays its video to the end.
TEST_F(ModuleViewingE2E, APupilTakesTheQuizSeesTheServersScoreReadsANoteAndPlaysAVideo) {
    std::vector<std::string> script = Steps(
        {{Until("Canvas/_helpVideoPanel", R"("active":true)", 1),
          // The help clip plays to its last frame, where its play/pause control goes.
          Until("Canvas/_helpVideoPanel/Card/Picture/Controls/PlayPause/Icon", R"("active":false)", 30),
          R"({"cmd":"call","path":"MenuManager","behaviour":"PanelSwitcher","operation":"Hide","arg":{"path":"Canvas/_helpVideoPanel"}})",
          Until("Canvas/initialLoadingPanel", R"("active":false)", 30)},
         SignInSteps(),
         OpenModuleSteps("Canvas/CataloguePanel/Rows/Content/Biology/Items/Plant Cell"),
         {
             Click("Canvas/CautionPanel/Card/OK"),
             Until("ContentParent/PlantCell", R"("active":true)", 20),
             // The module's narrated steps: the first caption types out; Next moves to the second.
             Until(kSteps + "Captions/Caption1", R"("active":true)", 2),
             Click(kSteps + "Next"),
             Until(kSteps + "Captions/Caption2", R"("active":true)", 1),
             Until(kSteps + "Title", R"("text":"Step 2 of 3")", 1),
             // Near the top of the step's first pulse of the chloroplasts.
             R"({"cmd":"wait","seconds":0.8})",
         }});
    const std::size_t stepAt = script.size();
    script.push_back(Dump("ContentParent/PlantCell/PlantCell"));
    script.push_back(Dump(kSteps + "Captions"));
    script.push_back(Dump("ContentParent/PlantCell/VoiceOver/Narration"));
    // Once the cell has assembled, its closing timeline shows the module's last caption.
    script.push_back(Until(kSteps + "Title", R"("text":"Tap a part to learn its name")", 10));
    script.push_back(Until("Canvas/ContentManagerButtons/m_assessmentBtn", R"("interactable":true)", 10));
    script.push_back(Click("Canvas/ContentManagerButtons/m_assessmentBtn"));
    script.push_back(Until(kMaterials + "AssessmentPanel", R"("active":true)", 2));
    const std::size_t firstQuestionAt = script.size();
    script.push_back(Dump(kQuiz + "Question"));
    // Slots per question: the second and fifth are multiple choice, given two answers each;
    // all are right except the first question's.
    const std::vector<std::vector<std::string>> picks = {{"0"}, {"0", "2"}, {"0"}, {"0"}, {"0", "1"}, {"0"}};
    for (std::size_t i = 0; i < picks.size(); ++i) {
        for (const std::string& slot : picks[i])
            script.push_back(Click(kQuiz + "Options/" + slot));
        if (i + 1 < picks.size())
            script.push_back(Click(kQuiz + "nextBtn"));
    }
    const std::size_t lastNextAt = script.size();
    script.push_back(Dump(kQuiz + "nextBtn"));
    script.push_back(Click(kQuiz + "Submit"));
    script.push_back(Until(kMaterials + "QuizSubmitStatus", R"("active":true)", 10));
    const std::size_t resultAt = script.size();
    script.push_back(Dump(kMaterials + "QuizSubmitStatus/Card/Message"));
    script.push_back(Until(kMaterials + "QuizSubmitLoader", R"("active":false)", 3));
    script.push_back(Click(kMaterials + "QuizSubmitStatus/Card/OkButton"));
    script.push_back(Until(kMaterials + "AssessmentPanel", R"("active":false)", 1));
    script.push_back(Click("Canvas/ContentManagerButtons/m_notesBtn"));
    script.push_back(Until(kMaterials + "NotesPanel", R"("active":true)", 2));
    const std::size_t listAt = script.size();
    script.push_back(Dump(kMaterials + "NotesPanel/Card/List"));
    script.push_back(Click(kMaterials + "NotesPanel/Card/List/NoteEntry/Open"));
    script.push_back(Until(kMaterials + "NotesScreen", R"("active":true)", 2));
    const std::size_t noteAt = script.size();
    script.push_back(Dump(kMaterials + "NotesScreen/Card/Text"));
    script.push_back(Dump(kMaterials + "NotesScreen/Card/Title"));
    script.push_back(Click(kMaterials + "NotesScreen/Card/Close"));
    script.push_back(Click(kMaterials + "NotesPanel/Card/Close"));
    // The module's clip, streamed from the server, plays to its end.
    script.push_back(Click("Canvas/ContentManagerButtons/m_videoBtn"));
    script.push_back(Until(kMaterials + "VideoPanel/Card/List/VideoEntry", R"("active":true)", 2));
    script.push_back(Click(kMaterials + "VideoPanel/Card/List/VideoEntry/Open"));
    script.push_back(Until(kMaterials + "VideoScreen", R"("active":true)", 2));
    script.push_back(Until(kMaterials + "VideoScreen/Card/Total", R"("text":"/ 00:04")", 20));
    script.push_back(Until(kMaterials + "VideoScreen/Card/Replay", R"("active":true)", 30));
    const std::size_t endAt = script.size();
    script.push_back(Dump(kMaterials + "VideoScreen/Card"));
    // The module's own music and narration: the in-content menu's buttons are live and switch them.
    const std::string kMenu = "Canvas/GameMenu/";
    script.push_back(Until(kMenu + "Items/MusicButton", R"("interactable":true)", 1));
    script.push_back(Until(kMenu + "Items/VoiceOverButton", R"("interactable":true)", 1));
    const std::size_t musicOnAt = script.size();
    script.push_back(Dump("ContentParent/PlantCell/Music"));
    script.push_back(Click(kMenu + "MenuButton"));
    script.push_back(R"({"cmd":"wait","seconds":1})");
    script.push_back(Click(kMenu + "Items/MusicButton"));
    script.push_back(Click(kMenu + "Items/VoiceOverButton"));
    const std::size_t switchedOffAt = script.size();
    script.push_back(Dump("ContentParent/PlantCell"));
    script.push_back(Dump(kMenu + "Items"));
    script.push_back(Click(kMenu + "Items/MusicButton"));
    const std::size_t musicAgainAt = script.size();
    script.push_back(Dump("ContentParent/PlantCell/Music"));
    const std::size_t logsAt = script.size();
    script.push_back(R"({"cmd":"logs"})");

    ASSERT_EQ(RunScript(script, 180), 0) << AppErrors();
    ASSERT_EQ(answers.size(), script.size()) << AppErrors();
    for (std::size_t i = 0; i < answers.size(); ++i)
        EXPECT_TRUE(answers[i]["ok"].AsBool()) << i << ": " << script[i] << " -> " << answers[i].ToJsonText();

    EXPECT_TRUE(answers[musicOnAt]["objects"][0]["playing"].AsBool()) << answers[musicOnAt].ToJsonText();
    JsonNode module = answers[switchedOffAt]["objects"][0];
    EXPECT_FALSE(FindIn(module, "Music")["playing"].AsBool());
    JsonNode items = answers[switchedOffAt + 1]["objects"][0];
    EXPECT_EQ(FindIn(FindIn(items, "MusicButton"), "Icon")["sprite"].AsString(), "MusicOff");
    EXPECT_EQ(FindIn(FindIn(items, "VoiceOverButton"), "Icon")["sprite"].AsString(), "VoiceOverOff");
    EXPECT_TRUE(answers[musicAgainAt]["objects"][0]["playing"].AsBool());

    // Step 2 swells the chloroplasts (the nucleus, of the same size at rest, stays), shows its
    // own caption only and speaks it.
    const JsonNode cell = answers[stepAt]["objects"][0];
    const double chloroplast = FindIn(cell, "Chloroplast1")["scale"][0].AsDouble();
    const double nucleus = FindIn(cell, "Nucleus")["scale"][0].AsDouble();
    EXPECT_GT(chloroplast, 1.2 * nucleus) << cell.ToJsonText();
    const JsonNode captions = answers[stepAt + 1]["objects"][0];
    EXPECT_FALSE(FindIn(captions, "Caption1")["active"].AsBool());
    EXPECT_TRUE(FindIn(captions, "Caption2")["active"].AsBool());
    EXPECT_FALSE(FindIn(captions, "Caption3")["active"].AsBool());
    EXPECT_TRUE(answers[stepAt + 2]["objects"][0]["playing"].AsBool()) << "the step's narration";

    EXPECT_EQ(answers[firstQuestionAt]["objects"][0]["text"].AsString(),
              "Which part of the plant cell makes food from sunlight?");
    EXPECT_FALSE(answers[lastNextAt]["objects"][0]["active"].AsBool()) << "the last question hides Next";
    EXPECT_EQ(answers[resultAt]["objects"][0]["text"].AsString(), "You scored 7 out of 8 marks.");
    JsonNode entries = answers[listAt]["objects"][0]["children"];
    ASSERT_EQ(entries.Size(), 1u);
    EXPECT_TRUE(entries[0]["active"].AsBool());
    JsonNode note = answers[noteAt]["objects"][0];
    EXPECT_TRUE(note["active"].AsBool());
    EXPECT_EQ(note["text"].AsString().rfind("A plant cell has a rigid cell wall", 0), 0u)
        << note.ToJsonText();
    // The header names the note that was opened, as its list entry does.
    const std::string listedTitle = FindIn(entries[0], "Title")["text"].AsString();
    EXPECT_FALSE(listedTitle.empty()) << entries[0].ToJsonText();
    EXPECT_EQ(answers[noteAt + 1]["objects"][0]["text"].AsString(), listedTitle);

    JsonNode screen = answers[endAt]["objects"][0];
    EXPECT_FALSE(FindIn(screen, "PlayPause")["active"].AsBool()) << "play/pause goes at the end";
    EXPECT_EQ(FindIn(screen, "Now")["text"].AsString(), "00:03"); // the last frame starts at 3.96 s
    EXPECT_TRUE(HasLine(answers[logsAt], "Video has finished"));
}
