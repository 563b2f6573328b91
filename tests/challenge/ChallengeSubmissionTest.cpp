/*
 * Checks how a finished challenge run is posted to the server and how the reply, a failed send or
 * a refusal reaches the result panel. Finished plays the run and submits it inside its
 * constructor, so a test that uses it begins with request 0 recorded and still unanswered. The
 * test then answers or fails that request by its index, runs a frame and reads the texts and
 * buttons. Data builds the successful reply around the two fields that vary between cases.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GenericConstant.h"
#include "tests/challenge/ChallengeFixture.h"

namespace {

// A run of `n` questions whose first `solved` were solved, submitted after `seconds`.
struct Finished : ChallengeFixture {
    // The clock advances only after the run has started and the answers are in, so `seconds` falls
    // within the run's duration. The questions after the first `solved` are never answered and
    // count as wrong: 8 questions with 5 solved give 3 wrong.
    Finished(int n, int solved, double seconds) : ChallengeFixture(n) {
        Frames(1);
        run->StartChallenge();
        for (int i = 0; i < solved; ++i)
            score->CheckForCorrectOption(questions[static_cast<std::size_t>(i)]);
        Seconds(seconds);
        api->SubmitChallengeScore();
    }
    // back() on an empty list is undefined, so the number of requests has to be asserted before
    // this is called.
    const RecordingHttpTransport::Recorded& Last() const { return transport.Requests().back(); }
};

// Both arguments are pasted in as raw JSON, so the caller picks the type: 64 arrives as a number,
// "64" with its quotes as a string. The \/ in the score is JSON's escaped slash and reads back as
// a plain 5/8.
std::string Data(const std::string& percentile, const std::string& remaining) {
    return R"({"status":true,"data":{"headerMessage":"Well done!","score":"5\/8","time":"02:05","percentile":)" +
           percentile + R"(,"footerMessage":"You have 2 attempts left.","remaining_attempts":)" + remaining +
           "}}";
}

} // namespace

TEST(ChallengeSubmissionTest, SendsTheCountsAndWholeSecondsOnceToTheChallengeServer) {
    Finished f(8, 5, 125.5);
    ASSERT_EQ(f.transport.Requests().size(), 1u);
    const auto& request = f.Last();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.url, ChallengeFixture::kSubmitUrl);
    // The fraction of the 125.5 seconds is dropped, not rounded up, which gives 125.
    EXPECT_EQ(request.body,
              "challenge_id=42&total_question=8&right_answer=5&wrong_answer=3&X-API-KEY=tok&duration=125");
    EXPECT_EQ(RecordingHttpTransport::Header(request, "Content-Type"), "application/x-www-form-urlencoded");
    // The key travels as a form field in the body and must not be repeated as a header.
    EXPECT_FALSE(RecordingHttpTransport::Header(request, "X-API-KEY"));
    // The display ended and says that the result is on its way.
    EXPECT_TRUE(f.Shown().empty());
    EXPECT_FALSE(f.timerPanel->ActiveSelf());
    EXPECT_FALSE(f.run->QuizStartNofify());
    EXPECT_TRUE(f.sending->ActiveSelf());
    // The last Next and the end of time both submit; only the first call counts.
    f.api->SubmitChallengeScore();
    f.run->NextChallenge();
    EXPECT_EQ(f.transport.Requests().size(), 1u);
}

TEST(ChallengeSubmissionTest, TheResultPanelShowsTheServersEvaluationAsSent) {
    struct Case {
        std::string name, percentile, remaining;
        bool retry;
    };
    // The rows mix quoted and bare values for both fields, since either form has to give the same
    // text and the same decision. The retry stays for 2 and goes for 0 and -1.
    for (const Case& c : std::vector<Case>{{"attempts left keep the retry", R"("64")", "2", true},
                                           {"a number reads as its digits", "64", "\"2\"", true},
                                           {"no attempts left remove the retry", R"("64")", R"("0")", false},
                                           {"a count below zero removes it too", "64", "-1", false}}) {
        SCOPED_TRACE(c.name);
        // A new fixture for each row makes its request number 0 again and keeps the previous row's
        // panel out of the checks.
        Finished f(8, 5, 125.5);
        f.transport.Respond(0, 200, Data(c.percentile, c.remaining));
        f.Frames(1);
        EXPECT_TRUE(f.result->ActiveInHierarchy());
        EXPECT_FALSE(f.sending->ActiveSelf());
        EXPECT_EQ(f.run->_headerMessage->GetText(), "Well done!");
        EXPECT_EQ(f.run->_scoreText->GetText(), "5/8");
        EXPECT_EQ(f.run->_timeTakenText->GetText(), "02:05");
        EXPECT_EQ(f.run->_precentileScoreText->GetText(), "64");
        EXPECT_EQ(f.run->_footerMessage->GetText(), "You have 2 attempts left.");
        EXPECT_EQ(f.retry->ActiveSelf(), c.retry);
        EXPECT_FALSE(f.sendAgain->ActiveSelf());
    }
}

TEST(ChallengeSubmissionTest, URLCorrectionRemovesBackslashesAndQuotes) {
    // In the raw string the backslashes and quotes are real characters of the input. Three
    // backslashes and three quotes are removed, which leaves a, b and c.
    EXPECT_EQ(ARChallengeAPIManager::URLCorrection(R"("a\\b\"c")"), "abc");
    // The forward slash has to survive, or a score such as 5/8 would turn into 58.
    EXPECT_EQ(ARChallengeAPIManager::URLCorrection("5/8"), "5/8");
}

TEST(ChallengeSubmissionTest, AFailedSendSaysSoUnlocksTheScreenAndCanBeSentAgain) {
    struct Case {
        std::string name;
        bool network;
        long status;
        std::string log, footer;
    };
    // `status` is read for the HTTP row alone; the network row fails before there is a status, so
    // its 0 goes unused.
    for (const Case& c : std::vector<Case>{
             {"network error", true, 0, "Internet connection error!", GenericConstant::NETWORK_ERROR_MSG},
             {"HTTP error", false, 503, "Server error!", GenericConstant::SERVER_ERROR_MSG}}) {
        SCOPED_TRACE(c.name);
        Finished f(8, 5, 125.5);
        if (c.network)
            f.transport.FailWithNetworkError(0, "Could not connect");
        else
            f.transport.Respond(0, c.status, R"({"status":false})");
        f.Frames(1);
        EXPECT_TRUE(f.logs.Contains(c.log));
        EXPECT_FALSE(f.sending->ActiveSelf());
        EXPECT_TRUE(f.result->ActiveInHierarchy());
        EXPECT_EQ(f.run->_headerMessage->GetText(), "Your result could not be sent.");
        EXPECT_EQ(f.run->_footerMessage->GetText(), c.footer);
        EXPECT_EQ(f.run->_scoreText->GetText(), "");
        EXPECT_FALSE(f.retry->ActiveSelf()); // no attempts known
        ASSERT_TRUE(f.sendAgain->ActiveSelf());

        // The same result goes again, once, and its evaluation replaces the message.
        f.api->SendScoreAgain();
        f.api->SendScoreAgain();
        // The first call puts the result in flight and the second is ignored, so the total is the
        // original request plus one.
        ASSERT_EQ(f.transport.Requests().size(), 2u);
        EXPECT_EQ(f.transport.Requests()[1].body, f.transport.Requests()[0].body);
        EXPECT_FALSE(f.sendAgain->ActiveSelf());
        EXPECT_TRUE(f.sending->ActiveSelf());
        // Index 1 is the repeated request; request 0 has already failed.
        f.transport.Respond(1, 200, Data("\"50\"", "2"));
        f.Frames(1);
        EXPECT_EQ(f.run->_headerMessage->GetText(), "Well done!");
        EXPECT_TRUE(f.retry->ActiveSelf());
        f.api->SendScoreAgain(); // nothing failed: nothing to send
        EXPECT_EQ(f.transport.Requests().size(), 2u);
    }
}

// HTTP 200 with a false status is a completed send, unlike the failures above. The server's
// message becomes the header, and with no data there is neither a score nor a count of attempts to
// justify a retry.
TEST(ChallengeSubmissionTest, ARefusalWithoutDataShowsItsReasonAndNoRetry) {
    Finished f(8, 5, 10);
    f.transport.Respond(0, 200,
                        R"({"status":false,"errors":["You have used all 3 attempts of this challenge."],)"
                        R"("message":"You have used all 3 attempts of this challenge."})");
    f.Frames(1);
    EXPECT_TRUE(f.result->ActiveInHierarchy());
    EXPECT_EQ(f.run->_headerMessage->GetText(), "You have used all 3 attempts of this challenge.");
    EXPECT_EQ(f.run->_scoreText->GetText(), "");
    EXPECT_FALSE(f.retry->ActiveSelf());
    EXPECT_FALSE(f.sendAgain->ActiveSelf()); // the server answered: sending again would change nothing
}

TEST(ChallengeSubmissionTest, ALaterSubmissionManagerRemovesItself) {
    ChallengeFixture f(1);
    f.Frames(1);
    Ref<SceneObject> second = f.engine.ActiveScene().CreateObject("Second", nullptr);
    second->AddComponent<ARChallengeAPIManager>();
    f.Frames(1);
    // The Ref turns false once its object is destroyed, which a raw pointer could not show. The
    // frame before it lets the new component start and the removal take effect.
    EXPECT_FALSE(second) << "the later one is destroyed";
    EXPECT_EQ(ARChallengeAPIManager::Instance(), f.api);
}
