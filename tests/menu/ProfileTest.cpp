/*
 * Checks how the stored profile is shown and how it is edited. The view reads its texts from
 * AppLocalDBManager, so tests store values before they open the menu. Saving sends the form to the
 * profile address, and after a success the form closes and the profile is fetched again from the
 * same address with a GET. Collaboration is stored as a choice index, where 0 means yes and 1
 * means no, and both the view and the form depend on that.
 */
#include <gtest/gtest.h>

#include "core/GenericConstant.h"
#include "menu/UpdateProfile.h"
#include "menu/UserProfile.h"
#include "platform/engine/ui/Toggle.h"
#include "platform/engine/ui/ToggleGroup.h"
#include "platform/http/WebForm.h"
#include "tests/menu/AccountFormFixtures.h"

// Collaboration and class are stored too, so it is the user type, not missing data, that hides the
// two rows.
TEST(UserProfile, AStudentSeesNoTeacherRowsWhateverIsStored) {
    ProfileFixture f;
    AppLocalDBManager::FirstName("Asha");
    AppLocalDBManager::EmailId("asha@arclass.test");
    AppLocalDBManager::UserType("Student");
    AppLocalDBManager::Collaboration("0");
    AppLocalDBManager::ClassId("8");
    AppLocalDBManager::ARChallengeScore("5/8");
    f.OpenAnswered();
    f.ShowView();
    EXPECT_EQ(f.Label("ProfileScreen/profile_form/first_name"), "Asha");
    EXPECT_EQ(f.Label("ProfileScreen/profile_form/email_id"), "asha@arclass.test");
    EXPECT_EQ(f.Label("ProfileScreen/profile_form/score"), "5/8");
    EXPECT_FALSE(f.Active("ProfileScreen/profile_form/CollaborationRow"));
    EXPECT_FALSE(f.Active("ProfileScreen/profile_form/ClassRow"));
}

TEST(UserProfile, ATeacherSeesYesOnlyForChoiceZeroAndTheClass) {
    // The empty string stands for a teacher with no stored choice, which has to read as No just
    // like 1.
    for (const char* choice : {"0", "1", ""}) {
        ProfileFixture f;
        AppLocalDBManager::UserType("Teacher");
        AppLocalDBManager::Collaboration(choice);
        AppLocalDBManager::ClassId("77");
        f.OpenAnswered();
        f.ShowView();
        EXPECT_TRUE(f.Active("ProfileScreen/profile_form/CollaborationRow"));
        EXPECT_EQ(f.Label("ProfileScreen/profile_form/CollaborationRow/collabration"),
                  std::string(choice) == "0" ? "Yes" : "No");
        EXPECT_EQ(f.Label("ProfileScreen/profile_form/ClassRow/class_id"), "77");
    }
}

// A teacher who already said yes, and a student with any choice, get no collaboration options, and
// then the field is left out of the request as well.
TEST(UpdateProfile, TheFormOffersCollaborationOnlyToTeachersWhoChoseNo) {
    struct Case {
        const char* type;
        const char* choice;
        bool offered;
    };
    for (const Case& c :
         std::vector<Case>{{"Teacher", "1", true}, {"Teacher", "0", false}, {"Student", "1", false}}) {
        ProfileFixture f;
        AppLocalDBManager::UserType(c.type);
        AppLocalDBManager::Collaboration(c.choice);
        AppLocalDBManager::FirstName("Asha");
        f.OpenAnswered();
        f.Find("updateProfile_form")->SetActive(true);
        // The form gets a frame to fill itself from the stored profile before its fields are read.
        f.Frames(1);
        EXPECT_EQ(f.Active("updateProfile_form/colloabrationBG"), c.offered);
        EXPECT_EQ(f.Get<InputField>("updateProfile_form/first_name").GetText(), "Asha");
        // No is selected explicitly so that the request carries 1; it is the second choice,
        // counted from 0.
        if (c.offered)
            f.Get<Toggle>("updateProfile_form/colloabrationBG/No").SetIsOn(true);
        f.Update().SendUpdateProfileRequest();
        const auto& r = f.Request(f.RequestCount() - 1);
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(r.url, f.Url("api/profile/"));
        EXPECT_EQ(RecordingHttpTransport::Header(r, "X-API-KEY"), "tok123");
        // Building the expected body with WebForm applies the same encoding as the request, so the
        // comparison covers names, order and the absence of an extra field.
        WebForm expected;
        expected.AddField("first_name", "Asha");
        if (c.offered)
            expected.AddField("collaboration", 1);
        EXPECT_EQ(r.body, expected.EncodedBody());
    }
}

// The empty name is caught on the device, so the form must not stay locked waiting for an answer
// that will not come.
TEST(UpdateProfile, AnEmptyNameShowsTheMessageForFiveSecondsAndSendsNothing) {
    ProfileFixture f;
    f.OpenAnswered();
    f.Find("updateProfile_form")->SetActive(true);
    size_t before = f.RequestCount();
    f.Update().SendUpdateProfileRequest();
    EXPECT_TRUE(f.Active("updateProfile_form/errorMessage"));
    EXPECT_FALSE(f.Locked("updateProfile_form/Card"));
    // 4.9 s is just inside the five seconds and 4.9 + 0.2 = 5.1 s just past them, so the pair of
    // checks brackets the moment the message goes.
    f.Seconds(4.9);
    EXPECT_TRUE(f.Active("updateProfile_form/errorMessage"));
    f.Seconds(0.2);
    EXPECT_FALSE(f.Active("updateProfile_form/errorMessage"));
    EXPECT_EQ(f.RequestCount(), before);
}

TEST(UpdateProfile, SuccessClosesTheFormThenRefreshesTheStoredProfile) {
    ProfileFixture f;
    f.OpenAnswered();
    f.Find("updateProfile_form")->SetActive(true);
    f.Type("updateProfile_form/first_name", "Asha");
    f.Update().SendUpdateProfileRequest();
    f.Update().SendUpdateProfileRequest(); // a second save drops the first
    // The two saves are the last two requests, oldest first.
    size_t first = f.RequestCount() - 2, second = f.RequestCount() - 1;
    // Respond returns false because the first request was dropped by the second, so its answer
    // reaches nobody.
    EXPECT_FALSE(f.transport.Respond(first, 200, R"({"status": true, "success_message": "First"})"));
    f.Respond(second, R"({"status": true, "success_message": "Profile updated, thanks"})");
    // The answer takes effect in two steps. By 0.22 s the pop-up shows, with the comma removed
    // from the message, while the form is still open; by 0.42 s the form is closed and unlocked.
    f.Seconds(0.22);
    EXPECT_EQ(f.Label("popUpPanel/popUpMsg"), "Profile updated thanks");
    EXPECT_TRUE(f.logs.Contains("Profile updated thanks"));
    EXPECT_TRUE(f.Active("updateProfile_form"));
    // Counted after the pop-up, so the refresh has to start in the second step, together with the
    // closing of the form.
    size_t before = f.RequestCount();
    f.Seconds(0.2);
    EXPECT_FALSE(f.Active("updateProfile_form"));
    EXPECT_FALSE(f.Locked("updateProfile_form/Card"));
    // An ASSERT, because the lines below index the new request and would read past the list if it
    // were absent.
    ASSERT_EQ(f.RequestCount(), before + 1);
    EXPECT_EQ(f.Request(before).url, f.Url("api/profile/"));
    EXPECT_EQ(f.Request(before).method, "GET");
}
