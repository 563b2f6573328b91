/*
 * Runs a table of account forms against a table of failed answers, one fresh menu for each pair. A
 * form's row says how to open and submit it, which object locks, which outcomes it adds and what
 * else to check. The test joins the shared failures with the row's own, sends the answer and
 * checks the popup, the loader and the lock. The request under test is taken to be the latest one
 * sent, so a submit function must leave it last.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/GenericConstant.h"
#include "tests/menu/AccountFormFixtures.h"

// Every account form follows one rule when its request fails or is refused: the busy
// indicator goes, the user is told why, and the form unlocks. One table over form and
// outcome holds it; what a form adds of its own is in its row.

namespace {

// Network is no answer at all, Http an error status, Unreadable a 200 whose body cannot be used,
// and Refusal a well-formed answer that says no. The kind only steers the forms' own checks; how
// the answer is sent depends on the status.
enum class Kind { Network, Http, Unreadable, Refusal };

// One answer and the popup text it must lead to. The name appears only in the failure trace.
struct Outcome {
    const char* name;
    Kind kind;
    long status; // 0: no answer
    std::string body;
    std::string message;
};

// A function-local static is built on the first call, inside the running test, and so does not
// depend on the order in which other files' constants are initialised.
const std::vector<Outcome>& Failures() {
    static const std::vector<Outcome> kFailures{
        {"no connection", Kind::Network, 0, "", GenericConstant::NETWORK_ERROR_MSG},
        {"server error", Kind::Http, 500, "", GenericConstant::SERVER_ERROR_MSG},
        {"gateway page", Kind::Http, 502, "<html>Bad gateway</html>", GenericConstant::SERVER_ERROR_MSG},
        {"not json", Kind::Unreadable, 200, "not json", GenericConstant::SERVER_ERROR_MSG},
        {"empty answer", Kind::Unreadable, 200, "", GenericConstant::SERVER_ERROR_MSG},
    };
    return kFailures;
}

// Both hooks may be empty, and the test asks before calling them. A row that needs just the second
// one writes {} in the place of the first, as sign-up does.
struct Form {
    const char* name;
    // The menu opened with the form shown and its request sent.
    std::function<std::shared_ptr<MenuFixture>()> submit;
    std::string lockedPath;   // the object whose canvas group locks
    std::vector<Outcome> own; // its refusal, and answers only it reads as a failure
    // Checks of this form's own, right after the answer and once it has unlocked.
    std::function<void(MenuFixture&, Kind)> afterAnswer;
    std::function<void(MenuFixture&, Kind)> afterUnlock;
};

// The log line of the kind of failure, where the form writes one; `only`: and not the
// other kind's.
std::function<void(MenuFixture&, Kind)> LogsItsKind(bool only) {
    // Captures the flag by value, because the returned function outlives this call.
    return [only](MenuFixture& f, Kind kind) {
        const char* network = "There is internet connection error!";
        const char* server = "There is server error!";
        // Unreadable answers and refusals are not checked for a log line.
        if (kind != Kind::Network && kind != Kind::Http)
            return;
        EXPECT_TRUE(f.logs.Contains(kind == Kind::Network ? network : server));
        if (only) {
            EXPECT_FALSE(f.logs.Contains(kind == Kind::Network ? server : network));
        }
    };
}

const std::vector<Form>& Forms() {
    static const std::vector<Form> kForms{
        {"sign-in",
         [] {
             // Handed on as a pointer to MenuFixture. The shared_ptr remembers the type it was
             // made with, so the whole derived fixture is destroyed.
             auto f = std::make_shared<SignInFixture>();
             f->Open();
             f->Submit("x@arclass.test", "pw");
             return f;
         },
         "signin_form",
         {{"refusal", Kind::Refusal, 200, R"({"status": false, "errors": ["Wrong e-mail, or password."]})",
           "Wrong e-mail or password."}},
         [](MenuFixture& f, Kind kind) {
             // The refusal in this row also loses a comma: "Wrong e-mail, or password." is shown
             // as "Wrong e-mail or password."
             if (kind != Kind::Refusal) {
                 EXPECT_TRUE(f.logs.Contains("Object is null"));
             }
         },
         [](MenuFixture&, Kind) { EXPECT_FALSE(AppLocalDBManager::LoginStatus()); }},
        {"sign-up",
         [] {
             // The two errors of this row's refusal are shown as one text with nothing between
             // them. Its 404 has a readable body, yet the general server message is expected, so
             // the status outranks the body.
             auto f = std::make_shared<SignUpFixture>();
             f->Open();
             f->Show();
             f->Fill("School", "City", 1);
             f->SignUp().SendRegistrationRequest();
             return f;
         },
         "signup_form",
         {{"refusal", Kind::Refusal, 200,
           R"({"status": false, "errors": ["Passwords differ.", "E-mail taken."]})",
           "Passwords differ.E-mail taken."},
          {"not found", Kind::Http, 404, R"({"status": false})", GenericConstant::SERVER_ERROR_MSG}},
         {},
         [](MenuFixture& f, Kind) { EXPECT_TRUE(f.Active("signup_form")); }},
        {"update profile",
         [] {
             // The start-up requests are answered before the form is sent, which leaves the update
             // as the latest request and the only one open from here.
             auto f = std::make_shared<ProfileFixture>();
             f->OpenAnswered();
             f->Find("updateProfile_form")->SetActive(true);
             f->Type("updateProfile_form/first_name", "Asha");
             f->Update().SendUpdateProfileRequest();
             return f;
         },
         "updateProfile_form/Card",
         {{"refusal", Kind::Refusal, 200, R"({"status": false, "errors": ["Name too long."]})",
           "Name too long."}},
         LogsItsKind(false)},
        {"change pin",
         [] {
             auto f = std::make_shared<PinFixture>();
             // Stored before the menu opens, and here instead of in PinFixture, because the
             // forgot-pin row uses the same fixture without signing in.
             f->SignedIn();
             f->Open();
             f->Find("changepin_form")->SetActive(true);
             f->Get<ChangePin>("changepin_form").SendChangePinRequest();
             return f;
         },
         "changepin_form/Card",
         {{"refusal", Kind::Refusal, 200, R"({"status": false, "errors": ["The old password is wrong."]})",
           "The old password is wrong."}},
         LogsItsKind(true),
         [](MenuFixture& f, Kind) {
             // A failed change must neither sign the user out nor close the form.
             EXPECT_TRUE(AppLocalDBManager::LoginStatus());
             EXPECT_TRUE(f.Active("changepin_form"));
         }},
        {"forgot pin",
         [] {
             // This row's refusal carries its errors as a plain string, not a list, and the text
             // must still reach the popup.
             auto f = std::make_shared<PinFixture>();
             f->Open();
             f->Find("forgotpin_form")->SetActive(true);
             f->Type("forgotpin_form/u_emailId", "asha@arclass.test");
             f->Get<ForgetPin>("forgotpin_form").SendChangePinRequest();
             return f;
         },
         "forgotpin_form/Card",
         {{"refusal", Kind::Refusal, 200, R"({"status": false, "errors": "Too many tries"})",
           "Too many tries"}}},
    };
    return kForms;
}

} // namespace

TEST(AccountForms, AFailedOrRefusedRequestWarnsAndUnlocksTheForm) {
    for (const Form& form : Forms()) {
        // A copy, since the form's own outcomes are appended and the shared table must stay as it
        // is for the next form.
        std::vector<Outcome> outcomes = Failures();
        outcomes.insert(outcomes.end(), form.own.begin(), form.own.end());
        for (const Outcome& outcome : outcomes) {
            SCOPED_TRACE(std::string(form.name) + ", " + outcome.name);
            // A new menu for each outcome, so no popup or lock is left over from the one before.
            std::shared_ptr<MenuFixture> f = form.submit();
            // Without this check, a form that never locked would pass the unlock check below.
            EXPECT_TRUE(f->Locked(form.lockedPath));
            const size_t request = f->RequestCount() - 1;
            if (outcome.status == 0)
                f->FailNetwork(request);
            else
                f->Respond(request, outcome.body, outcome.status);
            // Called before more time is run, while the form may still be locked. Calling an empty
            // std::function would throw, hence the test.
            if (form.afterAnswer)
                form.afterAnswer(*f, outcome.kind);
            // The loader, the popup and the lock are judged after this wait and not at the instant
            // of the answer.
            f->Seconds(0.42);
            EXPECT_FALSE(f->Active("webRequestLoaderStatus"));
            EXPECT_EQ(f->Label("popUpPanel/popUpMsg"), outcome.message);
            EXPECT_FALSE(f->Locked(form.lockedPath));
            if (form.afterUnlock)
                form.afterUnlock(*f, outcome.kind);
        }
    }
}
