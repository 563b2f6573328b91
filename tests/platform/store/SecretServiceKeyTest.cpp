// The preferences key in the desktop's Secret Service, on a private session bus that
// secret-service-session.sh provides (a test keyring, or a bus where no service answers).
#include "platform/store/SecretServiceKey.h"
#include "platform/engine/Log.h"
#include "platform/store/PreferenceStore.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {
constexpr const char* kToken = "tok-5d1e77b0-secret";

// Base for tests that need a particular session type. Derived fixtures pass the name of the
// session they expect, and setup compares it with the environment before the body touches a store.
class SecretServiceTest : public ::testing::Test {
  protected:
    explicit SecretServiceTest(const char* session) : session_(session) {}
    void SetUp() override {
        Log::SetConsoleEnabled(false);
        const char* session = std::getenv("ARCLASS_SECRET_SERVICE_SESSION");
        // A fatal failure here skips the test body, so a run on the wrong bus stops with the
        // command to use. An unset variable is compared as an empty string, because streaming or
        // comparing a null pointer would hide the reason.
        ASSERT_STREQ(session ? session : "", session_)
            << "run through tests/platform/store/secret-service-session.sh " << session_;
        ASSERT_TRUE(SecretServiceKey::SessionAvailable());
    }
    void TearDown() override {
        for (const auto& line : logs.lines)
            EXPECT_EQ(line.text.find(kToken), std::string::npos) << "a secret reached the log: " << line.text;
        Log::SetConsoleEnabled(true);
    }
    static std::unique_ptr<PreferenceStore> Open(const fs::path& folder) {
        return PreferenceStore::Open(folder.string(), PreferenceStore::KeyStorage::Platform);
    }
    // The name under which the tests look up a folder's key. It has to match the one the store
    // uses, hence the absolute path with dot parts removed: /tmp/a/./b becomes /tmp/a/b.
    static std::string Name(const TempFolder& folder) {
        return fs::absolute(folder.Path()).lexically_normal().string();
    }

    TempFolder folder;
    CapturingLogSink logs;

  private:
    // Holds the pointer, not a copy of the text; the derived fixtures pass string literals, which
    // live for the whole run.
    const char* session_;
};

struct KeyringSession : SecretServiceTest {
    KeyringSession() : SecretServiceTest("keyring") {}
};
struct EmptySession : SecretServiceTest {
    EmptySession() : SecretServiceTest("empty") {}
};
} // namespace

TEST_F(KeyringSession, TheKeyLivesInTheSecretServiceSoACopyOfTheFolderCannotReadTheSecrets) {
    // The temporary store is destroyed at the end of this statement, so the database is closed
    // before the later opens and the copying.
    Open(folder.Path())->SetString("api_token", kToken);
    EXPECT_FALSE(fs::exists(folder.Path() / "prefs.key")) << "no key beside the database";
    SecretServiceKey::Key key{};
    ASSERT_EQ(SecretServiceKey::Load(Name(folder), key), SecretServiceKey::Found::Yes);
    EXPECT_NE(key, SecretServiceKey::Key{});
    EXPECT_EQ(Open(folder.Path())->GetString("api_token"), kToken) << "the same key, from the service";

    TempFolder copy;
    for (const auto& entry : fs::directory_iterator(folder.Path()))
        fs::copy(entry.path(), copy.Path() / entry.path().filename());
    // The copy holds the same database under a different folder path, so the key saved under the
    // first path is not found for it.
    EXPECT_NE(Open(copy.Path())->GetString("api_token"), kToken);
}

TEST_F(KeyringSession, AKeyFileFromBeforeMovesIntoTheSecretService) {
    // Opening with file storage first creates the older layout, a key file beside the database,
    // which the next open has to migrate.
    PreferenceStore::Open(folder.Path().string(), PreferenceStore::KeyStorage::File)
        ->SetString("api_token", kToken);
    ASSERT_TRUE(fs::exists(folder.Path() / "prefs.key"));
    EXPECT_EQ(Open(folder.Path())->GetString("api_token"), kToken);
    EXPECT_FALSE(fs::exists(folder.Path() / "prefs.key"));
    SecretServiceKey::Key key{};
    EXPECT_EQ(SecretServiceKey::Load(Name(folder), key), SecretServiceKey::Found::Yes);
    // With the file gone, this read can succeed just by taking the key from the service.
    EXPECT_EQ(Open(folder.Path())->GetString("api_token"), kToken);
}

TEST_F(EmptySession, WithNoSecretServiceTheUserOnlyKeyFileServes) {
    SecretServiceKey::Key key{};
    EXPECT_EQ(SecretServiceKey::Load(Name(folder), key), SecretServiceKey::Found::NoService);
    Open(folder.Path())->SetString("api_token", kToken);
    struct stat info {};
    ASSERT_EQ(stat((folder.Path() / "prefs.key").c_str(), &info), 0);
    // The mask drops the file-type bits, leaving read and write for the owner and nothing for
    // anyone else.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(Open(folder.Path())->GetString("api_token"), kToken);
    EXPECT_TRUE(std::any_of(logs.lines.begin(), logs.lines.end(), [](const CapturingLogSink::Line& line) {
        return line.text.starts_with("The Secret Service cannot be used: ");
    }));
}
