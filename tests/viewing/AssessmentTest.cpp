/*
 * Drives the assessment component through a whole quiz: building questions from the material,
 * choosing options, moving between questions, counting down, submitting and resetting. The fixture
 * hands the questions over directly; a test then runs a frame, calls AssignAssessment to show the
 * first question and start the countdown, and acts through button clicks or public methods.
 * Answers are kept per question id in userSelectionDict, while the four option buttons are shared
 * by the questions, so many tests check the stored ids and the colours together. Server answers
 * are given by hand, by the index of the request.
 */
#include <gtest/gtest.h>

#include "tests/viewing/ViewingFixture.h"
#include "viewing/Assessment.h"
#include "viewing/ContentManager.h"

namespace {

// Must differ from the white default set below, because Highlighted tells a chosen slot from the
// others by this colour alone.
const Color kChosen{0.184f, 0.435f, 0.929f, 1};

// The assessment panel built in code beside a content manager, with questions
// 101 (single choice: options 401-404), 102 (multiple choice: 405-408) and
// 103 (single choice: 409-412).
struct Quiz : ViewingFixture {
    Assessment* quiz = nullptr;
    ContentManager* manager = nullptr;
    SceneObject* panel = nullptr;
    SceneObject* status = nullptr;
    SceneObject* loader = nullptr;
    Button* ok = nullptr;

    // The duration is passed as text because the material carries it as text, which lets a test
    // give one that is no number.
    explicit Quiz(const std::string& totalDuration = "120") {
        // Filled before the components are added. The submission test expects two of these values
        // back: 42 as content_id in the body and tok in the X-API-KEY header.
        store.SetString("content_id", "42");
        store.SetString("content_module_name", "Human Heart");
        store.SetString("api_token", "tok");
        // Held until the constructor ends, so the references below are assigned and the questions
        // handed over before it is released.
        Scene::WakeSuspension hold(SceneNow());
        SceneObject* logic = Make("Logic", nullptr, false);
        manager = logic->AddComponent<ContentManager>();
        quiz = logic->AddComponent<Assessment>();
        panel = Make("AssessmentPanel");
        for (int slot = 0; slot < 4; ++slot)
            quiz->optionsList.emplace_back(MakeButton("Option" + std::to_string(slot), panel));
        quiz->question = MakeWith<Text>("Question", panel);
        quiz->moduleName = MakeWith<Text>("ModuleName", panel);
        quiz->m_totalTimeText = MakeWith<Text>("Time", panel);
        // The next and previous fields hold the scene object, which is shown and hidden, while
        // backBtn holds the button component itself.
        quiz->nextBtn = &MakeButton("Next", panel)->Object();
        quiz->prevBtn = &MakeButton("Prev", panel)->Object();
        quiz->backBtn = MakeButton("Back", panel);
        quiz->assessmentPanel = panel;
        status = Hidden("Status");
        // The component is given only the status panel, not the text or the button inside it.
        // Message() relies on the path Card/Message, so the names here matter.
        SceneObject* card = Make("Card", status);
        MakeWith<Text>("Message", card);
        ok = MakeButton("OkButton", card);
        quiz->quizSubmitStatusPanel = status;
        loader = Hidden("Loader");
        quiz->quizSubmitLoaderPanel = loader;
        quiz->m_timesUpTextGO = Hidden("TimesUp", panel);
        quiz->m_selectOptionBG = Hidden("SelectOption", panel);
        quiz->selectedBGColorCode = kChosen;
        quiz->defaultBGColorCode = Color::White();
        quiz->selectedTextColorCode = Color::White();
        quiz->defaultTextColorCode = Color::Black();

        AssessmentMaterialDetail detail;
        detail.status = true;
        detail.total_duration = totalDuration;
        // The counter is not reset between questions, so an option id follows from question and
        // slot: slot 2 of the second question is 401 + 4 + 2 = 407.
        int option = 401;
        for (const auto& [id, type] :
             std::vector<std::pair<std::string, std::string>>{{"101", "0"}, {"102", "1"}, {"103", "0"}}) {
            AssessmentMaterialData q{id, "Question " + id, "1", type, {}};
            for (int i = 0; i < 4; ++i, ++option)
                q.options.push_back({std::to_string(option), "Answer " + std::to_string(option)});
            detail.data.push_back(q);
        }
        // loginstatus is not set in this fixture, and the submission tests count on their first
        // submission being request 0.
        quiz->GetAssessmentContents(detail);
    }
    void Click(int slot) { quiz->optionsList[static_cast<std::size_t>(slot)]->onClick.Invoke(); }
    // Returns the option ids in the order they are stored. An empty result does not tell a
    // question without an entry from one whose entry is empty.
    std::vector<int> Chosen(int question) {
        for (const auto& [id, options] : quiz->userSelectionDict)
            if (id == question)
                return options;
        return {};
    }
    // Reads the colours of the buttons and not the stored answers, so a test can catch the two
    // drifting apart.
    std::vector<bool> Highlighted() {
        std::vector<bool> out;
        for (const auto& b : quiz->optionsList)
            out.push_back(b->GetComponent<Image>()->color == kChosen);
        return out;
    }
    std::string Message() { return status->Find("Card/Message")->GetComponent<Text>()->GetText(); }
};

} // namespace

TEST(AssessmentTest, BuildsTheQuestionsAndShowsTheFirst) {
    Quiz q;
    q.Frames(1);
    EXPECT_EQ(q.quiz->number_of_questions, 3);
    EXPECT_EQ(q.quiz->m_totalQuizTime, 120);
    EXPECT_TRUE(q.logs.Contains("Total duration 120"));
    EXPECT_TRUE(q.logs.Contains("Assessment generated!"));
    EXPECT_EQ(q.quiz->moduleName->GetText(), "Human Heart");
    // The button was made as "Option2"; the component renames it to its slot index.
    EXPECT_EQ(q.quiz->optionsList[2]->Object().Name(), "2");
    EXPECT_FALSE(q.quiz->prevBtn->ActiveSelf());
    // Building the questions does not put them on screen; this call fills the texts and starts the
    // countdown.
    q.quiz->AssignAssessment();
    EXPECT_EQ(q.quiz->question->GetText(), "Question 101");
    EXPECT_EQ(q.quiz->option_4_txt->GetText(), "Answer 404");
    EXPECT_TRUE(q.quiz->m_startTimer);
}

TEST(AssessmentTest, BadNumbersBuildNoQuestions) {
    // No digits, trailing text and a fraction: the whole text has to be an integer. One bad
    // duration drops the three questions although their own numbers are good.
    for (const std::string duration : {"", "90s", "1.5"}) {
        Quiz q(duration);
        EXPECT_TRUE(q.quiz->questionList.empty()) << duration;
        // With no questions there is nothing to time, so the countdown must stay off.
        q.quiz->AssignAssessment();
        EXPECT_FALSE(q.quiz->m_startTimer);
    }
    ViewingFixture f;
    auto* quiz = f.Make("Logic", nullptr, false)->AddComponent<Assessment>();
    // Here the duration is good and the option id "x" is the bad number; it too leaves the list
    // empty.
    quiz->GetAssessmentContents({{true, 200}, "60", {{"1", "Q", "1", "0", {{"x", "a"}}}}});
    EXPECT_TRUE(quiz->questionList.empty());
}

// Clicks on the slots of one question, and the choices and highlights they leave.
TEST(AssessmentTest, ChoosingOptions) {
    struct Case {
        int question;            // index of the shown question
        std::vector<int> clicks; // slots
        std::vector<int> chosen; // option ids stored
        std::vector<bool> lit;   // highlighted slots
    };
    // In the third row slots 0, 2, 0 of question 102 add 405, add 407 and take 405 off again,
    // leaving 407. In the fourth, the ids keep the order of the clicks (408, 406) while the
    // highlights go by slot.
    const std::vector<Case> cases = {
        {0, {0, 1}, {402}, {false, true, false, false}},     // single: B after A leaves B
        {0, {1, 1}, {402}, {false, true, false, false}},     // single: B again keeps B
        {1, {0, 2, 0}, {407}, {false, false, true, false}},  // multiple: A, C, A leaves C
        {1, {3, 1}, {408, 406}, {false, true, false, true}}, // in the order chosen
        {1, {1, 1}, {}, {false, false, false, false}},       // the last one removed: unanswered
    };
    for (const Case& c : cases) {
        Quiz q;
        q.Frames(1);
        q.quiz->AssignAssessment();
        // The first question needs an answer before NextQuestion will leave it.
        if (c.question == 1) {
            q.Click(0);
            q.quiz->NextQuestion();
        }
        for (int slot : c.clicks)
            q.Click(slot);
        const int id = 101 + c.question;
        EXPECT_EQ(q.Chosen(id), c.chosen) << "question " << id;
        EXPECT_EQ(q.Highlighted(), c.lit) << "question " << id;
    }
}

TEST(AssessmentTest, NavigationNeedsAnAnswerToMoveOnAndRestoresHighlights) {
    Quiz q;
    q.Frames(1);
    q.quiz->AssignAssessment();
    // Nothing is chosen yet, so the index stays at 0 and a hint appears instead.
    q.quiz->NextQuestion();
    EXPECT_EQ(q.quiz->current_quiz_index, 0);
    EXPECT_TRUE(q.logs.Contains("Please select and option!"));
    EXPECT_TRUE(q.quiz->m_selectOptionBG->ActiveSelf());
    // Slightly more than two seconds, so the hint's time has surely run out.
    q.Seconds(2.02);
    EXPECT_FALSE(q.quiz->m_selectOptionBG->ActiveSelf());

    q.Click(2);
    q.quiz->NextQuestion();
    EXPECT_EQ(q.quiz->current_quiz_index, 1);
    EXPECT_TRUE(q.quiz->prevBtn->ActiveSelf());
    // The buttons still carried the highlight of question 101, so moving on has to repaint them
    // for a question without answers.
    EXPECT_EQ(q.Highlighted(), (std::vector<bool>{false, false, false, false}));
    q.Click(1);
    q.Click(3);
    q.quiz->NextQuestion();
    EXPECT_EQ(q.quiz->current_quiz_index, 2);
    EXPECT_FALSE(q.quiz->nextBtn->ActiveSelf()); // the last question

    // Going back needs no answer: question 103 was left unanswered.
    q.quiz->PreviousQuestion();
    EXPECT_TRUE(q.quiz->nextBtn->ActiveSelf());
    EXPECT_EQ(q.Highlighted(), (std::vector<bool>{false, true, false, true}));
    // Slot 1 is option 406. Taking it off leaves 408, which shows that going back restored a
    // working choice and not just its colour.
    q.Click(1); // a multiple choice: taken off again
    EXPECT_EQ(q.Chosen(102), (std::vector<int>{408}));
    q.quiz->PreviousQuestion();
    EXPECT_FALSE(q.quiz->prevBtn->ActiveSelf());
    EXPECT_EQ(q.Highlighted(), (std::vector<bool>{false, false, true, false}));
}

TEST(AssessmentTest, WithOneQuestionNextHidesTheNextButtonWithoutMoving) {
    ViewingFixture f;
    // Made with new so that it can be released in the middle of the test, once the two fields are
    // set and before the questions are handed over.
    Scene::WakeSuspension* hold = new Scene::WakeSuspension(f.SceneNow());
    auto* quiz = f.Make("Logic", nullptr, false)->AddComponent<Assessment>();
    quiz->optionsList.emplace_back(f.MakeButton("A"));
    quiz->nextBtn = f.Make("Next");
    delete hold;
    // The panel, texts and other buttons are left unset, so the calls below also run without them.
    quiz->GetAssessmentContents({{true, 200}, "60", {{"5", "Only", "1", "0", {{"50", "a"}}}}});
    f.Frames(1);
    quiz->AssignAssessment();
    quiz->optionsList[0]->onClick.Invoke();
    quiz->NextQuestion();
    // Index 0 is both the first and the last question, so there is nowhere to move even with an
    // answer given.
    EXPECT_EQ(quiz->current_quiz_index, 0);
    EXPECT_FALSE(quiz->nextBtn->ActiveSelf());
}

TEST(AssessmentTest, TheCountdownShowsTheRemainingTimeWithTwoDigitsAndEnds) {
    Quiz q("7");
    q.Frames(1);
    q.quiz->AssignAssessment();
    // About 4.9 of the 7 seconds are left and show as 05: the fraction is not simply cut off, and
    // a single digit gets a leading zero.
    q.Seconds(2.1);
    EXPECT_EQ(q.quiz->m_totalTimeText->GetText(), "Total Time: 7 / Remaining Time: 05");
    q.Click(0);
    // 2.1 + 5.0 = 7.1 seconds, just past the end.
    q.Seconds(5.0);
    EXPECT_FALSE(q.quiz->m_startTimer);
    EXPECT_TRUE(q.logs.Contains("Time is up"));
    EXPECT_TRUE(q.quiz->m_timesUpTextGO->ActiveSelf());
    // When time runs out the next button can no longer be pressed.
    EXPECT_FALSE(q.quiz->nextBtn->GetComponent<Button>()->interactable);
    // The click replaces 401 with 402, as in a running quiz.
    q.Click(1); // choices can still change
    EXPECT_EQ(q.Chosen(101), (std::vector<int>{402}));
}

TEST(AssessmentTest, ALongRemainingTimeShowsAllItsDigits) {
    Quiz q("120");
    q.Frames(1);
    q.quiz->AssignAssessment();
    // One frame has already been taken off the 120 seconds, yet the text still says 120. Two
    // digits are a minimum width and not a limit.
    q.Frames(1);
    EXPECT_EQ(q.quiz->m_totalTimeText->GetText(), "Total Time: 120 / Remaining Time: 120");
}

TEST(AssessmentTest, ANoTimeQuizIsUpAtTheFirstFrame) {
    // Zero is a valid duration, unlike the empty text: the quiz starts and is over at the next
    // frame.
    Quiz q("0");
    q.Frames(1);
    q.quiz->AssignAssessment();
    q.Frames(1);
    EXPECT_FALSE(q.quiz->m_startTimer);
    EXPECT_TRUE(q.quiz->m_timesUpTextGO->ActiveSelf());
}

TEST(AssessmentTest, TheSubmissionIsOneJsonRequestWithTheAnswersInOrder) {
    Quiz q;
    q.Frames(1);
    q.quiz->AssignAssessment();
    // Questions 101 and 102 get answers and 103 is never reached, so the body has no entry for it.
    q.Click(1);
    q.quiz->NextQuestion();
    q.Click(0);
    q.Click(2);
    q.quiz->SubmitAssessment();
    // The loader shows as soon as the request is sent, before an answer arrives.
    EXPECT_TRUE(q.loader->ActiveSelf());
    ASSERT_EQ(q.transport.Requests().size(), 1u);
    const auto& request = q.transport.Requests()[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.url, std::string(ViewingFixture::kBase) + "api/submit_content_material");
    EXPECT_EQ(request.headers,
              (WebRequest::Headers{{"Content-Type", "application/json"}, {"X-API-KEY", "tok"}}));
    // Compared as exact text, so the order of the keys and the lack of spaces count. The ids came
    // in as text and go out as numbers.
    EXPECT_EQ(request.body,
              R"({"content_id":42,"collection":[{"Key":101,"Value":[402]},{"Key":102,"Value":[405,407]}]})");
    EXPECT_TRUE(q.logs.Contains("body json " + request.body));
    // Without answers the collection is still there, as an empty array.
    EXPECT_EQ(Assessment::SubmissionBody(7, {}), R"({"content_id":7,"collection":[]})");
}

TEST(AssessmentTest, TheResultPanelShowsTheMessageAndOkDoesTheLatestOutcome) {
    Quiz q;
    q.Frames(1);
    q.quiz->AssignAssessment();
    q.Click(0);

    q.quiz->SubmitAssessment();
    // A refusal shows the server's message and leaves the countdown running, so the user can go
    // on.
    q.Respond(0, 200, R"({"status":false,"message":"Try again"})");
    EXPECT_EQ(q.Message(), "Try again");
    EXPECT_TRUE(q.status->ActiveSelf());
    EXPECT_TRUE(q.logs.Contains("Assessment not submitted!"));
    EXPECT_TRUE(q.quiz->m_startTimer);
    EXPECT_TRUE(q.loader->ActiveSelf());
    // The loader outlasts the answer and goes only after about two seconds.
    q.Seconds(2.02);
    EXPECT_FALSE(q.loader->ActiveSelf());
    // After a refusal OK closes just the message; the panel and the answers stay for another try.
    q.ok->onClick.Invoke();
    EXPECT_FALSE(q.status->ActiveSelf());
    EXPECT_TRUE(q.panel->ActiveSelf());
    EXPECT_EQ(q.Chosen(101), (std::vector<int>{401}));

    // The same quiz submits again, so the OK button now has to act on the second outcome and not
    // on the refusal before it.
    q.quiz->SubmitAssessment();
    q.Respond(1, 200, R"({"score":1})"); // no "status": accepted; no "message"
    EXPECT_EQ(q.Message(), "message_1");
    EXPECT_TRUE(q.logs.Contains("Assessment submitted successfully!"));
    EXPECT_FALSE(q.quiz->m_startTimer);
    // After an accepted submission OK also closes the panel and clears the answers.
    q.ok->onClick.Invoke();
    EXPECT_FALSE(q.panel->ActiveSelf());
    EXPECT_TRUE(q.quiz->userSelectionDict.empty());
    EXPECT_TRUE(q.logs.Contains("Reset quiz..."));
}

TEST(AssessmentTest, AFailedSubmissionKeepsTheAnswersAndTellsTheUser) {
    Quiz q;
    q.Frames(1);
    q.quiz->AssignAssessment();
    q.Click(0);
    struct Case {
        bool network;
        long code;
        std::string body, log;
    };
    std::size_t index = 0;
    // No connection, an error code, and a good code with a body that is not JSON. The rows share
    // one quiz, so each later row also shows that a failure leaves submitting possible.
    for (const Case& c : std::vector<Case>{{true, 0, "", "Internet connection error!"},
                                           {false, 502, "", "Server error"},
                                           {false, 200, "<html>", "Server error"}}) {
        q.quiz->SubmitAssessment();
        if (c.network)
            ASSERT_TRUE(q.transport.FailWithNetworkError(index, "down"));
        else
            ASSERT_TRUE(q.transport.Respond(index, c.code, c.body));
        q.Frames(1);
        ++index;
        EXPECT_TRUE(q.logs.Contains(c.log));
        EXPECT_TRUE(q.status->ActiveSelf());
        q.ok->onClick.Invoke();
        EXPECT_TRUE(q.panel->ActiveSelf());
        // The three waits add up to about six seconds, far less than the 120 of the quiz, so only
        // a failure could have stopped the countdown.
        EXPECT_TRUE(q.quiz->m_startTimer);
        EXPECT_EQ(q.Chosen(101), (std::vector<int>{401}));
        q.Seconds(2.02);
        EXPECT_FALSE(q.loader->ActiveSelf());
    }
    EXPECT_FALSE(q.logs.Contains("Assessment submitted successfully!"));
}

TEST(AssessmentTest, BackResetsEverythingAndReopeningStartsFresh) {
    Quiz q;
    q.Frames(1);
    q.quiz->AssignAssessment();
    q.Click(0);
    // Moving on and waiting give the index, the previous button and the timer something to reset.
    q.quiz->NextQuestion();
    q.Seconds(3);
    q.quiz->backBtn->onClick.Invoke();
    EXPECT_FALSE(q.panel->ActiveSelf());
    EXPECT_EQ(q.quiz->current_quiz_index, 0);
    EXPECT_TRUE(q.quiz->userSelectionDict.empty());
    EXPECT_FALSE(q.quiz->prevBtn->ActiveSelf());
    EXPECT_TRUE(q.quiz->nextBtn->ActiveSelf());
    EXPECT_EQ(q.quiz->m_timer, 0);
    // Back hid the panel, so the test shows it again before starting over.
    q.panel->SetActive(true);
    q.quiz->AssignAssessment();
    EXPECT_EQ(q.quiz->question->GetText(), "Question 101");
    // Slot 0 of this question was chosen before Back, so a leftover answer would light it here.
    EXPECT_EQ(q.Highlighted(), (std::vector<bool>{false, false, false, false}));
}
