/*
 * Checks what the SQLite-backed store keeps on disk and how it recovers when its files are
 * damaged, missing, locked or cut off by a kill. Tests open stores on one temporary folder, often
 * closing the first so that a second must read from disk. They then inspect the values, the files
 * and the captured log together, since a recovery has to be reported as well as work. Teardown
 * searches the log for the test token, so no test may let it leak there.
 */
#include "platform/store/PreferenceStore.h"

#include "platform/engine/Log.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

class SqliteStoreTest : public ::testing::Test {
  protected:
    void SetUp() override { Log::SetConsoleEnabled(false); }
    // Stores are locals of the test bodies, so they are already closed here and the messages from
    // closing are in the log being searched.
    void TearDown() override {
        for (const auto& line : logs.lines) {
            EXPECT_EQ(line.text.find(kToken), std::string::npos) << "a secret reached the log: " << line.text;
        }
        Log::SetConsoleEnabled(true);
    }
    std::unique_ptr<PreferenceStore> Open() { return PreferenceStore::Open(folder.Path().string()); }
    // Lists the files moved aside for one original name. A name such as prefs.db.damaged-1 counts,
    // while prefs.db.damaged-1-wal does not, so one damaged database gives one entry even if its
    // side files moved with it.
    std::vector<fs::path> Aside(const std::string& prefix) const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(folder.Path())) {
            std::string name = entry.path().filename().string();
            if (name.rfind(prefix + ".damaged-", 0) == 0 && name.find("-wal") == std::string::npos &&
                name.find("-shm") == std::string::npos) {
                found.push_back(entry.path());
            }
        }
        // Directory iteration has no fixed order, so sorting makes the result repeatable.
        std::sort(found.begin(), found.end());
        return found;
    }

    static constexpr const char* kToken = "tok-7f3a9c21-secret";
    TempFolder folder;
    CapturingLogSink logs;
};

TEST_F(SqliteStoreTest, ValuesSurviveAReopen) {
    {
        auto store = Open();
        store->SetInt("helpvideostatus", 1);
        store->SetString("api_token", kToken);
        store->SetString("parental_control_pwd", "4321");
        store->SetString("avatar_url", "https://cdn.test/a.png");
    }
    // The first store had to be closed by its scope: a second one opened beside it would keep its
    // values in memory and see none of these.
    auto store = Open();
    EXPECT_EQ(store->GetInt("helpvideostatus"), 1);
    EXPECT_EQ(store->GetString("api_token"), kToken);
    EXPECT_EQ(store->GetString("parental_control_pwd"), "4321");
    EXPECT_EQ(store->GetString("avatar_url"), "https://cdn.test/a.png");
    EXPECT_TRUE(logs.lines.empty());
}

TEST_F(SqliteStoreTest, WithoutASessionBusThePlatformKeyStorageFallsBackToTheKeyFile) {
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // Copied because the pointer from getenv may no longer be valid once the variable is changed.
    // Afterwards the pointer serves just to tell whether the variable was set.
    const std::string saved = bus ? bus : "";
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    {
        auto store = PreferenceStore::Open(folder.Path().string(), PreferenceStore::KeyStorage::Platform);
        store->SetString("api_token", kToken);
    }
    EXPECT_TRUE(fs::is_regular_file(folder.Path() / "prefs.key"));
    EXPECT_EQ(Open()->GetString("api_token"), kToken) << "the same key, from the file";
    // A bus that answers nobody: the service cannot be used, the file still serves.
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/arclass-test-bus", 1);
    EXPECT_EQ(PreferenceStore::Open(folder.Path().string(), PreferenceStore::KeyStorage::Platform)
                  ->GetString("api_token"),
              kToken);
    // The key file must survive a failed attempt to reach the service, as it still holds the one
    // key that decrypts the token.
    EXPECT_TRUE(fs::is_regular_file(folder.Path() / "prefs.key"));
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    if (bus)
        setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
}

TEST_F(SqliteStoreTest, SecretsAreNotInTheFilesInTheClearAndTheKeyIsPrivate) {
    // Kept open for the whole test, because SQLite normally folds the write-ahead log into the
    // database and deletes it when the last connection closes.
    auto store = Open();
    store->SetString("api_token", kToken);
    store->SetString("parental_control_pwd", "9876");
    store->SetString("email_id", "visible@school.test");

    // While the store is open the last writes sit in the write-ahead log.
    ASSERT_TRUE(fs::exists(folder / "prefs.db-wal"));
    std::string bytes = ReadFileBytes(folder / "prefs.db") + ReadFileBytes(folder / "prefs.db-wal");
    // Finding the ordinary email address shows that the bytes read really contain the stored
    // values. Without it, the two searches below could pass on the wrong data.
    EXPECT_NE(bytes.find("visible@school.test"), std::string::npos);
    EXPECT_EQ(bytes.find(kToken), std::string::npos);
    EXPECT_EQ(bytes.find("9876"), std::string::npos);

    struct stat info {};
    ASSERT_EQ(stat((folder / "prefs.key").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_size, 32);
}

TEST_F(SqliteStoreTest, ACorruptDatabaseIsMovedAsideAndTheStoreStartsEmpty) {
    const std::string garbage(8192, '\x5a');
    for (int round = 0; round < 2; ++round) {
        // The round number at the end makes the two damaged files differ, so the last check can
        // tell whether the second replaced the first.
        WriteFileBytes(folder / "prefs.db", garbage + std::to_string(round));
        auto store = Open();
        store->SetInt("welcomestatus", 1);
        EXPECT_EQ(store->GetInt("welcomestatus"), 1);
        EXPECT_FALSE(store->HasKey("loginstatus"));

        auto aside = Aside("prefs.db");
        // One more file is expected per round: 1 after round 0 and 2 after round 1. The log is
        // emptied by Take, so each round must report exactly one error.
        ASSERT_EQ(aside.size(), static_cast<std::size_t>(round + 1));
        auto errors = logs.Take();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].level, LogLevel::Error);
        EXPECT_NE(errors[0].text.find(folder / "prefs.db"), std::string::npos) << errors[0].text;
        // The suffix of the new name is not known here, so it is enough that the message contains
        // one of the paths found.
        bool namesTheNewPlace = false;
        for (const auto& path : aside) {
            namesTheNewPlace |= errors[0].text.find(path.string()) != std::string::npos;
        }
        EXPECT_TRUE(namesTheNewPlace) << errors[0].text;
    }
    // Neither damaged file was overwritten.
    auto aside = Aside("prefs.db");
    EXPECT_EQ(ReadFileBytes(aside[0]).substr(0, garbage.size()), garbage);
    EXPECT_NE(ReadFileBytes(aside[0]), ReadFileBytes(aside[1]));
}

TEST_F(SqliteStoreTest, ALostKeyFileLosesOnlyTheSecrets) {
    {
        auto store = Open();
        store->SetString("api_token", kToken);
        store->SetInt("loginstatus", 1);
    }
    // Removed while the store is closed, so the next open has to work without the old key.
    // Integers do not depend on it and must still be readable.
    fs::remove(folder / "prefs.key");
    auto store = Open();
    EXPECT_EQ(store->GetString("api_token"), "");
    EXPECT_EQ(store->GetInt("loginstatus"), 1);
    EXPECT_TRUE(
        logs.Contains("Preference api_token cannot be decrypted with the key file; reading it as empty"));
    // Writing the secret again must work at once, under the key now in use.
    store->SetString("api_token", "new");
    EXPECT_EQ(store->GetString("api_token"), "new");
}

TEST_F(SqliteStoreTest, AShortKeyFileIsMovedAsideAndReplaced) {
    // Five bytes instead of the 32 a key file has, so it cannot be used as a key. Its contents
    // must still be kept unchanged under the new name.
    WriteFileBytes(folder / "prefs.key", "short");
    auto store = Open();
    store->SetString("parental_control_pwd", "1111");
    EXPECT_EQ(store->GetString("parental_control_pwd"), "1111");
    ASSERT_EQ(Aside("prefs.key").size(), 1u);
    EXPECT_EQ(ReadFileBytes(Aside("prefs.key")[0]), "short");
    EXPECT_EQ(fs::file_size(folder / "prefs.key"), 32u);
}

TEST_F(SqliteStoreTest, AnUnusableFolderFallsBackToMemory) {
    // A regular file stands where the folder should be, so no database can be created inside it.
    // Callers still get a working store, never null.
    WriteFileBytes(folder / "not-a-folder", "x");
    auto store = PreferenceStore::Open(folder / "not-a-folder");
    ASSERT_NE(store, nullptr);
    store->SetInt("cautionstatus", 1);
    EXPECT_EQ(store->GetInt("cautionstatus"), 1);
    ASSERT_EQ(logs.lines.size(), 1u);
    EXPECT_EQ(logs.lines[0].text.rfind("Preferences are kept in memory for this run only: ", 0), 0u);
}

TEST_F(SqliteStoreTest, ASecondInstanceKeepsItsValuesInMemoryAndDamagesNothing) {
    auto first = Open();
    first->SetInt("contentmodestatus", 1);
    auto second = Open();
    ASSERT_NE(second, nullptr);
    second->SetString("content_id", "c-9");
    EXPECT_EQ(second->GetString("content_id"), "c-9");
    EXPECT_FALSE(first->HasKey("content_id"));
    EXPECT_EQ(first->GetInt("contentmodestatus"), 1);

    ASSERT_EQ(logs.lines.size(), 1u);
    EXPECT_EQ(logs.lines[0].text.rfind("Preferences are kept in memory for this run only: cannot open ", 0),
              0u)
        << logs.lines[0].text;
    // A database in use by another instance must not be mistaken for a damaged one and moved away
    // from its owner.
    EXPECT_TRUE(Aside("prefs.db").empty());
}

TEST_F(SqliteStoreTest, AProcessKilledWhileWritingLosesNoCommittedValue) {
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    // Forked before a store is opened, since an SQLite connection must not be carried across a
    // fork.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(report[0]);
        auto store = Open();
        for (int i = 1;; ++i) {
            store->SetInt("gameOpenCounter", i);
            store->SetString("content_notes", std::string(static_cast<std::size_t>(i % 512), 'n'));
            // The number is sent after both writes have returned, so whatever the parent reads is
            // already committed.
            if (write(report[1], &i, sizeof i) != sizeof i) {
                // Leaves without running the test framework's exit code or the destructors, which
                // would delete the folder the parent still uses.
                _exit(1);
            }
        }
    }
    // With the parent's write end closed, a child that dies early makes read return 0 and the test
    // fails instead of waiting forever.
    close(report[1]);
    int committed = 0;
    for (int i = 0; i < 300; ++i) {
        ASSERT_EQ(read(report[0], &committed, sizeof committed), static_cast<ssize_t>(sizeof committed));
    }
    kill(child, SIGKILL);
    int status = 0;
    // Waiting makes sure the child is gone and its locks are released before the database is
    // reopened.
    waitpid(child, &status, 0);
    close(report[0]);
    ASSERT_TRUE(WIFSIGNALED(status));

    auto store = Open();
    int counter = store->GetInt("gameOpenCounter");
    // After 300 reads committed is 300, but the child went on writing until the kill, so the
    // counter may be higher.
    EXPECT_GE(counter, committed);
    // The text written after the counter may or may not have made it, never half of it.
    std::string notes = store->GetString("content_notes");
    // With a counter of 300 the text has 300 characters, or 299 if the kill came between the two
    // writes. The remainder wraps as in the child, so a counter of 512 allows 0 or 511.
    EXPECT_TRUE(notes.size() == static_cast<std::size_t>(counter % 512) ||
                notes.size() == static_cast<std::size_t>((counter - 1) % 512))
        << notes.size();
    EXPECT_TRUE(Aside("prefs.db").empty());
    EXPECT_TRUE(logs.lines.empty());
}
