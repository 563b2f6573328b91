/*
 * Drives the account routes over HTTP: signing in and out, signing up, profiles, passwords and
 * class registration. Each test posts forms or gets pages through ServerFixture, reads the JSON
 * answer, and often confirms the effect with a second request or a query on the database.
 * SignUpForm gives a form that is accepted, and With and Without change single fields of it.
 * IsRefusal sets the shape that refusals share. The fixture starts with one student and one
 * teacher, which the counts rely on.
 */
#include "tests/server/ServerFixture.h"

using nlohmann::json;

namespace {
// Complete and valid for a student, so a test that changes one field knows that this field caused
// the refusal. Type "0" is a student and "1" a teacher.
httplib::Params SignUpForm() {
    return {{"email", "new.pupil@school.example"},
            {"password", "Secret123"},
            {"confirm_password", "Secret123"},
            {"first_name", "Meera"},
            {"type", "0"},
            {"school", "City School"},
            {"city", "Delhi"},
            {"class", "7"}};
}

// Params can hold several values under one name, so the old one is erased first; emplace alone
// would send both. The form is taken by value, which leaves the caller's untouched.
httplib::Params With(httplib::Params form, const std::string& name, const std::string& value) {
    form.erase(name);
    form.emplace(name, value);
    return form;
}

// Leaves the field out altogether, which the server must treat like a blank one.
httplib::Params Without(httplib::Params form, const std::string& name) {
    form.erase(name);
    return form;
}

// Strict on purpose: an answer without "status" counts as no refusal, and at least one error must
// be given. The object check comes first because value() throws on other kinds of JSON.
bool IsRefusal(const json& answer) {
    return answer.is_object() && answer.value("status", true) == false && answer.contains("errors") &&
           answer["errors"].is_array() && !answer["errors"].empty();
}
} // namespace

class AccountApiTest : public ServerFixture {};

TEST_P(AccountApiTest, SignInAnswersTokenAndUserData) {
    const json answer = Post("/api/login/", {{"username", kStudent},
                                             {"password", kStudentPassword},
                                             {"app_version", "0.1.0"},
                                             {"device_id", "d"},
                                             {"device_type", "android"}});
    ASSERT_EQ(answer["status"], true);
    const std::string token = answer["api_token"];
    // 64 hexadecimal digits stand for 32 bytes.
    EXPECT_EQ(token.size(), 64u);
    EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos);
    const json& user = answer["user_data"];
    EXPECT_EQ(user["email_id"], kStudent);
    // Type and class travel as strings, so a bare number would fail these comparisons.
    EXPECT_EQ(user["type"], "0");
    EXPECT_EQ(user["class_id"], "8");
    EXPECT_EQ(user["profile_pic"], m_base + "content/avatars/student.png");
    // Only the hash of the token is stored.
    EXPECT_EQ(Scalar("SELECT count(*) FROM token"), 1);
    // 32 bytes against the 64 characters handed out, so the row can't be holding the token's text.
    EXPECT_EQ(Scalar("SELECT length(hash) FROM token"), 32);
}

TEST_P(AccountApiTest, TeacherWithoutClassSignsInWithNullClassAndRegistersOne) {
    const json answer = Post("/api/login/", {{"username", kTeacher}, {"password", kTeacherPassword}});
    ASSERT_EQ(answer["status"], true);
    EXPECT_EQ(answer["user_data"]["type"], "1");
    EXPECT_TRUE(answer["user_data"]["class_id"].is_null());
    const std::string token = answer["api_token"];

    const json first = Get("/api/register-class/", token);
    ASSERT_EQ(first["status"], true);
    ASSERT_TRUE(first["class_id"].is_string());
    EXPECT_TRUE(first.contains("message"));
    // Asking again must give the same class and not a second one, so a client may repeat the call.
    const json again = Get("/api/register-class/", token);
    EXPECT_EQ(again["class_id"], first["class_id"]);
    EXPECT_EQ(Get("/api/profile/", token)["user_data"]["class_id"], first["class_id"]);

    const json student = Get("/api/register-class/", SignIn(kStudent, kStudentPassword));
    EXPECT_TRUE(IsRefusal(student));
    // One row after three calls: neither the repeat nor the student's refused call added any.
    EXPECT_EQ(Scalar("SELECT count(*) FROM virtual_class"), 1);
}

TEST_P(AccountApiTest, SignInRefusals) {
    // Wrong password, unknown account, no password, no fields at all, and a name of 300
    // characters. All get an ordinary refusal in JSON, and none leaves a token behind.
    const std::vector<httplib::Params> cases = {
        {{"username", kStudent}, {"password", "Wrong1234"}},
        {{"username", "nobody@school.example"}, {"password", kStudentPassword}},
        {{"username", kStudent}},
        {},
        {{"username", std::string(300, 'a')}, {"password", kStudentPassword}},
    };
    for (const auto& form : cases) {
        const json answer = Post("/api/login/", form);
        EXPECT_TRUE(IsRefusal(answer)) << answer.dump();
        EXPECT_FALSE(answer.contains("api_token"));
    }
    EXPECT_EQ(Scalar("SELECT count(*) FROM token"), 0);
}

TEST_P(AccountApiTest, FailedSignInsLockTheAccountForAWhile) {
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(IsRefusal(Post("/api/login/", {{"username", kStudent}, {"password", "Wrong1234"}})));
    // The right password is refused too while locked; other accounts are not affected.
    const json locked =
        Post("/api/login/", {{"username", "STUDENT@arclass.demo"}, {"password", kStudentPassword}});
    // The locked attempt spelled the address in capitals, so the count belongs to the account
    // whatever the letter case.
    ASSERT_TRUE(IsRefusal(locked));
    EXPECT_NE(locked["errors"][0].get<std::string>().find("Too many"), std::string::npos);
    // Comes from the same client, so five failures on one account are not yet enough to stop its
    // address.
    EXPECT_EQ(Post("/api/login/", {{"username", kTeacher}, {"password", kTeacherPassword}})["status"], true);

    // 16 minutes later by the server's clock, the lock must have run out by itself.
    m_nowOffsetSeconds += 16 * 60;
    EXPECT_EQ(Post("/api/login/", {{"username", kStudent}, {"password", kStudentPassword}})["status"], true);
}

TEST_P(AccountApiTest, SignUpCreatesAnAccountThatSignsIn) {
    const json answer = Post("/api/sign-up/", SignUpForm());
    ASSERT_EQ(answer["status"], true) << answer.dump();
    EXPECT_TRUE(answer["success_message"].is_string());
    const std::string token = SignIn("new.pupil@school.example", "Secret123");
    const json user = Get("/api/profile/", token)["user_data"];
    EXPECT_EQ(user["first_name"], "Meera");
    EXPECT_EQ(user["class_id"], "7");
    // No picture gives an empty string, not null and not the bare base address.
    EXPECT_EQ(user["profile_pic"], "");
    // rfind from position 0 matches only at the start, so the stored value must begin with the
    // mark of an Argon2id hash.
    EXPECT_NE(Text("SELECT password_hash FROM account WHERE email = 'new.pupil@school.example'")
                  .rfind("$argon2id$", 0),
              std::string::npos);
}

TEST_P(AccountApiTest, TeacherSignUpStoresCollaboration) {
    auto form = With(With(SignUpForm(), "type", "1"), "collaboration", "0");
    ASSERT_EQ(Post("/api/sign-up/", form)["status"], true);
    const json user = Get("/api/profile/", SignIn("new.pupil@school.example", "Secret123"))["user_data"];
    EXPECT_EQ(user["type"], "1");
    EXPECT_EQ(user["collaboration"], "0");
    // The form still carries class "7", but a teacher's class comes from registering one, so the
    // field must have no effect here.
    EXPECT_TRUE(user["class_id"].is_null());
}

TEST_P(AccountApiTest, SignUpRefusalsNameTheProblem) {
    struct Case {
        httplib::Params form;
        std::string error;
    };
    // The password cases change the confirmation as well; otherwise "Passwords do not match."
    // would apply too and blur the cause. "short1" has letters and a digit and fails only on its
    // length.
    const std::vector<Case> cases = {
        {With(SignUpForm(), "email", "not-an-email"), "Enter a valid e-mail address."},
        {With(SignUpForm(), "email", "a@b"), "Enter a valid e-mail address."},
        {With(With(SignUpForm(), "password", "short1"), "confirm_password", "short1"),
         "Password must have at least 8 characters."},
        {With(With(SignUpForm(), "password", "onlyletters"), "confirm_password", "onlyletters"),
         "Password must contain letters and digits."},
        {With(SignUpForm(), "confirm_password", "Secret124"), "Passwords do not match."},
        {With(SignUpForm(), "first_name", "   "), "Enter your first name."},
        {With(SignUpForm(), "school", "  "), "Enter school name."},
        {Without(SignUpForm(), "city"), "Enter city name."},
        {With(SignUpForm(), "class", ""), "Select your class."},
        {With(SignUpForm(), "class", "999"), "Select your class."},
        {With(SignUpForm(), "class", "7x"), "Select your class."},
        {With(SignUpForm(), "type", "2"), "Choose student or teacher."},
        {With(SignUpForm(), "type", "1"), "Choose a collaboration option."},
        {With(SignUpForm(), "email", kStudent), "This e-mail address is already registered."},
    };
    for (const auto& c : cases) {
        const json answer = Post("/api/sign-up/", c.form);
        ASSERT_TRUE(IsRefusal(answer)) << c.error;
        // Compares the first error, which is what each single change should produce.
        EXPECT_EQ(answer["errors"][0], c.error) << answer.dump();
        EXPECT_FALSE(answer.contains("success_message"));
    }
    // Just the student and teacher from the start: no refused form created an account.
    EXPECT_EQ(Scalar("SELECT count(*) FROM account"), 2);
    // Several problems are all reported.
    EXPECT_EQ(Post("/api/sign-up/", {})["errors"].size(), 7u);
}

TEST_P(AccountApiTest, ProfileUpdateChangesNameAndTeachersCollaboration) {
    const std::string student = SignIn(kStudent, kStudentPassword);
    const json updated = Post("/api/profile/", {{"first_name", "Asha Rani"}}, student);
    ASSERT_EQ(updated["status"], true);
    EXPECT_TRUE(updated.contains("success_message"));
    EXPECT_EQ(Get("/api/profile/", student)["user_data"]["first_name"], "Asha Rani");

    EXPECT_TRUE(IsRefusal(Post("/api/profile/", {{"first_name", ""}}, student)));
    // The name alone would be accepted, but a student may not send a collaboration option. The
    // whole update is refused, so the next line still finds the old name.
    EXPECT_TRUE(IsRefusal(Post("/api/profile/", {{"first_name", "Asha"}, {"collaboration", "0"}}, student)));
    EXPECT_EQ(Get("/api/profile/", student)["user_data"]["first_name"], "Asha Rani");

    const std::string teacher = SignIn(kTeacher, kTeacherPassword);
    EXPECT_EQ(Post("/api/profile/", {{"first_name", "Ravi"}, {"collaboration", "0"}}, teacher)["status"],
              true);
    EXPECT_EQ(Get("/api/profile/", teacher)["user_data"]["collaboration"], "0");
    // The option is checked for its value too, not just for who sends it.
    EXPECT_TRUE(IsRefusal(Post("/api/profile/", {{"first_name", "Ravi"}, {"collaboration", "7"}}, teacher)));
}

TEST_P(AccountApiTest, SignOutRevokesTheToken) {
    const std::string token = SignIn(kStudent, kStudentPassword);
    // A second session of the same account, to show that signing out ends one token and not the
    // account's others.
    const std::string other = SignIn(kStudent, kStudentPassword);
    const json answer = Get("/api/logout/", token);
    EXPECT_EQ(answer["status"], true);
    EXPECT_TRUE(answer.contains("success_message"));
    EXPECT_TRUE(IsRefusal(Get("/api/profile/", token)));
    // A token that has ended can't sign out again; it is refused like an unknown one.
    EXPECT_TRUE(IsRefusal(Get("/api/logout/", token)));
    // Signing out one device leaves the other signed in.
    EXPECT_EQ(Get("/api/profile/", other)["status"], true);
}

TEST_P(AccountApiTest, ChangePasswordChecksTheOldOneAndKeepsTheToken) {
    const std::string token = SignIn(kStudent, kStudentPassword);
    const auto change = [&](const std::string& old, const std::string& fresh, const std::string& confirm) {
        return Post("/api/change-password/",
                    {{"old_password", old}, {"new_password", fresh}, {"confirm_password", confirm}}, token);
    };
    // One reason at a time: wrong old password, confirmation that differs, new password too short,
    // new password equal to the old.
    EXPECT_TRUE(IsRefusal(change("Wrong1234", "Newpass123", "Newpass123")));
    EXPECT_TRUE(IsRefusal(change(kStudentPassword, "Newpass123", "Newpass124")));
    EXPECT_TRUE(IsRefusal(change(kStudentPassword, "short", "short")));
    EXPECT_TRUE(IsRefusal(change(kStudentPassword, kStudentPassword, kStudentPassword)));
    // The old password is still accepted here, which also shows that the four refusals changed
    // nothing.
    const json answer = change(kStudentPassword, "Newpass123", "Newpass123");
    ASSERT_EQ(answer["status"], true);
    EXPECT_TRUE(answer.contains("success_message"));
    // The session that made the change stays signed in, although the old password no longer works
    // below.
    EXPECT_EQ(Get("/api/profile/", token)["status"], true);
    EXPECT_TRUE(IsRefusal(Post("/api/login/", {{"username", kStudent}, {"password", kStudentPassword}})));
    EXPECT_FALSE(SignIn(kStudent, "Newpass123").empty());
}

TEST_P(AccountApiTest, ForgotPasswordAnswersAlikeAndMailsOnlyKnownAddresses) {
    const json known = Post("/api/forgot-password/", {{"email", kStudent}});
    const json unknown = Post("/api/forgot-password/", {{"email", "nobody@school.example"}});
    ASSERT_EQ(known["status"], true);
    EXPECT_TRUE(known.contains("success_message"));
    // The whole answers are compared, so no field or wording can tell whether an address has an
    // account.
    EXPECT_EQ(known, unknown);
    const auto mails = TakeMails();
    // One mail after two requests: the unknown address got none, and this is the only difference
    // between them.
    ASSERT_EQ(mails.size(), 1u);
    // The line end belongs to the match, so the recipient must be exactly this address and not a
    // longer one that begins with it.
    EXPECT_NE(mails[0].find(std::string("To: ") + kStudent + "\r\n"), std::string::npos);
    EXPECT_TRUE(IsRefusal(Post("/api/forgot-password/", {{"email", "   "}})));
    EXPECT_TRUE(IsRefusal(Post("/api/forgot-password/", {})));
}

ARCLASS_ON_EVERY_STORAGE(AccountApiTest);
