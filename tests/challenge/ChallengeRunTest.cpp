/*
 * Plays whole challenge runs and checks the order of questions, the offer of Next, the countdown,
 * the submission and the scoring. Time is moved on by running frames, so waits of minutes need no
 * real waiting. Scores reach the score manager through reporter components, which tests set off by
 * revealing their object or by handing them a contact. Each test builds its own fixture, and those
 * that try several cases build one for each.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "challenge/CheckCorrectDragScore.h"
#include "challenge/CheckCorrectTriggerScore.h"
#include "challenge/CheckIncorrectDragScore.h"
#include "platform/engine/physics/SphereCollider.h"
#include "tests/challenge/ChallengeFixture.h"

namespace {

// Counts requests as sent, answered or not, and only those whose address matches exactly.
int Submissions(const ChallengeFixture& f) {
    return static_cast<int>(
        std::count_if(f.transport.Requests().begin(), f.transport.Requests().end(),
                      [](const auto& r) { return r.url == ChallengeFixture::kSubmitUrl; }));
}

// The order in which a run shows its questions, Next pressed after each.
std::vector<std::string> Presented(ChallengeFixture& f) {
    std::vector<std::string> order;
    // Lets the managers wake and start before the run begins.
    f.Frames(1);
    f.run->StartChallenge();
    // Next is pressed once for each question, the last included, so the run has been submitted by
    // the time this returns.
    for (std::size_t i = 0; i < f.questions.size(); ++i) {
        const std::vector<std::string> shown = f.Shown();
        EXPECT_EQ(shown.size(), 1u); // one at a time: the previous one is hidden
        // The check above does not stop the test, so this keeps an empty list from being indexed
        // after a failure.
        if (shown.size() == 1)
            order.push_back(shown[0]);
        f.run->NextChallenge();
    }
    return order;
}

} // namespace

TEST(ChallengeRunTest, QuestionsComeInAuthoredOrderOrInEveryShuffledOrderEachOnce) {
    {
        ChallengeFixture f(3);
        EXPECT_EQ(Presented(f), (std::vector<std::string>{"Question1", "Question2", "Question3"}));
        // Next after the last question submitted the run and hid the last question.
        EXPECT_EQ(Submissions(f), 1);
        EXPECT_TRUE(f.Shown().empty());
        EXPECT_FALSE(f.intro->ActiveSelf());
    }
    // Three questions have 3 x 2 x 1 = 6 orders. Fresh runs are made until all six have turned up,
    // 300 at most; with an even shuffle the chance of missing one in that many is negligible.
    std::set<std::vector<std::string>> orders;
    for (int attempt = 0; attempt < 300 && orders.size() < 6; ++attempt) {
        ChallengeFixture f(3, true);
        std::vector<std::string> order = Presented(f);
        std::vector<std::string> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        // Sorting removes the order, so equality proves that each question came exactly once,
        // whatever the shuffle did.
        ASSERT_EQ(sorted, (std::vector<std::string>{"Question1", "Question2", "Question3"}));
        EXPECT_EQ(f.run->ChallengesLength(), 3);
        orders.insert(order);
    }
    EXPECT_EQ(orders.size(), 6u);
}

// Probes just before and just after the mark, at 14.9 and 15.1 seconds, so the length of a frame
// cannot tip the result.
TEST(ChallengeRunTest, NextIsOfferedFifteenSecondsAfterEachQuestionUnlessContentShowsItEarlier) {
    ChallengeFixture f(3);
    f.Frames(1);
    f.run->StartChallenge();
    EXPECT_TRUE(f.timerPanel->ActiveSelf());
    f.Seconds(14.9);
    EXPECT_FALSE(f.next->ActiveSelf());
    f.Seconds(0.2);
    EXPECT_TRUE(f.next->ActiveSelf());
    EXPECT_FALSE(f.run->QuizSkipNotify());

    f.run->NextChallenge(); // question 2: hidden again, counted from 0 again
    EXPECT_FALSE(f.next->ActiveSelf());
    f.Seconds(3);
    f.next->SetActive(true); // the content answered and offers Next early
    // Eight seconds into question 2, well short of fifteen: the run must not hide a Next that the
    // content has already offered.
    f.Seconds(5);
    EXPECT_TRUE(f.next->ActiveSelf());
    f.run->NextChallenge(); // question 3
    // The count has to start afresh although question 2 was left early. Had its eight seconds been
    // carried over, Next would appear seven seconds into question 3.
    f.Seconds(14.9);
    EXPECT_FALSE(f.next->ActiveSelf());
    f.Seconds(0.2);
    EXPECT_TRUE(f.next->ActiveSelf());
}

// Lets the time run out with no question answered, then checks that the end of the countdown
// finishes the run just as the last Next would, and only once.
TEST(ChallengeRunTest, TheTimerCountsDownFrom220ToZeroThenSubmitsOnceAndHides) {
    ChallengeFixture f(2);
    f.Frames(1);
    f.run->StartChallenge();
    std::vector<int> shown;
    while (f.timerPanel->ActiveSelf() && shown.size() < 20000) {
        f.Frames(1);
        const int value = std::stoi(f.timerText->GetText());
        // The text stays the same for many frames, so only changes are kept, one entry for each
        // number displayed.
        if (shown.empty() || shown.back() != value)
            shown.push_back(value);
    }
    // Counting both ends, 220 down to 0 makes 221 values: the first entry is 220 and entry 220 is
    // 0, with no number skipped.
    ASSERT_EQ(shown.size(), 221u);
    for (std::size_t i = 0; i < shown.size(); ++i)
        EXPECT_EQ(shown[i], 220 - static_cast<int>(i));
    EXPECT_EQ(Submissions(f), 1);
    EXPECT_EQ(f.time->TimeInSecond(), 220);
    // The run's display ended: the question and Next hidden, both clocks stopped.
    EXPECT_TRUE(f.Shown().empty());
    EXPECT_FALSE(f.next->ActiveSelf());
    EXPECT_FALSE(f.run->QuizStartNofify());
    // Longer than the fifteen-second wait, so a count for Next that was still running would show
    // itself here.
    f.Seconds(20);
    EXPECT_FALSE(f.next->ActiveSelf());
    f.run->NextChallenge(); // a late Next sends nothing more
    EXPECT_EQ(Submissions(f), 1);
}

// Wrong answers are not counted as they come in but are what remains of the total. In the first
// row questions 1, 2 and 4 are solved; question 5 was reported wrong and question 3 never
// reported, so 5 - 3 = 2 are wrong.
TEST(ChallengeRunTest, TheScoreCountsSolvedQuestionsAndEverythingElseIsWrong) {
    struct Case {
        std::string name;
        int questions;
        std::vector<std::pair<int, bool>> reports; // question number, solved
        int score, wrong;
    };
    for (const Case& c : std::vector<Case>{
             {"three of five solved", 5, {{1, true}, {2, true}, {4, true}, {5, false}}, 3, 2},
             {"no reports at all", 5, {}, 0, 5},
             {"solved then not solved counts as wrong", 2, {{1, true}, {1, false}, {2, true}}, 1, 1},
             {"a later report overwrites an earlier one", 2, {{2, false}, {2, true}}, 1, 1},
         }) {
        SCOPED_TRACE(c.name);
        ChallengeFixture f(c.questions);
        f.Frames(1);
        // Each question has its entry after the first frame, before any report, which is why
        // unanswered ones can count as wrong.
        EXPECT_EQ(f.score->_selectedOptions.size(), static_cast<std::size_t>(c.questions));
        for (const auto& [number, solved] : c.reports) {
            // A reporter reveals as content shows it: each reveal records its question.
            SceneObject* reveal = f.engine.ActiveScene().CreateObject("Reveal", nullptr);
            // Hidden while it is set up, because becoming active is what makes the reporter
            // record; its question must be known by then.
            reveal->SetActive(false);
            if (solved)
                reveal->AddComponent<CheckCorrectDragScore>()->_dragObject = f.questions[number - 1];
            else
                reveal->AddComponent<CheckIncorrectDragScore>()->_dragObject = f.questions[number - 1];
            reveal->SetActive(true);
        }
        EXPECT_EQ(f.score->CalculateFinalScore(), c.score);
        EXPECT_EQ(f.score->GetWrongAttempts(), c.wrong);
        EXPECT_TRUE(f.logs.Contains("Final score " + std::to_string(c.score)));
        EXPECT_TRUE(f.logs.Contains("Wrong attemps " + std::to_string(c.wrong)));
    }
}

// Follows one question through a reveal, a correction and a second reveal, to show that recording
// happens on each activation and not just on the first.
TEST(ChallengeRunTest, ADragReporterRecordsEachTimeItIsShown) {
    ChallengeFixture f(1);
    SceneObject* reveal = f.engine.ActiveScene().CreateObject("Right", nullptr);
    reveal->SetActive(false);
    reveal->AddComponent<CheckCorrectDragScore>()->_dragObject = f.questions[0];
    f.Frames(1);
    EXPECT_EQ(f.score->GetFinalScore(), 0);
    reveal->SetActive(true);
    EXPECT_EQ(f.score->GetFinalScore(), 1);
    // Takes the point back, so that the 1 expected below can only come from the second reveal.
    // Without this the score would be 1 either way.
    f.score->CheckForIncorrectOption(f.questions[0]);
    reveal->SetActive(false);
    reveal->SetActive(true);
    EXPECT_EQ(f.score->GetFinalScore(), 1);
}

// Sends two contacts of opposite kinds in both orders; the score must follow the first, and the
// second must change neither the score nor the log.
TEST(ChallengeRunTest, ATriggerReporterJudgesTheFirstContactByTagAndIgnoresTheRest) {
    for (const bool rightFirst : {true, false}) {
        SCOPED_TRACE(rightFirst ? "right first" : "wrong first");
        ChallengeFixture f(1);
        Scene& scene = f.engine.ActiveScene();
        SceneObject* answer = scene.CreateObject("Answer", nullptr);
        // Only the tag is compared: the object that touches the zone below is a different one that
        // carries the same tag.
        answer->SetTag("Matchcategory_1");
        // The question itself is the zone: its own object is recorded.
        auto* reporter = f.questions[0]->AddComponent<CheckCorrectTriggerScore>();
        reporter->_correctOption = answer;
        SceneObject* right = scene.CreateObject("Right", nullptr);
        right->SetTag("Matchcategory_1");
        SceneObject* wrong = scene.CreateObject("Wrong", nullptr);
        wrong->SetTag("Matchcategory_2");
        auto* rightCollider = right->AddComponent<SphereCollider>();
        auto* wrongCollider = wrong->AddComponent<SphereCollider>();
        f.Frames(1);
        // Called directly instead of through the physics, so the order of the two contacts is
        // certain.
        reporter->OnTriggerEnter(rightFirst ? *rightCollider : *wrongCollider);
        reporter->OnTriggerEnter(rightFirst ? *wrongCollider : *rightCollider);
        EXPECT_EQ(f.score->CalculateFinalScore(), rightFirst ? 1 : 0);
        // True in both orders: it marks that a contact has been judged, not that the answer was
        // right.
        EXPECT_TRUE(reporter->_checkWinner);
        EXPECT_EQ(f.logs.Contains("Bug win call"), rightFirst);
        EXPECT_EQ(f.logs.Contains("Bug loose call"), !rightFirst);
    }
}
