#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "platform/json/JsonNode.h"
#include "viewing/CommonData.h"
#include "viewing/Question.h"

class Button;
class SceneObject;
class Text;
class WebRequest;

// The open module's timed quiz: one question at a time with previous and next, the
// choices per question, a countdown for the whole quiz, and one JSON submission whose
// answer the result panel shows.
class Assessment : public Behaviour {
  public:
    // Question id -> list, kept in the order the entries were first added: the
    // submission lists the answers in that order.
    using SelectionMap = std::vector<std::pair<int, std::vector<int>>>;

    std::vector<Ref<Button>> optionsList; // the four option buttons, in slot order
    Ref<Text> question;
    Ref<Text> moduleName;
    Ref<Text> m_totalTimeText;
    Ref<SceneObject> nextBtn;
    Ref<SceneObject> prevBtn;
    Ref<Button> backBtn;
    Ref<SceneObject> assessmentPanel;
    // Its first child holds the "Message" text and the "OkButton".
    Ref<SceneObject> quizSubmitStatusPanel;
    Ref<SceneObject> quizSubmitLoaderPanel;
    Ref<SceneObject> m_timesUpTextGO;
    Ref<SceneObject> m_selectOptionBG;
    Color defaultBGColorCode = Color::White();
    Color selectedBGColorCode = Color::White();
    Color defaultTextColorCode = Color::Black();
    Color selectedTextColorCode = Color::Black();

    Ref<Text> option_1_txt;
    Ref<Text> option_2_txt;
    Ref<Text> option_3_txt;
    Ref<Text> option_4_txt;

    std::vector<Question> questionList;
    int number_of_questions = 0;
    int current_quiz_index = 0;
    SelectionMap userSelectionDict;         // chosen option ids, in the order chosen
    SelectionMap previousSelectionInfoDict; // the same choices as slots 0 to 3
    std::vector<int> userSelectionOptList;
    std::vector<int> userSelectionOptIndexList;
    int m_index = 0;
    int m_totalQuizTime = 0; // seconds
    float m_timer = 0;       // seconds elapsed
    int m_currentTime = 0;   // whole seconds elapsed
    bool m_startTimer = false;
    std::shared_ptr<WebRequest> request;
    JsonNode jsonObj;

    static void Describe(TypeBuilder<Assessment>& b);

    void Awake() override;
    void Start() override;
    void Update() override;

    void GetAssessmentContents(const AssessmentMaterialDetail& detail);
    void AssignAssessment();
    void NextQuestion();
    void PreviousQuestion();
    void SetSelectOptionProperties(Button* button);
    void SubmitAssessment();
    void Back();
    void ResetMyQuiz();
    void ResetQuizProgress(bool status);
    void ResetOptionDefaultSelection();
    // Shows the panel for 2 seconds, then hides it.
    void DisablePanel(SceneObject* panel);

    // The submission body for the content id and the answers, without spaces.
    static std::string SubmissionBody(int contentId, const SelectionMap& answers);

  private:
    void SelectOption();
    void Paint(std::size_t slot, bool selected);
    Task ShowForTwoSeconds(Ref<SceneObject> panel);
    Task Submit(std::string body);
    void ShowResult(const std::string& message, bool ends);

    Question _ques;
    Option _option;
};
