/*
 * Sends the API missing tokens, unknown tokens, SQL fragments, an oversized body and an unknown
 * path, and checks that each is refused without changing stored rows. Two tables of data drive the
 * larger tests: kGuarded pairs endpoints with the way they carry a token, and kInjections holds
 * the texts put into form fields. Rows() gives a count taken before and after, to show that
 * refused requests left nothing behind. The last test reads the fixture's log and makes sure that
 * no token or password reached it.
 */
#include "tests/server/ServerFixture.h"

#include <chrono>

using nlohmann::json;

namespace {
// The parentheses matter: with braces, 64 and 'a' would be taken as a list of two characters.
const std::string kBadToken(64, 'a');

// Every endpoint that takes a token, with the token's carrier and a form that is otherwise valid.
struct Guarded {
    std::string method;
    std::string path;
    // True when the token goes into the X-API-KEY header, false when it is a form field of that
    // name.
    bool header;
    httplib::Params form;
};
// The list is kept by hand, so a new endpoint that needs a token is tested only once it is added
// here. The content-view form names no device_id on purpose to note: with one, that endpoint also
// accepts a view without a token, as a later test shows.
const std::vector<Guarded> kGuarded = {
    {"GET", "/api/profile/", true, {}},
    {"POST", "/api/profile/", true, {{"first_name", "Asha"}}},
    {"GET", "/api/logout/", true, {}},
    {"GET", "/api/register-class/", true, {}},
    {"POST",
     "/api/change-password/",
     true,
     {{"old_password", "Student123"}, {"new_password", "Newpass123"}, {"confirm_password", "Newpass123"}}},
    {"POST", "/api/assign-contents/", true, {{"content_id", "1"}}},
    {"POST", "/api/rating/", true, {{"content_id", "1"}, {"rating", "3"}}},
    {"POST", "/api/content-view/", false, {{"content_id", "1"}, {"update_id", "1"}, {"duration", "3"}}},
    {"POST", "/api/ar-challenge/", false, {{"challenge_id", "9"}}},
    {"POST",
     "/api/submit-challenge/",
     false,
     {{"challenge_id", "9"},
      {"total_question", "8"},
      {"right_answer", "4"},
      {"wrong_answer", "4"},
      {"duration", "9"}}},
};

// Each text suits a different spot in a statement: inside single quotes, inside double quotes, in
// place of a bare number, and inside quotes within brackets. "1 OR 1=1" also starts with a valid
// number, so a parser that stops at the first non-digit would wrongly accept it as 1.
const char* const kInjections[] = {"'; DROP TABLE account; --", "\" OR \"1\"=\"1", "1 OR 1=1",
                                   "x'); DELETE FROM token; --"};
} // namespace

class SafetyTest : public ServerFixture {
  protected:
    // An empty token is left out altogether instead of being sent as an empty value. For GET the
    // form is ignored. A body that isn't JSON gives a discarded value instead of an exception, and
    // a lost connection gives a plain string, so neither can look like an object with a status.
    json Send(const Guarded& g, const std::string& token) {
        httplib::Params form = g.form;
        httplib::Headers headers;
        if (!token.empty() && g.header)
            headers.emplace("X-API-KEY", token);
        if (!token.empty() && !g.header)
            form.emplace("X-API-KEY", token);
        auto res = g.method == "GET" ? m_client->Get(g.path, headers) : m_client->Post(g.path, headers, form);
        return res ? json::parse(res->body, nullptr, false) : json("no answer");
    }
    // Adds up the rows of six tables, so one number shows whether a request added or removed
    // something. Tokens are among them, so a baseline has to be taken after the sign-ins of a
    // test.
    std::int64_t Rows() {
        return Scalar("SELECT (SELECT count(*) FROM account) + (SELECT count(*) FROM token) + "
                      "(SELECT count(*) FROM module) + (SELECT count(*) FROM rating) + "
                      "(SELECT count(*) FROM virtual_class) + (SELECT count(*) FROM challenge_result)");
    }
};

TEST_P(SafetyTest, MissingOrUnknownTokensAreRefusedEverywhere) {
    // A token that was once valid and then signed out is a different case from one that never
    // existed.
    const std::string revoked = SignIn(kStudent, kStudentPassword);
    ASSERT_EQ(Get("/api/logout/", revoked)["status"], true);
    const std::int64_t rows = Rows();
    for (const auto& g : kGuarded)
        for (const std::string& token : {std::string(), kBadToken, revoked, std::string("short")}) {
            const json answer = Send(g, token);
            // The default is true, so an answer without a status counts as a failure and not as a
            // refusal.
            EXPECT_EQ(answer.value("status", true), false)
                << g.method << " " << g.path << " [" << token << "]";
            EXPECT_TRUE(answer.contains("errors")) << g.path;
        }
    EXPECT_EQ(Rows(), rows);
    // A token sent in the other carrier does not count either.
    const std::string token = SignIn(kStudent, kStudentPassword);
    // The profile endpoint reads the header, so its token goes into the form here; the next call
    // does the reverse with an endpoint that reads the form.
    EXPECT_EQ(Post("/api/profile/", {{"X-API-KEY", token}, {"first_name", "Asha"}}).value("status", true),
              false);
    EXPECT_EQ(Post("/api/ar-challenge/", {{"challenge_id", "9"}}, token).value("status", true), false);
}

TEST_P(SafetyTest, SqlMetaCharactersAreOnlyText) {
    const std::string student = SignIn(kStudent, kStudentPassword);
    const std::string teacher = SignIn(kTeacher, kTeacherPassword);
    const std::int64_t rows = Rows();
    for (const char* evil : kInjections) {
        const std::string e = evil;
        // Each entry is a path, a form and a header token. Endpoints that take the token as a form
        // field carry it inside the form and leave the third part empty. Beside the hostile field
        // the other values are mostly valid, so the request gets as far as the check of that
        // field.
        for (const auto& [path, form, token] :
             std::vector<std::tuple<std::string, httplib::Params, std::string>>{
                 {"/api/login/", {{"username", e}, {"password", e}}, ""},
                 {"/api/login/", {{"username", kStudent}, {"password", e}}, ""},
                 {"/api/forgot-password/", {{"email", e}}, ""},
                 {"/api/contents/", {{"X-PLATFORM-KEY", e}}, ""},
                 {"/api/contents/", {{"X-PLATFORM-KEY", "ARCore"}, {"board_class", e}}, ""},
                 {"/api/contents/", {{"X-PLATFORM-KEY", "ARCore"}, {"X-API-KEY", e}}, ""},
                 {"/api/material", {{"content", e}, {"type", "1"}}, ""},
                 {"/api/material", {{"content", "1"}, {"type", e}}, ""},
                 {"/api/rating/", {{"content_id", e}, {"rating", "3"}}, student},
                 {"/api/rating/", {{"content_id", "1"}, {"rating", e}}, student},
                 {"/api/assign-contents/", {{"content_id", e}}, teacher},
                 {"/api/ar-challenge/", {{"challenge_id", e}, {"X-API-KEY", student}}, ""},
                 {"/api/submit-challenge/",
                  {{"challenge_id", "9"},
                   {"total_question", e},
                   {"right_answer", e},
                   {"wrong_answer", e},
                   {"duration", e},
                   {"X-API-KEY", student}},
                  ""},
                 {"/api/content-view/", {{"content_id", e}, {"device_id", "d"}}, ""},
                 {"/api/change-password/",
                  {{"old_password", e}, {"new_password", e}, {"confirm_password", e}},
                  student},
                 {"/api/sign-up/",
                  {{"email", e},
                   {"password", e},
                   {"confirm_password", e},
                   {"first_name", e},
                   {"type", e},
                   {"school", e},
                   {"city", e},
                   {"class", e},
                   {"collaboration", e}},
                  ""},
             }) {
            const json answer = Post(path, form, token);
            // Must come before value(), which throws when the JSON is not an object.
            ASSERT_TRUE(answer.is_object()) << path;
            EXPECT_EQ(answer.value("status", true), false) << path << " " << e;
        }
        // Checked after each text, so a failure names the one that changed the tables.
        EXPECT_EQ(Rows(), rows) << e;
    }
    // Accepted text fields keep the characters literally.
    for (const char* evil : kInjections) {
        ASSERT_EQ(Post("/api/profile/", {{"first_name", evil}}, student)["status"], true);
        EXPECT_EQ(Get("/api/profile/", student)["user_data"]["first_name"], evil);
        const json view = Post("/api/content-view/", {{"content_id", "1"}, {"device_id", evil}});
        EXPECT_EQ(view["status"], true);
    }
    // Unchanged even though these requests succeeded: the profile call updates an existing row,
    // and content_view is not among the tables counted.
    EXPECT_EQ(Rows(), rows);
    // In SQL a quote inside a literal is doubled, so the three quotes are the opening one and a
    // pair that stands for the single quote of the first text. Only one accepted view used that
    // text as its device.
    EXPECT_EQ(Scalar("SELECT count(*) FROM content_view WHERE device_id = '''; DROP TABLE account; --'"), 1);
}

// The body is 100 * 1024 = 102400 bytes. The version request afterwards shows that the server goes
// on answering once it has refused it.
TEST_P(SafetyTest, OversizedBodiesAreRefused) {
    auto res =
        m_client->Post("/api/login/", std::string(100 * 1024, 'a'), "application/x-www-form-urlencoded");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 413);
    EXPECT_EQ(Get("/api/version/")["status"], true);
}

TEST_P(SafetyTest, UnknownPathsAnswerNotFound) {
    auto res = m_client->Get("/api/nothing/");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 404);
    // Even a 404 has a JSON body with a status, so clients can read it like any other refusal.
    EXPECT_EQ(json::parse(res->body, nullptr, false)["status"], false);
}

TEST_P(SafetyTest, LogLinesCarryNoTokenOrPassword) {
    const std::string token = SignIn(kStudent, kStudentPassword);
    Get("/api/profile/", token);
    Post("/api/contents/", {{"X-PLATFORM-KEY", "ARCore"}, {"X-API-KEY", token}});
    Post("/api/login/", {{"username", kStudent}, {"password", "Wrong1234"}});
    // The access line of the last request may be written just after its answer arrives.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    auto lines = LogLines();
    // The four requests above, counting the sign-in, should each leave a line. The loop polls
    // until they are there or five seconds have passed, and the assertion below then reports a
    // shortage.
    while (lines.size() < 4 && std::chrono::steady_clock::now() < deadline)
        lines = LogLines();
    ASSERT_GE(lines.size(), 4u);
    bool sawProfile = false;
    for (const auto& line : lines) {
        EXPECT_EQ(line.find(token), std::string::npos) << line;
        EXPECT_EQ(line.find(kStudentPassword), std::string::npos) << line;
        EXPECT_EQ(line.find("Wrong1234"), std::string::npos) << line;
        // Proves that the requests were really logged; otherwise the searches for secrets could
        // succeed on unrelated lines.
        sawProfile = sawProfile || line.find("GET /api/profile/ 200") != std::string::npos;
    }
    EXPECT_TRUE(sawProfile);
}

ARCLASS_ON_EVERY_STORAGE(SafetyTest);
