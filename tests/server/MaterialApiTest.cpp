/*
 * Reads assessments, videos and notes from the material endpoint, where the type texts 1, 2 and 3
 * select among them, and submits answers for grading. Question and option ids are not written into
 * the tests: HeartQuestions reads them from the served assessment, and Answers builds a request
 * body from the chosen ones. Reading takes no token, while submitting needs one. The row count in
 * assessment_result shows which submissions were stored.
 */
#include "tests/server/ServerFixture.h"

using nlohmann::json;

class MaterialApiTest : public ServerFixture {
  protected:
    json Material(const std::string& content, const std::string& type) {
        return Post("/api/material", {{"content", content}, {"type", type}});
    }
    // The ids of the heart assessment: question ids and, per question, option ids in order.
    std::vector<std::pair<int, std::vector<int>>> HeartQuestions() {
        std::vector<std::pair<int, std::vector<int>>> questions;
        // Kept in a named variable because the loop below refers into it; a temporary could be
        // gone before the first pass.
        const json assessment = Material("1", "1");
        for (const json& q : assessment["data"]) {
            std::vector<int> options;
            for (const json& o : q["options"])
                options.push_back(std::stoi(o["id"].get<std::string>()));
            // Ids are served as texts but submitted as numbers, so they are converted here.
            questions.emplace_back(std::stoi(q["id"].get<std::string>()), options);
        }
        return questions;
    }
    static std::string Answers(int contentId, const std::vector<std::pair<int, std::vector<int>>>& chosen) {
        // Starting from an explicit array makes an empty choice come out as [] and not null.
        // Question 7 with options 21 and 23 becomes {"Key":7,"Value":[21,23]}.
        json collection = json::array();
        for (const auto& [question, options] : chosen)
            collection.push_back({{"Key", question}, {"Value", options}});
        return json{{"content_id", contentId}, {"collection", collection}}.dump();
    }
};

TEST_P(MaterialApiTest, AssessmentUsesTextsForNumbersAndHidesTheAnswers) {
    const json answer = Material("1", "1");
    ASSERT_EQ(answer["status"], true);
    // The status code stays a number, unlike the duration, ids and marks, which are texts.
    EXPECT_TRUE(answer["statusCode"].is_number_integer());
    EXPECT_EQ(answer["total_duration"], "180");
    ASSERT_EQ(answer["data"].size(), 7u);
    const json& first = answer["data"][0];
    EXPECT_TRUE(first["id"].is_string());
    EXPECT_EQ(first["option_type"], "0");
    EXPECT_EQ(first["marks"], "1");
    EXPECT_EQ(first["question"], "How many chambers does the human heart have?");
    ASSERT_EQ(first["options"].size(), 4u);
    EXPECT_EQ(first["options"][2]["content"], "Four");
    EXPECT_TRUE(first["options"][2]["id"].is_string());
    // The third question, which the grading test answers with two options, reports a different
    // option type from the first, which it answers with one.
    EXPECT_EQ(answer["data"][2]["option_type"], "1");
    // The search covers the whole answer, keys and texts alike. A question or option whose wording
    // contains "right" would therefore fail it too.
    EXPECT_EQ(answer.dump().find("right"), std::string::npos);
}

TEST_P(MaterialApiTest, VideosAndNotes) {
    const json videos = Material("1", "2");
    ASSERT_EQ(videos["status"], true);
    ASSERT_EQ(videos["data"].size(), 1u);
    // m_base already ends with a slash, so the path is appended without one.
    EXPECT_EQ(videos["data"][0]["link"], m_base + "content/videos/human_heart.mp4");
    EXPECT_EQ(videos["data"][0]["thumb"], m_base + "content/thumbnails/human_heart.png");
    EXPECT_EQ(videos["data"][0]["time"], "00:04");
    for (const char* field : {"id", "title", "thumb", "owner", "time", "link"})
        EXPECT_TRUE(videos["data"][0][field].is_string()) << field;

    const json notes = Material("1", "3");
    ASSERT_EQ(notes["data"].size(), 3u);
    EXPECT_EQ(notes["data"][0]["content_section"], "2");
    // For this note the link field carries the text itself, while the last note, of another
    // section, carries the address of a PDF.
    EXPECT_NE(notes["data"][0]["link"].get<std::string>().find("muscular pump"), std::string::npos);
    EXPECT_EQ(notes["data"][2]["content_section"], "1");
    EXPECT_EQ(notes["data"][2]["link"], m_base + "content/notes/heart_worksheet.pdf");
}

TEST_P(MaterialApiTest, MissingMaterialAndBadRequestsAnswerStatusFalse) {
    // Covers unknown content with each valid type, known content with an unknown or empty type,
    // and ids that are no number.
    for (const auto& [content, type] : std::vector<std::pair<std::string, std::string>>{
             {"999", "1"}, {"999", "2"}, {"999", "3"}, {"1", "4"}, {"1", ""}, {"x", "1"}, {"", ""}}) {
        const json answer = Material(content, type);
        EXPECT_EQ(answer["status"], false) << content << "/" << type;
        EXPECT_TRUE(answer["statusCode"].is_number_integer());
        // Even a refusal carries an array here, so a client can loop over data without checking
        // its type first.
        EXPECT_TRUE(answer["data"].is_array());
    }
}

TEST_P(MaterialApiTest, SubmissionIsGradedAgainstTheRightOptions) {
    const std::string token = SignIn(kStudent, kStudentPassword);
    const auto q = HeartQuestions();
    ASSERT_EQ(q.size(), 7u);
    // Right: option 3 of q1, option 1 of q2, options 1 and 3 of q3 (2 marks); 9 marks in all.
    const json all = PostJson("/api/submit_content_material",
                              Answers(1, {{q[0].first, {q[0].second[2]}},
                                          {q[1].first, {q[1].second[0]}},
                                          {q[2].first, {q[2].second[2], q[2].second[0]}}}),
                              token);
    ASSERT_EQ(all["status"], true) << all.dump();
    // 1 + 1 + 2 marks give 4. The four unanswered questions add nothing but still count in the 9.
    // The options of the third question are sent in reverse, so their order must not matter.
    EXPECT_EQ(all["message"], "You scored 4 out of 9 marks.");

    const json partial =
        PostJson("/api/submit_content_material",
                 Answers(1, {{q[0].first, {q[0].second[0]}}, {q[2].first, {q[2].second[0]}}}), token);
    // The first question is answered wrongly, and the third with just one of its two right
    // options. That earns nothing, as there are no partial marks.
    EXPECT_EQ(partial["message"], "You scored 0 out of 9 marks.");
    const json none = PostJson("/api/submit_content_material", Answers(1, {}), token);
    EXPECT_EQ(none["message"], "You scored 0 out of 9 marks.");
    // The submission without answers is accepted and stored like the others, which makes three
    // rows.
    EXPECT_EQ(Scalar("SELECT count(*) FROM assessment_result"), 3);
}

TEST_P(MaterialApiTest, SubmissionRefusals) {
    const std::string token = SignIn(kStudent, kStudentPassword);
    const auto q = HeartQuestions();
    // A real question id from module 2, so the refusal is due to the wrong module and not to an
    // unknown id.
    const int plantQuestion = std::stoi(Material("2", "1")["data"][0]["id"].get<std::string>());
    // The bodies go from broken JSON through missing or mistyped fields to well-formed answers
    // whose ids do not belong together. A content_id sent as text is refused even though it spells
    // a valid number.
    const std::vector<std::string> bodies = {
        "not json",
        "[]",
        R"({"content_id": 1})",
        R"({"content_id": "1", "collection": []})",
        R"({"content_id": -1, "collection": []})",
        Answers(999, {}),                             // no assessment
        Answers(1, {{plantQuestion, {}}}),            // another module's question
        Answers(1, {{q[0].first, {q[1].second[0]}}}), // another question's option
        Answers(1, {{q[0].first, {q[0].second[2]}}, {q[0].first, {q[0].second[2]}}}), // answered twice
        R"({"content_id": 1, "collection": [{"Key": "x", "Value": []}]})",
    };
    for (const auto& body : bodies) {
        const json answer = PostJson("/api/submit_content_material", body, token);
        EXPECT_EQ(answer["status"], false) << body;
        EXPECT_TRUE(answer["message"].is_string()) << body;
    }
    // The same body is accepted with a valid token in the grading test, so the token alone causes
    // this refusal.
    EXPECT_EQ(PostJson("/api/submit_content_material", Answers(1, {}), "bad")["status"], false);
    // Some bodies hold a valid answer before the bad one, as the question answered twice does, and
    // those must not leave a row either.
    EXPECT_EQ(Scalar("SELECT count(*) FROM assessment_result"), 0);
}

ARCLASS_ON_EVERY_STORAGE(MaterialApiTest);
