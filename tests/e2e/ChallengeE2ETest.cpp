// A pupil plays the demo AR challenge against the demo server: the status request offers the terms,
// the run shows its questions one at a time, each answered by a drag, and the result panel shows the
// server's evaluation; a pupil whose attempts are used up sees the server's message and cannot launch.
#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/json/JsonNode.h"
#include "tests/e2e/DemoServerFixture.h"
#include "tests/e2e/E2EProcess.h"

namespace {

const std::string kEntry = "Canvas/CataloguePanel/Rows/Content/Challenges/Items/Parts of a Plant Challenge";
const std::string kPopup = "Canvas/contentDescriptionPopup/Card";
const std::string kChallenge = "ContentParent/PlantChallenge";
const std::string kCanvas = kChallenge + "/ChallengeCanvas";

std::string Drag(const std::string& from, const std::string& to, bool release = true) {
    return R"({"cmd":"drag","path":")" + from + R"(","to":")" + to + R"(","frames":12,"hold":2)" +
           (release ? "" : R"(,"release":false)") + "}";
}

std::string Touch(int y, const char* phase) {
    return R"({"cmd":"touch","touches":[{"id":0,"x":96,"y":)" + std::to_string(y) + R"(,"phase":")" + phase +
           R"("}]})";
}

// The Challenges row is the catalogue's last, below the screen: the finger drags the rows up past
// their end and holds still before it lifts, so the last row comes to rest at the bottom of the view.
std::vector<std::string> ScrollToTheLastRow() {
    std::vector<std::string> steps{Touch(200, "Began")};
    for (int y = 250; y <= 900; y += 50)
        steps.push_back(Touch(y, "Moved"));
    for (int frame = 0; frame < 12; ++frame)
        steps.push_back(Touch(900, "Stationary"));
    steps.push_back(Touch(900, "Ended"));
    steps.push_back(R"({"cmd":"wait","seconds":1})");
    return steps;
}

class ChallengeE2E : public DemoServerFixture {
  protected:
    ChallengeE2E() : DemoServerFixture("challenge") {}

    // From the start-up to the challenge's description popup, signed in.
    std::vector<std::string> ToTheChallenge() {
        return Steps({PastTheHelpVideoSteps(),
                      SignInSteps(),
                      {Until("Canvas/initialLoadingPanel", R"("active":false)", 30),
                       Until("Canvas/ClassStrip/Classes/ClassTemplate", R"("active":true)", 10),
                       Click("Canvas/ClassStrip/Classes/ClassTemplate"), R"({"cmd":"wait","seconds":1})",
                       Until(kEntry, R"("active":true)", 10)},
                      ScrollToTheLastRow(),
                      {Click(kEntry)}});
    }
    void ExpectAllOk(const std::vector<std::string>& script) {
        ASSERT_EQ(answers.size(), script.size()) << AppErrors();
        for (size_t i = 0; i < answers.size(); ++i)
            EXPECT_TRUE(answers[i]["ok"].AsBool())
                << i << ": " << script[i] << " -> " << answers[i].ToJsonText();
    }
};

// Drags question `n`'s answer card onto its target on plant part `part` and waits for the feedback
// the drop reveals (`Right` or `Wrong`) and for Next.
std::vector<std::string> Answer(int n, const std::string& part, const std::string& feedback) {
    const std::string question = kChallenge + "/Question" + std::to_string(n);
    return {Until(question + "/Panel/Prompt", R"("active":true)", 2),
            Drag(question + "/Panel/Slot/Answer", question + "/Targets/" + part + "/Answer"),
            Until(question + "/Panel/" + feedback, R"("active":true)", 1),
            Until(question + "/Panel/Slot/Answer", R"("active":false)", 1),
            Until(question + "/Targets/" + part + "/Answer", R"("active":false)", 1),
            Until(kCanvas + "/NextButton", R"("active":true)", 1),
            Click(kCanvas + "/NextButton")};
}

// The last question: `item` (the seed or the pebble) dragged into the soil.
std::vector<std::string> Plant(const std::string& item, const std::string& feedback) {
    const std::string question = kChallenge + "/Question8";
    return {Until(question + "/Panel/Prompt", R"("active":true)", 2),
            Drag(question + "/Items/" + item, question + "/Question8"),
            Until(question + "/Panel/" + feedback, R"("active":true)", 1),
            Until(question + "/Items", R"("active":false)", 1),
            Until(kCanvas + "/NextButton", R"("active":true)", 1),
            Click(kCanvas + "/NextButton")};
}

} // namespace

TEST_F(ChallengeE2E, APupilAcceptsTheTermsPlaysTheQuestionsAndSeesTheServersResult) {
    std::vector<std::string> script = Steps({
        ToTheChallenge(),
        {// The server allows the run: the terms come, the launch control only once they are accepted.
         Until(kPopup + "/m_acceptTnC", R"("active":true)", 10),
         Until(kPopup + "/launchGO", R"("active":false)", 1),
         Until(kPopup + "/maxAttemptExausted", R"("active":false)", 1), Click(kPopup + "/m_acceptTnC/Toggle"),
         Until(kPopup + "/launchGO", R"("active":true)", 1), Click(kPopup + "/launchGO"),
         R"({"cmd":"until","scene":"GamePlayNormalMode","timeout":20})",
         Until("Canvas/CautionPanel", R"("active":true)", 5), Click("Canvas/CautionPanel/Card/OK"),
         Until(kCanvas + "/IntroPanel", R"("active":true)", 30),
         Until(kChallenge + "/Question1", R"("active":false)", 1),
         Click(kCanvas + "/IntroPanel/Card/StartButton"),
         Until(kCanvas + "/TimerPanel", R"("active":true)", 1),
         Until(kCanvas + "/IntroPanel", R"("active":false)", 1)},
        {// Held over a part, the card shows its name tag and the part's marker glows green.
         Until(kChallenge + "/Question1/Panel/Prompt", R"("active":true)", 2),
         Drag(kChallenge + "/Question1/Panel/Slot/Answer", kChallenge + "/Question1/Targets/Stem/Answer",
              false),
         Until(kChallenge + "/Question1/Panel/Slot/Answer/Name", R"("active":true)", 1)},
    });
    const size_t heldAt = script.size();
    script.push_back(Dump(kChallenge + "/Question1/Targets/Stem/Answer"));
    // Carried on to the leaf and released there: the right answer.
    script.push_back(R"({"cmd":"drag","press":false,"to":")" + kChallenge +
                     R"(/Question1/Targets/Leaf/Answer","frames":8,"hold":2})");
    script = Steps({
        script,
        {Until(kChallenge + "/Question1/Panel/Right", R"("active":true)", 1),
         Until(kChallenge + "/Question1/Panel/Slot/Answer", R"("active":false)", 1),
         Until(kChallenge + "/Question1/Targets/Stem/Answer", R"("active":true)", 1),
         Until(kCanvas + "/NextButton", R"("active":true)", 1), Click(kCanvas + "/NextButton")},
        Answer(2, "Roots", "Right"),
        Answer(3, "Flower", "Wrong"),
        Answer(4, "Flower", "Right"),
        Answer(5, "Roots", "Right"),
        Answer(6, "Stem", "Wrong"),
        {// One left unanswered: Next comes after 15 seconds, and its card stays in its slot.
         Until(kChallenge + "/Question7/Panel/Prompt", R"("active":true)", 2),
         Until(kCanvas + "/NextButton", R"("active":false)", 1),
         Until(kCanvas + "/NextButton", R"("active":true)", 16),
         Until(kChallenge + "/Question7/Panel/Slot/Answer", R"("active":true)", 1),
         Click(kCanvas + "/NextButton")},
        Plant("Seed", "Right"),
        {Until(kCanvas + "/FinalScorePanel", R"("active":true)", 30),
         Until(kCanvas + "/FinalScorePanel/ScoreTile/ScoreText", R"("text":"5/8")", 1),
         Until(kCanvas + "/FinalScorePanel/PercentileTile/PercentileText", R"("text":"100")", 1),
         Until(kCanvas + "/FinalScorePanel/HeaderMessage", R"("text":"Well done!")", 1),
         Until(kCanvas + "/FinalScorePanel/FooterMessage", R"("text":"You have 2 attempts left.")", 1),
         Until(kCanvas + "/FinalScorePanel/RetryButton", R"("active":true)", 1),
         Until(kCanvas + "/TimerPanel", R"("active":false)", 1),
         Until(kChallenge + "/Question8", R"("active":false)", 1)},
    });
    const size_t timeAt = script.size();
    script.push_back(Dump(kCanvas + "/FinalScorePanel/TimeTile/TimeTakenText"));
    // Play again: the scene loads anew (the caution notice came once) and a fresh run starts at its intro.
    script.push_back(Click(kCanvas + "/FinalScorePanel/RetryButton"));
    script.push_back(Until(kCanvas + "/FinalScorePanel", R"("active":false)", 20));
    script.push_back(Until(kCanvas + "/IntroPanel", R"("active":true)", 30));
    script.push_back(Until(kCanvas + "/TimerPanel", R"("active":false)", 1));
    script.push_back(Click(kCanvas + "/IntroPanel/Card/StartButton"));
    script.push_back(Until(kChallenge + "/Question1/Panel/Prompt", R"("active":true)", 2));

    ASSERT_EQ(RunScript(script, 240), 0) << AppErrors();
    ExpectAllOk(script);
    const JsonNode held = answers[heldAt]["objects"][0];
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(held["emission"][i].AsDouble(), i == 1 || i == 3 ? 1.0 : 0.0) << held.ToJsonText();
    EXPECT_GT(held["scale"][0].AsDouble(), 1.0) << held.ToJsonText();
    // The time as the server words it: minutes and seconds, at least the 15 s of the unanswered question.
    const std::string time = answers[timeAt]["objects"][0]["text"].AsString();
    EXPECT_EQ(time.size(), 5u) << time;
    EXPECT_GE(time, std::string("00:15")) << time;
}

// The result cannot reach the challenge server (its own address, here a closed port): the panel says
// so instead of showing an empty result, and offers to send the result again.
TEST_F(ChallengeE2E, AResultThatCannotBeSentIsSaidSoAndOfferedAgain) {
    const int closed = E2EProcess::FreeLoopbackPort();
    std::ofstream(Path("data/settings.json"))
        << R"({"challengeUrl":"http://127.0.0.1:)" << closed << R"(/"})";
    std::vector<std::string> script = Steps({
        ToTheChallenge(),
        {Until(kPopup + "/m_acceptTnC", R"("active":true)", 10), Click(kPopup + "/m_acceptTnC/Toggle"),
         Click(kPopup + "/launchGO"), R"({"cmd":"until","scene":"GamePlayNormalMode","timeout":20})",
         Until("Canvas/CautionPanel", R"("active":true)", 5), Click("Canvas/CautionPanel/Card/OK"),
         Until(kCanvas + "/IntroPanel", R"("active":true)", 30),
         Click(kCanvas + "/IntroPanel/Card/StartButton")},
    });
    for (int n = 1; n <= 7; ++n) {
        for (const std::string& step : Answer(n, "Stem", n == 3 || n == 7 ? "Right" : "Wrong"))
            script.push_back(step);
    }
    for (const std::string& step : Plant("Pebble", "Wrong"))
        script.push_back(step);
    const std::string panel = kCanvas + "/FinalScorePanel";
    for (const std::string& step :
         {Until(panel, R"("active":true)", 30),
          Until(panel + "/HeaderMessage", R"("text":"Your result could not be sent.")", 1),
          Until(panel + "/FooterMessage", R"("text":"Network error! Please check your internet connection.")",
                1),
          Until(panel + "/SendAgainButton", R"("active":true)", 1),
          Until(panel + "/RetryButton", R"("active":false)", 1),
          Until(kCanvas + "/SendingPanel", R"("active":false)", 1),
          // Sending again fails the same way and leaves the panel usable.
          Click(panel + "/SendAgainButton"), Until(panel + "/SendAgainButton", R"("active":true)", 30),
          Until(kCanvas + "/SendingPanel", R"("active":false)", 1), std::string(R"({"cmd":"logs"})")})
        script.push_back(step);

    ASSERT_EQ(RunScript(script, 180), 0) << AppErrors();
    ExpectAllOk(script);
    // Both sends were tried and failed.
    const std::string logs = answers.back()["lines"].ToJsonText();
    int failures = 0;
    for (size_t at = logs.find("Internet connection error!"); at != std::string::npos;
         at = logs.find("Internet connection error!", at + 1))
        ++failures;
    EXPECT_EQ(failures, 2) << logs;
}

TEST_F(ChallengeE2E, APupilWithNoAttemptsLeftSeesTheServersMessageAndNoLaunch) {
    // The pupil has used all three attempts already.
    httplib::Client client("127.0.0.1", port);
    const auto signIn = client.Post("/api/login/", httplib::Params{{"username", "student@arclass.demo"},
                                                                   {"password", "Student123"},
                                                                   {"app_version", "0.1.0"},
                                                                   {"device_id", "e2e-setup"},
                                                                   {"device_type", "android"}});
    ASSERT_TRUE(signIn);
    const std::string token = JsonNode::Parse(signIn->body)["api_token"].AsString();
    ASSERT_FALSE(token.empty()) << signIn->body;
    for (int i = 0; i < 3; ++i) {
        const auto result = client.Post("/api/submit-challenge/", httplib::Params{{"challenge_id", "9"},
                                                                                  {"total_question", "8"},
                                                                                  {"right_answer", "4"},
                                                                                  {"wrong_answer", "4"},
                                                                                  {"X-API-KEY", token},
                                                                                  {"duration", "100"}});
        ASSERT_TRUE(result);
        ASSERT_TRUE(JsonNode::Parse(result->body).Has("data")) << result->body;
    }

    std::vector<std::string> script = Steps({
        ToTheChallenge(),
        {Until(kPopup + "/maxAttemptExausted", R"("active":true)", 10),
         Until(kPopup + "/maxAttemptExausted/Text",
               R"("text":"You have used all 3 attempts of this challenge.")", 1),
         R"({"cmd":"wait","seconds":1})", Until(kPopup + "/m_acceptTnC", R"("active":false)", 1),
         Until(kPopup + "/launchGO", R"("active":false)", 1)},
    });
    ASSERT_EQ(RunScript(script, 120), 0) << AppErrors();
    ExpectAllOk(script);
}
