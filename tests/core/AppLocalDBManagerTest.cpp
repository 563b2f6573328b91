/*
 * Checks the app state kept in the preference store: which defaults start-up writes, and how the
 * static accessors read and write single keys. Adding the manager component to a scene object
 * fills in missing keys and leaves existing ones alone. The accessors work on the same store that
 * the tests inspect through the fixture, so a value written on one side can be checked on the
 * other. An accessor called with an argument writes; called without one, it reads.
 */
#include <gtest/gtest.h>

#include "core/AppLocalDBManager.h"
#include "core/GenericConstant.h"
#include "tests/core/CoreFixture.h"

namespace {

struct StoreFixture : CoreFixture {
    // May be called more than once in a test. A second call adds another manager over the same
    // store, which is how a later app start is imitated. No frame has to run: the defaults can be
    // read as soon as the component is added.
    void StartMainMenu() {
        engine.ActiveScene().CreateObject("MenuManager")->AddComponent<AppLocalDBManager>();
    }
};

} // namespace

TEST(AppLocalDBManager, FirstStartWritesEveryDefaultInTableOrder) {
    StoreFixture f;
    f.StartMainMenu();
    // Compared as a sequence, so moving a key in the table fails the test even when all values are
    // right. Flags and numbers default to 0 and texts to empty. The token and the parental
    // password appear as a character count, because the dump requested here doesn't print their
    // content.
    std::vector<std::pair<std::string, std::string>> expected = {{"helpvideostatus", "0"},
                                                                 {"welcomestatus", "0"},
                                                                 {"boardandclassstatus", "0"},
                                                                 {"cautionstatus", "0"},
                                                                 {"signupstatus", "0"},
                                                                 {"loginstatus", "0"},
                                                                 {"api_token", "<secret:0 chars>"},
                                                                 {"assessment_status", "0"},
                                                                 {"boardclassid", ""},
                                                                 {"class_id", ""},
                                                                 {"email_id", ""},
                                                                 {"first_name", ""},
                                                                 {"last_name", ""},
                                                                 {"user_type", ""},
                                                                 {"collabration", ""},
                                                                 {"avatar_url", ""},
                                                                 {"content_id", ""},
                                                                 {"content_module_name", ""},
                                                                 {"ar_challenge_headerMessage", ""},
                                                                 {"ar_challenge_score", ""},
                                                                 {"ar_challenge_time", ""},
                                                                 {"ar_challenge_percentile", ""},
                                                                 {"ar_challenge_footerMessage", ""},
                                                                 {"content_language", "0"},
                                                                 {"parental_control", "0"},
                                                                 {"parental_control_pwd", "<secret:0 chars>"},
                                                                 {"aburl", ""},
                                                                 {"abname", ""},
                                                                 {"abversion", "0"},
                                                                 {"content_names", ""},
                                                                 {"content_notes", ""}};
    EXPECT_EQ(f.store.Dump(true), expected);

    // Integers are written as integers, texts as texts.
    EXPECT_EQ(f.store.GetString("content_language", "absent"), "absent");
    EXPECT_EQ(f.store.GetInt("abversion", -1), 0);
    // The fallback "absent" would come back if the key were missing. Getting an empty text instead
    // shows that the key was written.
    EXPECT_EQ(f.store.GetString("api_token", "absent"), "");

    // Keys that start-up leaves alone stay absent and read as false, empty and 0.
    EXPECT_FALSE(f.store.HasKey("contentmodestatus"));
    EXPECT_FALSE(f.store.HasKey("content_temp_id"));
    EXPECT_FALSE(f.store.HasKey("content_rating_status"));
    // Reading a key that was never written must fall back quietly: a flag gives false and a text
    // gives an empty string.
    EXPECT_FALSE(AppLocalDBManager::ContentViewModeAR());
    EXPECT_EQ(AppLocalDBManager::ContentTempId(), "");
}

TEST(AppLocalDBManager, DefaultsAreInPlaceBeforeAnyFirstFrame) {
    StoreFixture f;
    bool seenAtStart = false;
    SceneObject* menu = f.engine.ActiveScene().CreateObject("MenuManager");
    // Stands in for any other component of the scene that reads preferences in its Start.
    struct Reader : Behaviour {
        bool* seen = nullptr;
        // content_notes is the last key in the default table, so finding it means that the writes
        // before it have been made too.
        void Start() override { *seen = PreferenceStore::Current().HasKey("content_notes"); }
    };
    menu->AddComponent<AppLocalDBManager>();
    // The pointer is filled in after the component is added. That is in time because Start waits
    // for the first frame, which runs below.
    menu->AddComponent<Reader>()->seen = &seenAtStart;
    f.Frames(1);
    EXPECT_TRUE(seenAtStart);
}

TEST(AppLocalDBManager, SecondStartKeepsEveryStoredValue) {
    StoreFixture f;
    f.StartMainMenu();
    // Each value set here differs from its default, so a start that overwrote it would show up in
    // the checks below.
    AppLocalDBManager::ApiToken("tok-123");
    AppLocalDBManager::PlayHelpVideoStatus(true);
    AppLocalDBManager::LoginStatus(true);
    // 7 is neither of the values a flag setter writes. It survives because start-up looks at
    // whether the key exists, not at whether its value makes sense.
    f.store.SetInt("cautionstatus", 7); // whatever the value, it is left as it is
    f.StartMainMenu();
    EXPECT_EQ(AppLocalDBManager::ApiToken(), "tok-123");
    EXPECT_TRUE(AppLocalDBManager::PlayHelpVideoStatus());
    EXPECT_TRUE(AppLocalDBManager::LoginStatus());
    EXPECT_EQ(f.store.GetInt("cautionstatus"), 7);
}

TEST(AppLocalDBManager, FlagsReadTrueOnlyForExactlyOne) {
    StoreFixture f;
    struct Case {
        int stored;
        bool reads;
    };
    // 2 and -1 are the telling cases: a plain non-zero test would read them as true, whereas the
    // accessor compares with 1.
    for (Case c : {Case{1, true}, Case{0, false}, Case{2, false}, Case{-1, false}}) {
        f.store.SetInt("loginstatus", c.stored);
        EXPECT_EQ(AppLocalDBManager::LoginStatus(), c.reads) << c.stored;
    }
    // The type counts as well as the content. An integer 1 under this key would read as true; the
    // text "1" is not converted.
    f.store.SetString("parental_control", "1"); // a text under a flag key is not a flag
    EXPECT_FALSE(AppLocalDBManager::ParentalControlStatus());

    AppLocalDBManager::WelcomeStatus(true);
    // The fallback -1 tells a stored 0 from a missing key, which matters for the second check:
    // setting a flag to false writes 0 and doesn't remove the key.
    EXPECT_EQ(f.store.GetInt("welcomestatus", -1), 1);
    AppLocalDBManager::WelcomeStatus(false);
    EXPECT_EQ(f.store.GetInt("welcomestatus", -1), 0);
}

TEST(AppLocalDBManager, TextAccessorsWriteAtOnceAndEmptyStaysPresent) {
    StoreFixture f;
    AppLocalDBManager::Collaboration("1");
    EXPECT_EQ(f.store.GetString("collabration"), "1"); // the key's own spelling
    // Clearing the token stores an empty text and keeps the key, so a later start finds it present
    // and has no default to write.
    AppLocalDBManager::ApiToken("");
    EXPECT_TRUE(f.store.HasKey("api_token"));
    EXPECT_EQ(AppLocalDBManager::ApiToken(), "");
    // The stored key mixes upper and lower case and has to be matched exactly, or values already
    // on a device would no longer be found.
    AppLocalDBManager::ARChallengeFooterMessage("well done");
    EXPECT_EQ(f.store.GetString("ar_challenge_footerMessage"), "well done");
}

TEST(AppLocalDBManager, CautionFlagIsSharedByEveryReader) {
    StoreFixture f;
    f.StartMainMenu();
    AppLocalDBManager::CautionStatus(true);
    // Reading by key and writing through the named accessor meet in the same store entry, so code
    // using either form sees the same flag.
    EXPECT_TRUE(AppLocalDBManager::GetFlag(GenericConstant::CAUTION_STATUS_KEY));
}

TEST(AppLocalDBManager, DevicePlatformIsTheBuildSetting) {
    StoreFixture f;
    auto* manager = f.engine.ActiveScene().CreateObject("MenuManager")->AddComponent<AppLocalDBManager>();
    // AndroidVuforia is the value of an untouched component. The second check shows that the
    // public field is read at each call and not remembered from start-up.
    EXPECT_EQ(manager->GetDevicePlatform(), DevicePlatform::AndroidVuforia);
    manager->devicePlatform = DevicePlatform::ARKit;
    EXPECT_EQ(manager->GetDevicePlatform(), DevicePlatform::ARKit);
}
