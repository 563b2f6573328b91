/*
 * Drives the challenge status and submit endpoints through the server fixture and checks both the
 * JSON answers and the rows in challenge_result. Status and Submit wrap the two posts, sending
 * numbers as texts, so a test can pass malformed values as easily as good ones. Order matters
 * within a test, because each accepted submission uses up an attempt and changes the ranking that
 * later answers report.
 */
#include "tests/server/ServerFixture.h"

using nlohmann::json;

namespace {
constexpr const char* kChallenge = "9";
}

class ChallengeApiTest : public ServerFixture {
  protected:
    json Status(const std::string& token, const std::string& id = kChallenge) {
        return Post("/api/ar-challenge/", {{"challenge_id", id}, {"X-API-KEY", token}});
    }
    // The challenge has 8 questions, hence the default total. A submission is accepted when right
    // and wrong add up to it, as 5 + 3 does.
    json Submit(const std::string& token, const std::string& right, const std::string& wrong,
                const std::string& duration, const std::string& total = "8") {
        return Post("/api/submit-challenge/", {{"challenge_id", kChallenge},
                                               {"total_question", total},
                                               {"right_answer", right},
                                               {"wrong_answer", wrong},
                                               {"X-API-KEY", token},
                                               {"duration", duration}});
    }
};

TEST_P(ChallengeApiTest, AttemptsAreLimitedPerUserAndChallenge) {
    const std::string token = SignIn(kStudent, kStudentPassword);
    json status = Status(token);
    EXPECT_EQ(status["status"], true);
    EXPECT_EQ(status["message"], "You have 3 attempts left.");

    // Each accepted submission takes one of the three attempts, so the remaining count runs 2, 1,
    // 0. Scores and times differ but have no bearing on it.
    EXPECT_EQ(Submit(token, "5", "3", "125")["data"]["remaining_attempts"], 2);
    EXPECT_EQ(Submit(token, "6", "2", "100")["data"]["remaining_attempts"], 1);
    const json last = Submit(token, "8", "0", "90");
    EXPECT_EQ(last["data"]["remaining_attempts"], 0);
    EXPECT_EQ(last["data"]["footerMessage"], "You have used all your attempts.");

    status = Status(token);
    EXPECT_EQ(status["status"], false);
    EXPECT_EQ(status["message"], "You have used all 3 attempts of this challenge.");
    // The counts are valid here, so the used-up attempts alone cause the refusal. The row count
    // stays at 3, which shows that a refused submission is not stored.
    EXPECT_EQ(Submit(token, "8", "0", "80")["status"], false);
    EXPECT_EQ(Scalar("SELECT count(*) FROM challenge_result"), 3);
    // Another pupil still has every attempt.
    const std::string teacher = SignIn(kTeacher, kTeacherPassword);
    EXPECT_EQ(Status(teacher)["status"], true);
}

TEST_P(ChallengeApiTest, ResultCarriesScoreTimeAndPercentileAndBecomesTheProfileChallenge) {
    const std::string student = SignIn(kStudent, kStudentPassword);
    const std::string teacher = SignIn(kTeacher, kTeacherPassword);
    // The teacher must submit first: alone in the ranking, this result gets 100 and gives the
    // student somebody to be ranked against.
    const json first = Submit(teacher, "6", "2", "100");
    EXPECT_EQ(first["data"]["percentile"], "100");

    const json data = Submit(student, "5", "3", "125")["data"];
    EXPECT_EQ(data["score"], "5/8");
    // 125 seconds are 2 * 60 + 5, written with both parts padded to two digits.
    EXPECT_EQ(data["time"], "02:05");
    EXPECT_EQ(data["headerMessage"], "Well done!");
    EXPECT_EQ(data["footerMessage"], "You have 2 attempts left.");
    EXPECT_EQ(data["percentile"], "50"); // ranked below the teacher's 6 right
    EXPECT_TRUE(data["remaining_attempts"].is_number_integer());
    // The same right count in a shorter time ranks higher.
    EXPECT_EQ(Submit(student, "6", "2", "90")["data"]["percentile"], "100");

    const json challenge = Get("/api/profile/", student)["user_data"]["challenge"];
    // Two submissions by the student still give one profile entry. The 6/8 attempt is both the
    // later and the better one, so this does not tell which of the two rules selects it.
    ASSERT_EQ(challenge.size(), 1u);
    EXPECT_EQ(challenge[0]["score"], "6/8");
    EXPECT_EQ(challenge[0]["time"], "01:30");
    for (const char* field : {"headerMessage", "score", "time", "percentile", "footerMessage"})
        EXPECT_TRUE(challenge[0][field].is_string()) << field;
}

TEST_P(ChallengeApiTest, Refusals) {
    const std::string token = SignIn(kStudent, kStudentPassword);
    EXPECT_EQ(Status(token, "1")["status"], false); // a module that is no challenge
    EXPECT_EQ(Status(token, "x")["status"], false);
    EXPECT_EQ(Status("")["status"], false);
    EXPECT_TRUE(Status("")["message"].is_string());
    // The first four rows spoil one thing each in an otherwise valid submission: 5 + 2 is 7 and
    // not 8, while 5 + 3 does not match a total of 9. The last row leaves all four texts empty.
    for (const auto& [right, wrong, duration, total] :
         std::vector<std::tuple<std::string, std::string, std::string, std::string>>{
             {"5", "2", "10", "8"}, // counts do not add up
             {"5", "3", "10", "9"}, // not this challenge's question count
             {"5", "3", "-1", "8"},
             {"five", "3", "10", "8"},
             {"", "", "", ""}}) {
        const json answer = Submit(token, right, wrong, duration, total);
        EXPECT_EQ(answer["status"], false) << right << wrong << duration << total;
        EXPECT_FALSE(answer.contains("data"));
    }
    EXPECT_EQ(Submit("bad", "5", "3", "10")["status"], false);
    // Checked after all the refusals, so a row stored by any one of them fails the test.
    EXPECT_EQ(Scalar("SELECT count(*) FROM challenge_result"), 0);
}

// A TEST_P body runs only when its suite is instantiated with parameters, which this does with the
// storage kinds.
ARCLASS_ON_EVERY_STORAGE(ChallengeApiTest);
