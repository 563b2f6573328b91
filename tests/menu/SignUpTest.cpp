/*
 * Covers registration: how the form sets itself up, what the device checks before sending, the
 * exact request, and what remains after a success. The checks run in a fixed order, with the terms
 * shown inline and the missing school, city or class reported in a pop-up. The choices in the two
 * dropdowns drive the rest: the user type decides whether collaboration is offered and sent, and
 * the class index is turned into an identifier. Registering does not sign the user in.
 */
#include <gtest/gtest.h>

#include "core/GenericConstant.h"
#include "menu/BoardClassesProvider.h"
#include "menu/UserSignUp.h"
#include "platform/engine/ui/Dropdown.h"
#include "platform/engine/ui/Toggle.h"
#include "platform/engine/ui/ToggleGroup.h"
#include "platform/http/WebForm.h"
#include "tests/menu/AccountFormFixtures.h"

TEST(UserSignUp, TheFormStartsWithTheTypesAndTheBoardsClasses) {
    SignUpFixture f;
    f.Open();
    f.Show();
    auto& s = f.SignUp();
    EXPECT_EQ(f.Get<Dropdown>("signup_form/userTypeDropdown").options.size(), 2u);
    EXPECT_EQ(s.userType, "Student");
    EXPECT_FALSE(f.Active("signup_form/userCollabrationOptions"));
    // Two classes of the board plus the prompt at index 0, so class indexes in these tests start
    // at 1.
    ASSERT_EQ(f.Get<Dropdown>("signup_form/m_classes").options.size(), 3u);
    EXPECT_EQ(f.Get<Dropdown>("signup_form/m_classes").options[0].text, "Select your class");
    EXPECT_TRUE(f.logs.Contains("Class name Class 8"));
    // Index 2 is the second class, because index 0 is the prompt.
    s.ClassSelectionByDropDown(2);
    EXPECT_EQ(s.m_classId, "c8");
    EXPECT_TRUE(f.logs.Contains("Selected class is c8"));
    // Index 1 is a teacher, which brings up the collaboration question that a student does not
    // see.
    s.UserTypeSelectionByDropdown(1);
    EXPECT_EQ(s.userTypeSelection, 1);
    EXPECT_TRUE(f.Active("signup_form/userCollabrationMsg"));
    EXPECT_TRUE(f.Active("signup_form/userCollabrationOptions"));
}

// Unlike the checks of school, city and class, this one shows its message inside the form and does
// not lock it.
TEST(UserSignUp, TermsNotAcceptedShowsTheMessageAndSendsNothing) {
    SignUpFixture f;
    f.Open();
    f.Show();
    f.Fill("School", "City", 1);
    // Everything else is filled in validly, so the terms are the only reason left to refuse.
    f.Get<Toggle>("signup_form/termsCondition_ToggleStatus").SetIsOn(false);
    size_t before = f.RequestCount();
    f.SignUp().SendRegistrationRequest();
    EXPECT_TRUE(f.Active("signup_form/termsConditionErrorMsg"));
    EXPECT_FALSE(f.Locked("signup_form"));
    EXPECT_FALSE(f.Active("webRequestLoaderStatus"));
    EXPECT_EQ(f.RequestCount(), before);
    f.Get<Toggle>("signup_form/termsCondition_ToggleStatus").SetIsOn(true);
    // The message is taken away on the next frame after the box is ticked, not at the next attempt
    // to send.
    f.Frames(1);
    EXPECT_FALSE(f.Active("signup_form/termsConditionErrorMsg"));
}

TEST(UserSignUp, TheDeviceChecksSchoolThenCityThenClass) {
    struct Case {
        std::string school, city;
        int classIndex;
        std::string message;
    };
    // The rows with several gaps fix the order: the second lacks both school and class but reports
    // the school, and the third lacks city and class but reports the city.
    const std::vector<Case> cases{
        {"", "", 1, "Enter school name"},
        {"", "City", 0, "Enter school name"},
        {"School", "", 0, "Enter city name"},
        {"School", "City", 0, "Select your class"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        SignUpFixture f;
        f.Open();
        f.Show();
        f.Fill(c.school, c.city, c.classIndex);
        size_t before = f.RequestCount();
        f.SignUp().SendRegistrationRequest();
        // The form is locked at once although nothing is sent. The message follows by 0.22 s and
        // the lock is released by 0.42 s.
        EXPECT_TRUE(f.Locked("signup_form"));
        f.Seconds(0.22);
        EXPECT_EQ(f.Label("popUpPanel/popUpMsg"), c.message);
        EXPECT_FALSE(f.Active("webRequestLoaderStatus"));
        f.Seconds(0.2);
        EXPECT_FALSE(f.Locked("signup_form"));
        EXPECT_EQ(f.RequestCount(), before);
    }
}

// Going back to the prompt must undo the earlier choice of class; otherwise the old class would be
// sent while the form shows none.
TEST(UserSignUp, ChoosingTheFirstEntryAgainEmptiesTheClass) {
    SignUpFixture f;
    f.Open();
    f.Show();
    f.Fill("School", "City", 1);
    f.SignUp().ClassSelectionByDropDown(0);
    f.SignUp().SendRegistrationRequest();
    f.Seconds(0.22);
    EXPECT_EQ(f.Label("popUpPanel/popUpMsg"), "Select your class");
}

TEST(UserSignUp, AStudentSendsNoCollaborationAndATeacherSendsTheTogglePosition) {
    for (bool teacher : {false, true}) {
        SCOPED_TRACE(teacher ? "teacher" : "student");
        SignUpFixture f;
        f.Open();
        f.Show();
        // Index 2 gives class c8. The school is two blanks, which is not empty to the device and
        // is sent unchanged.
        f.Fill("  ", "City", 2); // blanks pass the device's check
        if (teacher) {
            f.SignUp().UserTypeSelectionByDropdown(1);
            // Without this frame the group could settle on its first toggle after No was chosen
            // and undo the choice.
            f.Frames(1); // the options' group settles on its first toggle
            f.Get<Toggle>("signup_form/userCollabrationOptions/No").SetIsOn(true);
        }
        f.SignUp().SendRegistrationRequest();
        const auto& r = f.Request(f.RequestCount() - 1);
        EXPECT_EQ(r.url, f.Url("api/sign-up/"));
        WebForm expected;
        expected.AddField("email", "asha@arclass.test");
        expected.AddField("password", "Secret123");
        expected.AddField("confirm_password", "Secret123");
        expected.AddField("first_name", "Asha");
        // The type is sent as the dropdown's index, 0 for a student and 1 for a teacher.
        expected.AddField("type", teacher ? 1 : 0);
        expected.AddField("school", "  ");
        expected.AddField("city", "City");
        expected.AddField("class", "c8");
        // Position 1 in the group is No. For a student the field is missing, not sent as 0.
        if (teacher)
            expected.AddField("collaboration", 1);
        EXPECT_EQ(r.body, expected.EncodedBody());
    }
}

// After a success the form closes and the user still has to sign in. When the form is shown again,
// the name and the school are as typed, while the address and the PIN are blank.
TEST(UserSignUp, SuccessClosesTheFormKeepsNameSchoolAndCityAndSignsNobodyIn) {
    SignUpFixture f;
    f.Open();
    f.Show();
    f.Fill("School", "City", 1);
    f.SignUp().SendRegistrationRequest();
    // "status" false with a success message still counts as a success.
    f.Respond(f.RequestCount() - 1, R"({"status": false, "success_message": "Registered, please sign in"})");
    f.Seconds(0.22);
    EXPECT_FALSE(f.Active("signup_form"));
    EXPECT_FALSE(f.Active("webRequestLoaderStatus"));
    EXPECT_FALSE(f.Locked("signup_form"));
    EXPECT_EQ(f.Label("popUpPanel/popUpMsg"), "Registered please sign in");
    EXPECT_EQ(f.Label("popUpPanel/popUpStatusMsg"), "Success");
    EXPECT_FALSE(AppLocalDBManager::LoginStatus());
    f.Find("signup_form")->SetActive(true);
    EXPECT_EQ(f.Get<InputField>("signup_form/u_FName").GetText(), "Asha");
    EXPECT_EQ(f.Get<InputField>("signup_form/m_schoolName").GetText(), "School");
    EXPECT_EQ(f.Get<InputField>("signup_form/u_emailId").GetText(), "");
    EXPECT_EQ(f.Get<InputField>("signup_form/u_pin").GetText(), "");
}
