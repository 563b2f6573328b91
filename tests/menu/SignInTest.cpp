/*
 * Follows signing in from the typed fields to the stored account data and the reloaded menu. A
 * successful answer stores the token and profile texts first; the login flag is set and the menu
 * rebuilt later. A teacher without a class takes a detour: a second request, sent with the new
 * token, registers a class, and the login is complete only after its answer. Texts are decoded
 * from JSON and then lose their quotes and commas before they are stored or shown. The fixture's
 * builds counter tells whether the menu has been reloaded.
 */
#include <gtest/gtest.h>

#include "core/GenericConstant.h"
#include "menu/UserSignIn.h"
#include "platform/http/WebForm.h"
#include "tests/menu/AccountFormFixtures.h"

namespace {

// Type 1 is a teacher, and the null class_id is what triggers the registration of a class. The
// escaped slashes in the picture address check that texts are decoded before they are stored.
const char* kTeacherWithoutClass =
    R"({"status": true, "api_token": "newtoken42", "success_message": "Welcome",
    "user_data": {"email_id": "teacher@arclass.test", "profile_pic": "https:\/\/pics.test\/t.png",
                  "type": "1", "class_id": null}})";

} // namespace

// The name holds a blank and the password an ampersand, so an unescaped value would split or
// change the fields of the body.
TEST(UserSignIn, SendsTheFieldsInOrderWithoutAToken) {
    SignInFixture f;
    f.Open();
    f.Submit("a b@arclass.test", "pa&ss");
    // While the request is open the loader shows and the form is locked.
    EXPECT_TRUE(f.Active("webRequestLoaderStatus"));
    EXPECT_TRUE(f.Locked("signin_form"));
    const auto& r = f.Request(f.LoginIndex());
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.url, f.Url("api/login/"));
    WebForm expected;
    expected.AddField("username", "a b@arclass.test");
    expected.AddField("password", "pa&ss");
    expected.AddField("app_version", GenericConstant::GET_APP_VERSION());
    expected.AddField("device_id", GenericConstant::DEVICE_UNIQUE_ID());
    expected.AddField("device_type", "android");
    EXPECT_EQ(r.body, expected.EncodedBody());
    // No token exists before the sign-in, so the header must be missing altogether, not sent
    // empty.
    EXPECT_FALSE(RecordingHttpTransport::Header(r, "X-API-KEY"));
}

// The token has to be stored before the class is requested, since that request authenticates with
// it.
TEST(UserSignIn, ATeacherWithoutAClassRegistersOneWithTheNewTokenBeforeTheMenuReloads) {
    SignInFixture f;
    f.Open();
    f.Submit("teacher@arclass.test", "Teacher123");
    f.Respond(f.LoginIndex(), kTeacherWithoutClass);
    EXPECT_TRUE(f.logs.Contains("Class id is null, call another api to get class id"));
    EXPECT_EQ(f.store.GetString("api_token"), "newtoken42");
    EXPECT_EQ(f.store.GetString("email_id"), "teacher@arclass.test");
    EXPECT_EQ(f.store.GetString("avatar_url"), "https://pics.test/t.png");
    // The token goes to the store but must not appear in a log line, not even as part of one.
    EXPECT_FALSE(f.LoggedPart("newtoken42"));

    // The registration is sent as soon as the login is answered, so it is the last request without
    // any frame being stepped.
    size_t registerIndex = f.RequestCount() - 1;
    const auto& r = f.Request(registerIndex);
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.url, f.Url("api/register-class/"));
    EXPECT_EQ(RecordingHttpTransport::Header(r, "X-API-KEY"), "newtoken42");
    // A full second is far longer than the delay of an ordinary sign-in, so a login flag that is
    // still false shows the form really waits for the class.
    f.Seconds(1);
    EXPECT_FALSE(AppLocalDBManager::LoginStatus()); // waits for the class
    EXPECT_EQ(f.builds, 1);

    f.Respond(registerIndex, R"({"status": true, "message": "Class registered", "class_id": "77"})");
    EXPECT_TRUE(f.logs.Contains("Class registered"));
    EXPECT_TRUE(f.logs.Contains("Store class id - 77"));
    EXPECT_EQ(f.store.GetString("class_id"), "77");
    // The flag is set and the menu rebuilt on the frames after the class is stored, so the
    // reloaded menu already finds it.
    f.Frames(2);
    EXPECT_TRUE(AppLocalDBManager::LoginStatus());
    EXPECT_EQ(f.builds, 2);
    // Counts over the whole run, including what the reloaded menu sends: with the class stored, it
    // must not be registered a second time.
    size_t registers = 0;
    for (auto& request : f.transport.Requests())
        registers += request.url == f.Url("api/register-class/");
    EXPECT_EQ(registers, 1u);
}

TEST(UserSignIn, StoresTheClassOnlyForATeacherThatHasOne) {
    struct Case {
        const char* body;
        std::string classId;
    };
    // A teacher with class 12 replaces the stored value. A student's class 8 is ignored, and an
    // answer without user_data leaves the old value too. The last answer also has no status, yet
    // its token makes it a success.
    const std::vector<Case> cases{
        {R"({"status": true, "api_token": "t", "user_data": {"type": "1", "class_id": "12"}})", "12"},
        {R"({"status": true, "api_token": "t", "user_data": {"type": "0", "class_id": "8"}})", "old"},
        {R"({"api_token": "t"})", "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        SignInFixture f;
        AppLocalDBManager::ClassId("old");
        f.Open();
        f.Submit("x@arclass.test", "pw");
        // Taken after the login request went out, so an unchanged count means the answer led to no
        // further request.
        size_t before = f.RequestCount();
        f.Respond(f.LoginIndex(), c.body);
        EXPECT_EQ(f.RequestCount(), before); // no register-class
        EXPECT_EQ(f.store.GetString("class_id"), c.classId);
        EXPECT_EQ(f.store.GetString("api_token"), "t");
        f.Seconds(0.2);
        f.Frames(1);
        EXPECT_TRUE(AppLocalDBManager::LoginStatus());
        EXPECT_EQ(f.builds, 2);
    }
}

// The stored texts come from the members' decoded characters; JSON null still reads as
// "null" (a teacher without a class) and a number as its digits.
TEST(UserSignIn, StoresTheDecodedTextsOfTheAnswer) {
    struct Case {
        std::string answer;
        std::string key, stored;
        bool registers;
    };
    const std::vector<Case> cases{
        {R"({"api_token": "to\\k\"en"})", "api_token", "to\\ken", false},
        {R"({"api_token": "t", "user_data": {"email_id": "o\"brien,\n@arclass.test"}})", "email_id",
         "obrien\n@arclass.test", false},
        {R"({"api_token": "t", "user_data": {"profile_pic": "https:\/\/pics.test\/\u0939.png"}})",
         "avatar_url", "https://pics.test/\xe0\xa4\xb9.png", false},
        {R"({"api_token": "t", "user_data": {"type": 1, "class_id": 12}})", "class_id", "12", false},
        {R"({"api_token": "t", "user_data": {"type": "1", "class_id": null}})", "class_id", "old", true},
        // The string "null" reads as JSON null does.
        {R"({"api_token": "t", "user_data": {"type": "1", "class_id": "null"}})", "class_id", "old", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        SignInFixture f;
        AppLocalDBManager::ClassId("old");
        f.Open();
        f.Submit("x@arclass.test", "pw");
        size_t before = f.RequestCount();
        f.Respond(f.LoginIndex(), c.answer);
        EXPECT_EQ(f.store.GetString(c.key), c.stored);
        // One extra request is the class registration, expected just for the two teachers whose
        // class reads as null; their old class stays until that request is answered.
        EXPECT_EQ(f.RequestCount(), before + (c.registers ? 1 : 0));
    }
}

// The registration answer gets the same treatment as the login answer: its quotes are dropped, its
// escapes decoded, and a numeric class is stored as text.
TEST(UserSignIn, TheRegisteredClassAndItsMessageAreDecoded) {
    SignInFixture f;
    f.Open();
    f.Submit("teacher@arclass.test", "Teacher123");
    f.Respond(f.LoginIndex(), kTeacherWithoutClass);
    f.Respond(f.RequestCount() - 1, R"({"message": "Class \"7A\" registered\/\u0939", "class_id": 77})");
    EXPECT_TRUE(f.logs.Contains("Class 7A registered/\xe0\xa4\xb9"));
    EXPECT_EQ(f.store.GetString("class_id"), "77");
}

// Three moments are told apart. At 0.18 s the loader still shows, at 0.22 s the message has
// replaced it while the form is locked, and at 0.42 s the form is free again. Cleaning takes out
// the comma but keeps the hyphen and the full stop.
TEST(UserSignIn, ARefusalWarnsWithTheCleanedErrorsAndUnlocksAfterPointFourSeconds) {
    SignInFixture f;
    f.Open();
    f.Submit("x@arclass.test", "bad");
    f.Respond(f.LoginIndex(), R"({"status": false, "errors": ["Wrong e-mail, or password."]})");
    f.Seconds(0.18);
    EXPECT_TRUE(f.Active("webRequestLoaderStatus"));
    f.Seconds(0.04);
    EXPECT_FALSE(f.Active("webRequestLoaderStatus"));
    EXPECT_EQ(f.Label("popUpPanel/popUpMsg"), "Wrong e-mail or password.");
    EXPECT_TRUE(f.Locked("signin_form"));
    f.Seconds(0.2);
    EXPECT_FALSE(f.Locked("signin_form"));
    EXPECT_FALSE(AppLocalDBManager::LoginStatus());
    EXPECT_EQ(f.store.GetString("api_token"), "");
    // The fields keep what was typed.
    EXPECT_EQ(f.Get<InputField>("signin_form/u_pin").GetText(), "bad");
}

// The newer request wins, even when the older one would have been a success.
TEST(UserSignIn, ASecondTapDropsTheFirstRequest) {
    SignInFixture f;
    f.Open();
    f.Submit("x@arclass.test", "first");
    size_t first = f.LoginIndex();
    f.SignIn().SendSignInRequest();
    size_t second = f.LoginIndex();
    ASSERT_EQ(second, first + 1);
    // The first answer carries a token on purpose. Had it been delivered, the token would be in
    // the store at the end of the test.
    EXPECT_FALSE(f.transport.Respond(first, 200, R"({"status": true, "api_token": "one"})"));
    f.Respond(second, R"({"status": false, "errors": ["Second"]})");
    f.Seconds(0.5);
    EXPECT_EQ(f.Label("popUpPanel/popUpMsg"), "Second");
    EXPECT_EQ(f.store.GetString("api_token"), "");
}

TEST(UserSignIn, ShowingOrClosingTheFormClearsBothFields) {
    SignInFixture f;
    f.Open();
    f.Submit("x@arclass.test", "pw");
    f.SignIn().Close();
    EXPECT_EQ(f.Get<InputField>("signin_form/u_emailId").GetText(), "");
    f.Type("signin_form/u_pin", "again");
    // Hiding and showing the form is enough to clear it, without a call to Close.
    f.Find("signin_form")->SetActive(false);
    f.Find("signin_form")->SetActive(true);
    EXPECT_EQ(f.Get<InputField>("signin_form/u_pin").GetText(), "");
}
