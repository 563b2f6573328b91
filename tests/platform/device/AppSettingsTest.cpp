/*
 * Checks how application settings are built from a JSON file laid over the values compiled into
 * the build. A test writes its JSON into a temporary folder, loads it, and compares the result
 * with the defaults while a log sink records what the loader reports. A missing file and unknown
 * keys are silent; unusable content costs one warning and leaves the defaults in force.
 */
#include "platform/device/AppSettings.h"

#include "platform/engine/Log.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

class AppSettingsTest : public ::testing::Test {
  protected:
    // Loading bad content logs on purpose, so console output is switched off for the test and
    // restored in TearDown; the sink still sees the messages.
    void SetUp() override { Log::SetConsoleEnabled(false); }
    void TearDown() override { Log::SetConsoleEnabled(true); }
    // Rewrites the same settings.json on each call, so a test can load several texts in turn
    // without one affecting the next.
    AppSettings LoadText(const std::string& text) {
        WriteFileBytes(folder / "settings.json", text);
        return AppSettings::Load(folder / "settings.json");
    }
    TempFolder folder;
    CapturingLogSink logs;
};

TEST_F(AppSettingsTest, DefaultsAreTheBuildSettings) {
    AppSettings defaults = AppSettings::Defaults();
    EXPECT_EQ(defaults.serverUrl, EXPECTED_SERVER_URL);
    EXPECT_EQ(defaults.challengeUrl, EXPECTED_CHALLENGE_URL);
    EXPECT_EQ(defaults.feedbackUrl, EXPECTED_FEEDBACK_URL);
    EXPECT_EQ(defaults.devicePlatform, EXPECTED_DEVICE_PLATFORM);

    AppSettings missing = AppSettings::Load(folder / "no-such-file.json");
    EXPECT_EQ(missing.serverUrl, defaults.serverUrl);
    EXPECT_EQ(missing.devicePlatform, defaults.devicePlatform);
    EXPECT_TRUE(logs.lines.empty());
}

TEST_F(AppSettingsTest, AFileOverridesWhatItNames) {
    // The JSON escape "\/" decodes to a plain slash, and the loader adds the closing slash the
    // text lacks: ".../arclass" becomes ".../arclass/". The unknown key "extra" must be ignored
    // without a log line.
    AppSettings settings = LoadText(
        R"({"serverUrl":"https:\/\/school.example.org\/arclass","devicePlatform":"ARKit","extra":1})");
    EXPECT_EQ(settings.serverUrl, "https://school.example.org/arclass/");
    EXPECT_EQ(settings.devicePlatform, "ARKit");
    EXPECT_EQ(settings.challengeUrl, AppSettings::Defaults().challengeUrl);
    EXPECT_EQ(settings.feedbackUrl, AppSettings::Defaults().feedbackUrl);
    EXPECT_TRUE(logs.lines.empty());

    // The request limits and the school's authorities; what a file leaves out keeps the build's.
    settings = LoadText(R"({"caFile":"/etc/school-ca.pem","stallSeconds":1.5,"callSeconds":2})");
    EXPECT_EQ(settings.caFile, "/etc/school-ca.pem");
    EXPECT_DOUBLE_EQ(settings.stallSeconds, 1.5);
    EXPECT_DOUBLE_EQ(settings.callSeconds, 2);
    EXPECT_DOUBLE_EQ(settings.connectSeconds, AppSettings::Defaults().connectSeconds);
    EXPECT_TRUE(logs.lines.empty());
}

TEST_F(AppSettingsTest, UnusableContentKeepsTheDefaultsWithAWarning) {
    const AppSettings defaults = AppSettings::Defaults();
    struct Case {
        const char* text;
        const char* warning;
    };
    // The cases cover a wrong top-level type, a wrong value type, an unknown name and a number out
    // of range. Zero and negative seconds are rejected like text, and the "keeping 30", "keeping
    // 20" and "keeping 10" endings also pin the default limits.
    const Case cases[] = {
        {"not json", "is not a JSON object; using the built-in settings"},
        {"[\"https://a.test/\"]", "is not a JSON object; using the built-in settings"},
        {R"({"serverUrl":42})", "\"serverUrl\" is not a text; keeping "},
        {R"({"devicePlatform":"Windows"})", "unknown device platform \"Windows\"; keeping "},
        {R"({"callSeconds":"5"})", "\"callSeconds\" is not a number of seconds; keeping 30"},
        {R"({"stallSeconds":0})", "\"stallSeconds\" is not a number of seconds; keeping 20"},
        {R"({"connectSeconds":-1})", "\"connectSeconds\" is not a number of seconds; keeping 10"},
        {R"({"banners":{"banner_id":"b1"}})", "\"banners\" is not a list; showing none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        AppSettings settings = LoadText(c.text);
        EXPECT_TRUE(settings.bannerSource.IsNull());
        EXPECT_EQ(settings.serverUrl, defaults.serverUrl);
        EXPECT_EQ(settings.devicePlatform, defaults.devicePlatform);
        // Take must empty the sink as well as return its lines, otherwise the second case would
        // already find two and fail the count.
        auto lines = logs.Take();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, LogLevel::Warning);
        EXPECT_NE(lines[0].text.find(c.warning), std::string::npos) << lines[0].text;
        EXPECT_NE(lines[0].text.find(folder / "settings.json"), std::string::npos) << lines[0].text;
    }
}

TEST_F(AppSettingsTest, ABannerListIsKeptForTheBannerStrip) {
    AppSettings settings =
        LoadText(R"({"banners":[{"banner_id":"b1","banner_url":"https://cdn.test/b1.png"}],"camera":"1"})");
    // The source keeps the object around the list, so the list is still looked up by its "banners"
    // key.
    ASSERT_TRUE(settings.bannerSource.Has("banners"));
    EXPECT_EQ(settings.bannerSource["banners"].Size(), 1u);
    EXPECT_EQ(settings.bannerSource["banners"][0]["banner_url"].AsString(), "https://cdn.test/b1.png");
    EXPECT_EQ(settings.camera, "1");
    EXPECT_TRUE(logs.lines.empty());
    EXPECT_TRUE(AppSettings::Defaults().bannerSource.IsNull());
}
