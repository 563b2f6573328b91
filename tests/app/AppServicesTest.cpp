/*
 * Checks which settings are active once an AppServices has been built from a set of options. A
 * test prepares the options, and where needed a settings.json in a temporary data folder, then
 * calls SettingsOfARun, which builds the services and hands back the process-wide ActiveSettings
 * they leave behind. The results are compared with the build defaults or with the values the test
 * supplied.
 */
#include <gtest/gtest.h>

#include "app/AppServices.h"
#include "core/ActiveSettings.h"
#include "platform/engine/Log.h"
#include "tests/support/TempFolder.h"

namespace {

// The settings a run uses: the build defaults, then the settings file in the data folder,
// then --server on top.
class AppServicesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetConsoleEnabled(false);
        options.dataDir = folder.Path().string();
    }
    // ActiveSettings outlives the fixture, so the defaults go back in; otherwise the addresses of
    // one test would still be active in the next.
    void TearDown() override {
        ActiveSettings::Set(AppSettings::Defaults());
        Log::SetConsoleEnabled(true);
    }
    // The result is a copy taken while the services still exist; they are destroyed when the
    // method returns.
    AppSettings SettingsOfARun() {
        AppServices services(options);
        return ActiveSettings::Current();
    }

    TempFolder folder;
    CapturingLogSink logs;
    AppOptions options;
    const AppSettings defaults = AppSettings::Defaults();
};

TEST_F(AppServicesTest, WithoutFileOrOptionTheBuildSettingsApply) {
    AppSettings settings = SettingsOfARun();
    EXPECT_EQ(settings.serverUrl, defaults.serverUrl);
    EXPECT_EQ(settings.challengeUrl, defaults.challengeUrl);
    EXPECT_EQ(settings.feedbackUrl, defaults.feedbackUrl);
    EXPECT_EQ(settings.devicePlatform, defaults.devicePlatform);
}

TEST_F(AppServicesTest, TheServerOptionPointsBothBaseAddressesAtIt) {
    options.serverUrl = "http://127.0.0.1:8123";
    AppSettings settings = SettingsOfARun();
    // The option was given without a closing slash and the stored address has one; line ends like
    // ":9000/" stay as they are.
    EXPECT_EQ(settings.serverUrl, "http://127.0.0.1:8123/");
    EXPECT_EQ(settings.challengeUrl, "http://127.0.0.1:8123/");
    EXPECT_EQ(settings.feedbackUrl, defaults.feedbackUrl);
}

TEST_F(AppServicesTest, TheSettingsFileOverridesAndTheServerOptionWinsOverIt) {
    WriteFileBytes(folder / "settings.json",
                   R"({"serverUrl":"https://school.example.org/arclass/",
                       "challengeUrl":"https://scores.example.org/","feedbackUrl":"https://forms.example.org/f",
                       "devicePlatform":"ARCore"})");
    AppSettings fromFile = SettingsOfARun();
    EXPECT_EQ(fromFile.serverUrl, "https://school.example.org/arclass/");
    EXPECT_EQ(fromFile.challengeUrl, "https://scores.example.org/");
    EXPECT_EQ(fromFile.feedbackUrl, "https://forms.example.org/f");
    EXPECT_EQ(fromFile.devicePlatform, "ARCore");

    // The settings file is still in the folder, so this second run reads it again before the
    // option is applied.
    options.serverUrl = "http://localhost:9000/";
    AppSettings both = SettingsOfARun();
    EXPECT_EQ(both.serverUrl, "http://localhost:9000/");
    // The file named its own challenge server; the option leaves it alone.
    EXPECT_EQ(both.challengeUrl, "https://scores.example.org/");
    EXPECT_EQ(both.devicePlatform, "ARCore");
}

} // namespace
