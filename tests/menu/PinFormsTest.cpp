/*
 * Exercises the forms for changing a PIN and for requesting a forgotten one, from typed fields
 * through the recorded HTTP request to the pop-up and the state of the form. Each test reads the
 * request just sent as the last one recorded, answers it by hand and then lets simulated time
 * pass, because the forms react to an answer with a delay. The change request carries the user's
 * token, while the forgotten-PIN request goes out without one.
 */
#include <gtest/gtest.h>

#include "core/GenericConstant.h"
#include "menu/ChangePin.h"
#include "menu/ForgetPin.h"
#include "platform/http/WebForm.h"
#include "tests/menu/AccountFormFixtures.h"

TEST(ChangePin, SuccessKeepsTheUserSignedInClearsAndClosesTheForm) {
    PinFixture f;
    f.SignedIn();
    f.Open();
    f.Find("changepin_form")->SetActive(true);
    f.Type("changepin_form/old_pin", "Old12345");
    f.Type("changepin_form/new_pin", "New12345");
    f.Type("changepin_form/confirm_new_pin", "New12345");
    f.Get<ChangePin>("changepin_form").SendChangePinRequest();
    // Opening the menu may have recorded requests of its own, so the new one is addressed from the
    // end of the list and not by a fixed number.
    const auto& r = f.Request(f.RequestCount() - 1);
    EXPECT_EQ(r.url, f.Url("api/change-password/"));
    EXPECT_EQ(RecordingHttpTransport::Header(r, "X-API-KEY"), "tok123");
    // The whole body is compared, which pins the names and the order of the fields as well as
    // their values.
    EXPECT_EQ(r.body, "old_password=Old12345&new_password=New12345&confirm_password=New12345");
    f.Respond(f.RequestCount() - 1, R"({"status": true, "success_message": "Password changed"})");
    // Long enough for both the pop-up and the closing and unlocking of the form, so the checks
    // below need no order among themselves.
    f.Seconds(0.42);
    EXPECT_EQ(f.Label("popUpPanel/popUpMsg"), "Password changed");
    EXPECT_FALSE(f.Active("changepin_form"));
    EXPECT_FALSE(f.Locked("changepin_form/Card"));
    EXPECT_EQ(f.Get<InputField>("changepin_form/new_pin").GetText(), "");
    // A changed password must not end the session: the login flag and the old token both stay
    // valid for the next request.
    EXPECT_TRUE(AppLocalDBManager::LoginStatus());
    EXPECT_EQ(AppLocalDBManager::ApiToken(), "tok123");
}

TEST(ChangePin, ARefusalKeepsTheFormOpenAndUnlocksIt) {
    PinFixture f;
    f.SignedIn();
    f.Open();
    f.Find("changepin_form")->SetActive(true);
    // Nothing is typed first, so the refusal comes from the server's answer and not from a check
    // on the device.
    f.Get<ChangePin>("changepin_form").SendChangePinRequest();
    f.Respond(f.RequestCount() - 1, R"({"status": false, "errors": ["The old password is wrong."]})");
    f.Seconds(0.42);
    EXPECT_EQ(f.Label("popUpPanel/popUpMsg"), "The old password is wrong.");
    EXPECT_TRUE(f.Active("changepin_form"));
    EXPECT_FALSE(f.Locked("changepin_form/Card"));
}

// An address made of blanks counts as empty, so the form shows its own message and sends nothing,
// and the loader stays hidden.
TEST(ForgetPin, ABlankAddressShowsTheInlineMessageUntilSomethingIsTyped) {
    PinFixture f;
    f.Open();
    f.Find("forgotpin_form")->SetActive(true);
    f.Type("forgotpin_form/u_emailId", "   ");
    size_t before = f.RequestCount();
    f.Get<ForgetPin>("forgotpin_form").SendChangePinRequest();
    EXPECT_TRUE(f.Active("forgotpin_form/errorMsgGO"));
    EXPECT_EQ(f.RequestCount(), before);
    EXPECT_FALSE(f.Active("webRequestLoaderStatus"));
    // Frames alone must not hide the message; it goes on the frame after the field holds something
    // other than blanks.
    f.Frames(3);
    EXPECT_TRUE(f.Active("forgotpin_form/errorMsgGO"));
    f.Type("forgotpin_form/u_emailId", "   a");
    f.Frames(1);
    EXPECT_FALSE(f.Active("forgotpin_form/errorMsgGO"));
}

// Blanks around the address are ignored when testing for emptiness but are not cut off when
// sending.
TEST(ForgetPin, SendsTheAddressAsTypedAndAnyAnswerWithAMessageIsASuccess) {
    PinFixture f;
    f.Open();
    f.Find("forgotpin_form")->SetActive(true);
    f.Type("forgotpin_form/u_emailId", " asha@arclass.test ");
    f.Get<ForgetPin>("forgotpin_form").SendChangePinRequest();
    const auto& r = f.Request(f.RequestCount() - 1);
    EXPECT_EQ(r.url, f.Url("api/forgot-password/"));
    EXPECT_FALSE(RecordingHttpTransport::Header(r, "X-API-KEY"));
    // Form encoding turns each outer blank into a plus sign and the at sign into %40, so the body
    // proves the text was sent untrimmed.
    EXPECT_EQ(r.body, "email=+asha%40arclass.test+");
    // The status is false on purpose: the presence of success_message decides, so the form closes
    // and clears its field.
    f.Respond(f.RequestCount() - 1, R"({"status": false, "success_message": "Check your mail"})");
    EXPECT_TRUE(f.logs.Contains("success_message Check your mail"));
    f.Seconds(0.42);
    EXPECT_FALSE(f.Active("forgotpin_form"));
    EXPECT_EQ(f.Get<InputField>("forgotpin_form/u_emailId").GetText(), "");
}
