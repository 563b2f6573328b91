/*
 * Drives the menu controller through start-up, version check, profile refresh, sign-out, popups
 * and picture loading, with recorded requests in place of a server. A test prepares the store and
 * the platform, opens the menu, answers requests by index, and then looks at panels, stored keys
 * and log lines. The indices depend on the login state: a signed-out start sends only the version
 * request as 0, while a signed-in start sends the profile as 0 and the version as 1, so the next
 * request is 2.
 */
#include <gtest/gtest.h>

#include "core/GenericConstant.h"
#include "platform/engine/ui/Sprite.h"
#include "tests/menu/MenuFixture.h"

namespace {

// Expected values are taken from the app's own version, so the tests keep working when it changes.
const std::string& AppVersion() {
    return GenericConstant::GET_APP_VERSION();
}

// A version answer whose four platforms carry their own version and link.
std::string VersionAnswer(const std::string& androidVuforia, const std::string& others) {
    // Only the first platform gets its own version; the other three share `others`, so a test can
    // tell whether the right entry was read. The first link has escaped slashes and must still
    // come out as a plain address. The comma in the message is there to be removed: the popup
    // reads "Update please".
    return R"({"status": true, "version": {"message": "Update, please", "vuforia_android_version": ")" +
           androidVuforia +
           R"(", "vuforia_android_link": "https:\/\/store.test\/va", "vuforia_ios_version": ")" + others +
           R"(", "vuforia_ios_link": "https://store.test/vi", "arcore_android_version": ")" + others +
           R"(", "arcore_android_link": "https://store.test/ca", "arkit_ios_version": ")" + others +
           R"(", "arkit_ios_link": "https://store.test/ki", "faq": "https://arclass.test/faq",
              "privacy_policy": "https://arclass.test/privacy", "terms_and_condition": "https://arclass.test/terms",
              "challenge_terms_and_condition": "https://arclass.test/challenge-terms"}})";
}

// The type is placed inside quotes, but the challenge is inserted as raw JSON and must be a
// complete value, such as "[]".
std::string ProfileAnswer(const std::string& type, const std::string& challenge) {
    return R"({"status": true, "user_data": {"email_id": "pupil@arclass.test", "first_name": "Asha",
        "last_name": "Rao", "type": ")" +
           type + R"(", "collaboration": "1",
        "profile_pic": "", "challenge": )" +
           challenge + "}}";
}

} // namespace

TEST(MenuStartUp, FreshInstallationShowsTheHelpVideoOnceAndAsksOnlyForTheVersion) {
    MenuFixture f;
    f.Open();
    EXPECT_TRUE(f.Active("_helpVideoPanel"));
    EXPECT_EQ(f.store.GetInt("helpvideostatus"), 1);
    // Start-up also sets this key, although nothing in the test asks for it.
    EXPECT_EQ(f.store.GetInt("boardandclassstatus"), 1);
    EXPECT_EQ(MenuFormManager::device_type, "android");
    EXPECT_EQ(f.Label("version"), AppVersion());
    EXPECT_FALSE(f.Active("VirtualClassLauncher"));
    ASSERT_EQ(f.RequestCount(), 1u);
    EXPECT_EQ(f.Request(0).method, "GET");
    EXPECT_EQ(f.Request(0).url, f.Url("api/version/"));
    // Without a login there is no token, so the key header must be absent, not empty.
    EXPECT_FALSE(RecordingHttpTransport::Header(f.Request(0), "X-API-KEY"));

    // The same button leads to the sign-in form or to the profile screen, depending on the login
    // state; the next test covers the other way.
    f.Get<Button>("displayProfile").Press();
    EXPECT_TRUE(f.Active("signin_form"));
    EXPECT_FALSE(f.Active("ProfileScreen"));
}

TEST(MenuStartUp, SecondStartSignedInRefreshesTheProfileThenChecksTheVersion) {
    MenuFixture f;
    f.store.SetInt("helpvideostatus", 1);
    f.SignedIn("tok123");
    f.Open();
    EXPECT_FALSE(f.Active("_helpVideoPanel"));
    EXPECT_TRUE(f.Active("VirtualClassLauncher"));
    // The order is fixed: tests that sign in first rely on the profile being request 0.
    ASSERT_EQ(f.RequestCount(), 2u);
    EXPECT_EQ(f.Request(0).url, f.Url("api/profile/"));
    EXPECT_EQ(RecordingHttpTransport::Header(f.Request(0), "X-API-KEY"), "tok123");
    EXPECT_EQ(f.Request(1).url, f.Url("api/version/"));
    // An empty avatar address hides the avatar.
    EXPECT_FALSE(f.Active("displayProfile/Avatar"));

    f.Get<Button>("displayProfile").Press();
    EXPECT_TRUE(f.Active("ProfileScreen"));
    EXPECT_FALSE(f.Active("signin_form"));
}

TEST(MenuStartUp, TheVirtualClassOpensAfterTheBusyIndicatorShowedForTwoSeconds) {
    MenuFixture f;
    // The target scene must be registered for the load to succeed; an empty one is enough, since
    // only its name is checked.
    f.engine.Scenes().Register("Launcher", 1, [](Scene&) { return true; });
    f.SignedIn();
    f.Open();
    f.Get<Button>("VirtualClassLauncher").Press();
    EXPECT_TRUE(f.Active("circularLoaderGO"));
    // Checks both sides of the two-second wait: at 1.9 s the menu is still active, and at 1.9 +
    // 0.2 = 2.1 s the other scene has replaced it.
    f.Seconds(1.9);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "MainMenu");
    f.Seconds(0.2);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Launcher");
}

TEST(MenuStartUp, FirstRunPanelsShowOncePerInstallation) {
    MenuFixture f;
    f.Open();
    // The first call shows the panel and records that in the store; later calls find the record
    // and do nothing.
    f.Menu().ShowWelcomePanel();
    f.Menu().ShowCautionPanel();
    EXPECT_TRUE(f.Active("welcomePanel"));
    EXPECT_TRUE(f.Active("cautionPanel"));
    EXPECT_EQ(f.store.GetInt("welcomestatus"), 1);
    EXPECT_EQ(f.store.GetInt("cautionstatus"), 1);

    f.Find("welcomePanel")->SetActive(false);
    f.Find("cautionPanel")->SetActive(false);
    // Builds new panels, hidden again, while the store belongs to the fixture and keeps its flags.
    // That is why the later calls leave them hidden.
    f.Open(); // the next start of the menu
    EXPECT_FALSE(f.Active("_helpVideoPanel"));
    f.Menu().ShowWelcomePanel();
    f.Menu().ShowCautionPanel();
    EXPECT_FALSE(f.Active("welcomePanel"));
    EXPECT_FALSE(f.Active("cautionPanel"));
}

// The check is for equality after trimming spaces, not for a newer version: "0.0.1" brings up the
// popup just as "99.0.0" does, while the app's version with spaces around it does not.
TEST(MenuVersionCheck, ThePopupShowsForAnyDifferenceOnTheBuildsOwnPlatform) {
    struct Case {
        DevicePlatform platform;
        std::string androidVuforia, others;
        bool popup;
        std::string storeLink;
    };
    const std::string same = AppVersion();
    // The platforms' versions are set against each other on purpose. For ARCore the first version
    // equals the app's and the shared one is "0.0.1", so the popup can only come from reading
    // ARCore's own entry.
    const std::vector<Case> cases{
        {DevicePlatform::AndroidVuforia, same, "9.9.9", false, "https://store.test/va"},
        {DevicePlatform::AndroidVuforia, "  " + same + " ", "9.9.9", false, "https://store.test/va"},
        {DevicePlatform::AndroidVuforia, "99.0.0", same, true, "https://store.test/va"},
        {DevicePlatform::AndroidVuforia, "0.0.1", same, true, "https://store.test/va"},
        {DevicePlatform::IOSVuforia, "9.9.9", same, false, "https://store.test/vi"},
        {DevicePlatform::ARCore, same, "0.0.1", true, "https://store.test/ca"},
        {DevicePlatform::ARKit, "9.9.9", " " + same, false, "https://store.test/ki"},
    };
    for (const Case& c : cases) {
        // A new fixture for each case, because the platform is read when the scene is built and
        // the stored flags must not carry over.
        MenuFixture f;
        f.platform = c.platform;
        f.Open();
        f.Respond(0, VersionAnswer(c.androidVuforia, c.others));
        SCOPED_TRACE(c.androidVuforia + " / " + c.others);
        EXPECT_EQ(f.Active("messagePopupPanel"), c.popup);
        EXPECT_EQ(f.Menu().StoreLinkUrl, c.storeLink);
        // The message and links are filled in even when the popup stays hidden, so these checks
        // hold for all the cases.
        EXPECT_EQ(f.Label("messagePopupPanel/popupMessage"), "Update please");
        EXPECT_EQ(f.Menu().Faq, "https://arclass.test/faq");
        EXPECT_EQ(f.Menu().PrivacyPolicy, "https://arclass.test/privacy");
        EXPECT_EQ(f.Menu().TermsAndCondition, "https://arclass.test/terms");
        EXPECT_EQ(f.Menu().TermsAndConditionChallenge, "https://arclass.test/challenge-terms");
        EXPECT_TRUE(f.logs.Contains("app current version " + AppVersion()));
    }
}

TEST(MenuVersionCheck, AnUnknownPlatformShowsThePopupAndKeepsTheStoreLink) {
    MenuFixture f;
    // A value that matches none of the platforms used in the cases above.
    f.platform = static_cast<DevicePlatform>(7);
    f.Open();
    // Every version in the answer equals the app's, so the popup cannot come from a differing
    // entry; it appears because no entry was chosen for this platform.
    f.Respond(0, VersionAnswer(AppVersion(), AppVersion()));
    EXPECT_TRUE(f.logs.Contains("No platform defined!"));
    EXPECT_TRUE(f.logs.Contains("server verison "));
    EXPECT_TRUE(f.Active("messagePopupPanel"));
    EXPECT_EQ(f.Menu().StoreLinkUrl, "");
}

TEST(MenuVersionCheck, AHugeVersionTextIsLoggedOnlyInPart) {
    MenuFixture f;
    f.Open();
    // 2 * 1024 * 1024 is 2097152, the byte count expected in the shortened log line.
    const std::string huge(2 * 1024 * 1024, '9');
    f.Respond(0, VersionAnswer(huge, huge));
    EXPECT_TRUE(f.Active("messagePopupPanel"));
    // The line keeps the first 256 digits and adds the full size: 15 + 256 + 19 = 290 characters,
    // well below the limit checked next.
    const std::string shown = "server verison " + std::string(256, '9') + "... (2097152 bytes)";
    EXPECT_TRUE(f.logs.Contains(shown));
    // Goes through all the log lines, so the huge text must not slip in through another message,
    // such as one that logs the whole answer.
    for (const auto& line : f.logs.lines)
        EXPECT_LT(line.text.size(), 1024u) << line.text.substr(0, 40);
}

TEST(MenuVersionCheck, FailuresAreOnlyLoggedAndARetryAsksAgain) {
    MenuFixture f;
    f.Open();
    f.FailNetwork(0);
    EXPECT_TRUE(f.logs.Contains("There is internet connection error!"));
    // Each call sends a new version request, so the retries are requests 1 and 2.
    f.Menu().ShowPopupMessage();
    ASSERT_EQ(f.RequestCount(), 2u);
    f.Respond(1, "<html>down</html>", 503);
    EXPECT_TRUE(f.logs.Contains("There is server error!"));
    f.Menu().ShowPopupMessage();
    // Valid JSON without a version object: no popup opens and the links keep their empty start
    // values.
    f.Respond(2, R"({"status": true})");
    EXPECT_FALSE(f.Active("messagePopupPanel"));
    EXPECT_FALSE(f.Active("popUpPanel"));
    EXPECT_EQ(f.Menu().Faq, "");
}

TEST(MenuProfileRefresh, StoresTheUserAndTheChallengeSummaryAndAnEmptyChallengeKeepsIt) {
    MenuFixture f;
    f.SignedIn();
    f.Open();
    // The challenge list has two entries and only the first is stored; "older" must not replace
    // "Well done".
    f.Respond(0, ProfileAnswer("1", R"([{"headerMessage": "Well done", "score": "5/8", "time": "02:05",
        "percentile": "90", "footerMessage": "Try again"}, {"headerMessage": "older"}])"));
    EXPECT_TRUE(f.LoggedPart("User profile {\"status\""));
    EXPECT_EQ(f.store.GetString("email_id"), "pupil@arclass.test");
    EXPECT_EQ(f.store.GetString("first_name"), "Asha");
    EXPECT_EQ(f.store.GetString("user_type"), "Teacher");
    // The store key is spelled differently from the answer's "collaboration" member; the test has
    // to use the stored spelling.
    EXPECT_EQ(f.store.GetString("collabration"), "1");
    EXPECT_EQ(f.store.GetString("avatar_url"), "");
    EXPECT_EQ(f.store.GetString("ar_challenge_headerMessage"), "Well done");
    EXPECT_EQ(f.store.GetString("ar_challenge_score"), "5/8");
    EXPECT_EQ(f.store.GetString("ar_challenge_time"), "02:05");
    EXPECT_EQ(f.store.GetString("ar_challenge_percentile"), "90");
    EXPECT_EQ(f.store.GetString("ar_challenge_footerMessage"), "Try again");
    // The form is made ready by the answer alone, without the profile button being pressed.
    EXPECT_TRUE(f.Active("ProfileScreen/profile_form"));

    // "0" becomes Student and the unlisted "7" becomes Teacher, as "1" did above. The empty
    // challenge list leaves the stored score at "5/8".
    for (const char* type : {"0", "7"}) {
        f.Menu().GetUserProfileData();
        // The request is sent at once, so the newest index is the one to answer; the version
        // request is still open at index 1.
        f.Respond(f.RequestCount() - 1, ProfileAnswer(type, "[]"));
        EXPECT_EQ(f.store.GetString("user_type"), std::string(type) == "0" ? "Student" : "Teacher");
        EXPECT_EQ(f.store.GetString("ar_challenge_score"), "5/8");
    }
}

TEST(MenuVersionCheck, ThePopupMessageShowsDecodedCharacters) {
    MenuFixture f;
    f.Open();
    f.Respond(0, R"({"version": {"message": "Nayi \"kitaab\": \u0939\/\u0915\nUpdate, please",
        "vuforia_android_version": "0.0.1", "vuforia_android_link": "https:\/\/store.test\/a"}})");
    EXPECT_EQ(f.Label("messagePopupPanel/popupMessage"),
              "Nayi kitaab: \xe0\xa4\xb9/\xe0\xa4\x95\nUpdate please");
    EXPECT_EQ(f.Menu().StoreLinkUrl, "https://store.test/a");
}

// Each member is cleaned from its text, not from its printed form: a quote is removed with
// no backslash left behind, a line break stays one, and a number or null reads as written.
TEST(MenuProfileRefresh, StoresTheDecodedTextOfEachMember) {
    struct Case {
        // One member as raw JSON; it is placed after the type inside user_data, so it needs no
        // comma of its own.
        std::string userData;
        std::string key, stored;
    };
    // Cleaning differs by member: the comma goes from a first name but stays in the challenge
    // headline. A backslash that belongs to the text survives, and JSON null is stored as the four
    // letters "null".
    const std::vector<Case> cases{
        {R"("first_name": "O\"Brien")", "first_name", "OBrien"},
        {R"("first_name": "Asha, \u0939\u093f")", "first_name", "Asha \xe0\xa4\xb9\xe0\xa4\xbf"},
        {R"("email_id": "back\\slash@arclass.test")", "email_id", "back\\slash@arclass.test"},
        {R"("collaboration": 1)", "collabration", "1"},
        {R"("collaboration": null)", "collabration", "null"},
        {R"("profile_pic": "https:\/\/pics.test\/\"a\".png")", "avatar_url", "https://pics.test/a.png"},
        {R"("challenge": [{"headerMessage": "Well done,\nAsha"}])", "ar_challenge_headerMessage",
         "Well done,\nAsha"},
        {R"("challenge": [{"score": 5}])", "ar_challenge_score", "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.userData);
        MenuFixture f;
        f.SignedIn();
        f.Open();
        f.Respond(0, R"({"status": true, "user_data": {"type": "0", )" + c.userData + "}}");
        EXPECT_EQ(f.store.GetString(c.key), c.stored);
    }
}

TEST(MenuProfileRefresh, FailuresKeepTheStoredValuesAndStillReadyTheProfileView) {
    MenuFixture f;
    f.SignedIn();
    // Written through the static accessor before the menu exists, so the failed refresh has a
    // value it could wrongly overwrite.
    AppLocalDBManager::FirstName("Kept");
    f.Open();
    f.FailNetwork(0);
    EXPECT_TRUE(f.logs.Contains("There is internet connection error!"));
    EXPECT_EQ(f.store.GetString("first_name"), "Kept");
    EXPECT_TRUE(f.Active("ProfileScreen/profile_form"));
    // A failed refresh at start-up is only logged; the user sees no warning.
    EXPECT_FALSE(f.Active("popUpPanel"));
}

TEST(MenuSignOut, ClearsTheUserKeysAndReloadsTheMenuSignedOut) {
    MenuFixture f;
    f.SignedIn();
    // Fills keys of both kinds before the sign-out: those tied to the user, which must go, and the
    // class, board and parental control, which must stay.
    AppLocalDBManager::ClassId("8");
    AppLocalDBManager::BoardClassId("cbse-8");
    AppLocalDBManager::EmailId("pupil@arclass.test");
    AppLocalDBManager::ContentTempId("m1");
    AppLocalDBManager::ARChallengeScore("5/8");
    AppLocalDBManager::ParentalControlStatus(true);
    f.Open();
    SceneObject* settings = f.scene().CreateObject("SettingsPanel");
    f.Menu().LogOut(settings);
    EXPECT_TRUE(f.Active("webRequestLoaderStatus"));
    // Start-up has sent the profile and the version request, so the sign-out is number 2; neither
    // of those needs an answer first.
    ASSERT_EQ(f.RequestCount(), 3u);
    EXPECT_EQ(f.Request(2).url, f.Url("api/logout/"));
    EXPECT_EQ(RecordingHttpTransport::Header(f.Request(2), "X-API-KEY"), "tok123");
    // Kept only to compare addresses after the reload; it must not be dereferenced then.
    MenuFormManager* before = &f.Menu();
    f.Respond(2, R"({"status": true, "success_message": "Logged out"})");
    EXPECT_TRUE(f.logs.Contains("Logout successfully!"));
    EXPECT_FALSE(AppLocalDBManager::LoginStatus());
    for (const char* key : {"api_token", "email_id", "content_temp_id", "ar_challenge_score", "user_type"}) {
        EXPECT_EQ(f.store.GetString(key), "") << key;
    }
    // The chosen class, the board and the parental control belong to the device and not to the
    // user, so they survive.
    EXPECT_EQ(f.store.GetString("class_id"), "8");
    EXPECT_EQ(f.store.GetString("boardclassid"), "cbse-8");
    EXPECT_EQ(f.store.GetInt("parental_control"), 1);
    // Respond has already run the frame that handles the answer; one more lets the reload finish,
    // and the build count goes from 1 to 2.
    f.Frames(1);
    EXPECT_EQ(f.builds, 2);
    EXPECT_NE(&f.Menu(), before);
    EXPECT_FALSE(f.Active("VirtualClassLauncher"));
}

TEST(MenuSignOut, AFailedRequestKeepsTheUserSignedInAndRestoresTheScreen) {
    struct Case {
        const char* name;
        long status; // 0: no connection
        std::string body;
        // A reference, so each case must be bound to a constant that outlives the list, not to a
        // temporary.
        const std::string& message;
    };
    // The last case has status 200 but a body that is not JSON. It counts as a server error, so a
    // success status alone does not sign the user out.
    const std::vector<Case> cases{
        {"unreachable", 0, "", GenericConstant::NETWORK_ERROR_MSG},
        {"http error", 500, R"({"status": false})", GenericConstant::SERVER_ERROR_MSG},
        {"not json", 200, "<html>portal</html>", GenericConstant::SERVER_ERROR_MSG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuFixture f;
        f.SignedIn();
        AppLocalDBManager::EmailId("pupil@arclass.test");
        f.Open();
        SceneObject* settings = f.scene().CreateObject("SettingsPanel");
        f.Menu().LogOut(settings);
        if (c.status == 0)
            f.FailNetwork(2);
        else
            f.Respond(2, c.body, c.status);
        // Two extra frames give an unwanted reload time to happen, so the build count of 1 below
        // means something.
        f.Frames(2);
        EXPECT_TRUE(AppLocalDBManager::LoginStatus());
        EXPECT_EQ(AppLocalDBManager::ApiToken(), "tok123");
        EXPECT_EQ(AppLocalDBManager::EmailId(), "pupil@arclass.test");
        // The settings panel passed to LogOut must be visible again, with the loader gone, so the
        // user can retry.
        EXPECT_TRUE(settings->ActiveSelf());
        EXPECT_FALSE(f.Active("webRequestLoaderStatus"));
        EXPECT_TRUE(f.Active("popUpPanel"));
        EXPECT_EQ(f.Label("popUpPanel/popUpMsg"), c.message);
        EXPECT_EQ(f.Label("popUpPanel/popUpStatusMsg"), "Warning");
        EXPECT_EQ(f.builds, 1);
    }
}

TEST(MenuPopup, WarningAndSuccessSetIconTitleAndMessage) {
    MenuFixture f;
    f.Open();
    f.Menu().Display_SuccessPopup("Saved");
    EXPECT_TRUE(f.Active("popUpPanel"));
    EXPECT_EQ(f.Label("popUpPanel/popUpStatusMsg"), "Success");
    EXPECT_EQ(f.Label("popUpPanel/popUpMsg"), "Saved");
    EXPECT_EQ(f.Get<Image>("popUpPanel/popUpStatusIcon").sprite->name, "SuccessIcon");
    // Called while the success popup is still open: the panel is reused, and its title and icon
    // must be replaced.
    f.Menu().Display_WarningPopup("No");
    EXPECT_EQ(f.Label("popUpPanel/popUpStatusMsg"), "Warning");
    EXPECT_EQ(f.Get<Image>("popUpPanel/popUpStatusIcon").sprite->name, "WarningIcon");
}

TEST(MenuThumbnail, EmptyAddressHidesAFailureKeepsThePictureAndAPictureIsShown) {
    // The length is passed explicitly because the data contains zero bytes, at which a plain C
    // string would end.
    static const std::string kPng("\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00"
                                  "\x00\x02\x00\x00\x00\x01\x08\x06\x00"
                                  "\x00\x00\xf4\x22\x7f\x8a\x00\x00\x00\x0e\x49\x44\x41\x54\x78\x9c\x63\xf8"
                                  "\xcf\xc0\x00\x42\xff\x01\x0f\xf9\x03"
                                  "\xfd\x85\x11\x99\x76\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
                                  69);
    MenuFixture f;
    f.Open();
    SceneObject* holder = f.scene().CreateObject("Picture");
    Ref<Image> image = holder->AddComponent<Image>();
    // An empty address is handled before the task first waits, so the object is already hidden
    // without a frame being run.
    f.Menu().StartTask(f.Menu().GetThumbnail(image, ""));
    EXPECT_FALSE(holder->ActiveSelf());

    f.Menu().StartTask(f.Menu().GetThumbnail(image, "https://pictures.test/a.png"));
    // Request 0 is the version check and request 1 this picture, which also shows that the empty
    // address sent nothing.
    ASSERT_EQ(f.RequestCount(), 2u);
    EXPECT_FALSE(RecordingHttpTransport::Header(f.Request(1), "X-API-KEY"));
    f.Respond(1, kPng);
    EXPECT_TRUE(holder->ActiveSelf());
    ASSERT_TRUE(image->sprite);
    EXPECT_EQ(image->sprite->texture->width, 2);
    auto shown = image->sprite;

    // Hidden by hand so that the next check can tell that a failed download shows the object
    // again.
    holder->SetActive(false);
    f.Menu().StartTask(f.Menu().GetThumbnail(image, "https://pictures.test/gone.png"));
    f.Respond(2, "missing", 404);
    EXPECT_TRUE(holder->ActiveSelf());
    // Compares the sprite itself, so the old picture must be kept and not replaced by an empty or
    // new one.
    EXPECT_EQ(image->sprite, shown);
}
