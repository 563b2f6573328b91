/*
 * Runs one set of preference-store tests against a memory-backed and an SQLite-backed store, so
 * that both are held to the same behaviour. The test parameter is a function that builds a maker,
 * and the fixture asks that maker for a fresh store before the test body runs. The body works
 * through the PreferenceStore interface, and teardown then requires that nothing was logged. A
 * separate plain test covers switching the store that Current returns.
 */
#include "platform/store/MemoryPreferenceStore.h"
#include "platform/store/PreferenceStore.h"

#include "platform/engine/Log.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

// The same contract holds for the real store and its in-memory twin.
struct StoreMaker {
    // Makers are deleted through this base type, and the SQLite one must then run the destructor
    // of its folder member.
    virtual ~StoreMaker() = default;
    virtual std::unique_ptr<PreferenceStore> Make() = 0;
};
struct MemoryMaker : StoreMaker {
    std::unique_ptr<PreferenceStore> Make() override { return std::make_unique<MemoryPreferenceStore>(); }
};
struct SqliteMaker : StoreMaker {
    TempFolder folder;
    std::unique_ptr<PreferenceStore> Make() override { return PreferenceStore::Open(folder.Path().string()); }
};

using MakerFactory = std::unique_ptr<StoreMaker> (*)();

class PreferenceStoreContract : public ::testing::TestWithParam<MakerFactory> {
  protected:
    void SetUp() override {
        Log::SetConsoleEnabled(false);
        maker = GetParam()();
        store = maker->Make();
    }
    // The store is closed first, so messages logged while closing are checked too. The call to
    // front() is evaluated just when the check fails, so an empty list is not read.
    void TearDown() override {
        store.reset();
        EXPECT_TRUE(logs.lines.empty()) << logs.lines.front().text;
        Log::SetConsoleEnabled(true);
    }
    CapturingLogSink logs;
    // Declared before the store and therefore destroyed after it, which keeps the SQLite maker's
    // folder alive while a store may have files open in it.
    std::unique_ptr<StoreMaker> maker;
    std::unique_ptr<PreferenceStore> store;
};

TEST_P(PreferenceStoreContract, IntegersAndTextsSideBySide) {
    EXPECT_FALSE(store->HasKey("loginstatus"));
    EXPECT_EQ(store->GetInt("loginstatus"), 0);
    EXPECT_EQ(store->GetInt("loginstatus", 5), 5);
    EXPECT_EQ(store->GetString("email_id"), "");
    EXPECT_EQ(store->GetString("email_id", "none"), "none");

    store->SetInt("loginstatus", 1);
    // The smallest 32-bit int, written as a subtraction because 2147483648 does not fit an int
    // before the minus sign is applied.
    store->SetInt("abversion", -2147483647 - 1);
    store->SetString("email_id", "pupil@school.test");
    store->SetString("first_name", "\xe0\xa4\xb9 O'Brien; DROP TABLE prefs;--");
    store->SetString("content_temp_id", "");

    EXPECT_EQ(store->GetInt("loginstatus"), 1);
    EXPECT_EQ(store->GetInt("abversion"), -2147483647 - 1);
    EXPECT_EQ(store->GetString("email_id"), "pupil@school.test");
    EXPECT_EQ(store->GetString("first_name"), "\xe0\xa4\xb9 O'Brien; DROP TABLE prefs;--");
    EXPECT_TRUE(store->HasKey("content_temp_id"));
    // A stored empty text is a value, so the fallback must not replace it.
    EXPECT_EQ(store->GetString("content_temp_id", "absent"), "");
}

TEST_P(PreferenceStoreContract, ReadingTheOtherKindGivesTheFallback) {
    store->SetInt("content_language", 0);
    store->SetString("class_id", "12");
    EXPECT_EQ(store->GetString("content_language"), "");
    EXPECT_EQ(store->GetString("content_language", "English?"), "English?");
    EXPECT_EQ(store->GetInt("class_id", -1), -1);
    EXPECT_TRUE(store->HasKey("content_language"));
}

TEST_P(PreferenceStoreContract, ASetReplacesTheValueAndItsKind) {
    store->SetString("api_token", "first");
    store->SetString("api_token", "second");
    store->SetInt("gameOpenCounter", 1);
    store->SetString("gameOpenCounter", "text now");
    EXPECT_EQ(store->GetString("api_token"), "second");
    EXPECT_EQ(store->GetString("gameOpenCounter"), "text now");
    EXPECT_EQ(store->GetInt("gameOpenCounter", -1), -1);
}

TEST_P(PreferenceStoreContract, DumpListsKeysInFirstWriteOrderAndMasksSecrets) {
    store->SetInt("helpvideostatus", 0);
    store->SetString("api_token", "tok-\xe0\xa4\xb9-9");
    store->SetString("parental_control_pwd", "1234");
    store->SetString("boardclassid", "b7");
    store->SetInt("helpvideostatus", 1);

    using Entries = std::vector<std::pair<std::string, std::string>>;
    // The second write to helpvideostatus changes its value but keeps its first place. The mask
    // counts characters, not bytes: the token is 9 bytes long, but its three-byte Hindi letter
    // counts once, which gives 7.
    EXPECT_EQ(store->Dump(true), (Entries{{"helpvideostatus", "1"},
                                          {"api_token", "<secret:7 chars>"},
                                          {"parental_control_pwd", "<secret:4 chars>"},
                                          {"boardclassid", "b7"}}));
    EXPECT_EQ(store->Dump(false)[1],
              (std::pair<std::string, std::string>{"api_token", "tok-\xe0\xa4\xb9-9"}));
}

// The plus sign turns each lambda into a plain function pointer, so both values have the one type
// MakerFactory. The naming lambda relies on the memory maker being listed first.
INSTANTIATE_TEST_SUITE_P(Stores, PreferenceStoreContract,
                         ::testing::Values(
                             +[]() -> std::unique_ptr<StoreMaker> { return std::make_unique<MemoryMaker>(); },
                             +[]() -> std::unique_ptr<StoreMaker> {
                                 return std::make_unique<SqliteMaker>();
                             }),
                         [](const auto& info) { return info.index == 0 ? "Memory" : "Sqlite"; });

TEST(PreferenceStoreCurrent, IsTheStoreLastSet) {
    MemoryPreferenceStore first;
    MemoryPreferenceStore second;
    PreferenceStore::SetCurrent(&first);
    PreferenceStore::Current().SetInt("welcomestatus", 1);
    PreferenceStore::SetCurrent(&second);
    EXPECT_FALSE(PreferenceStore::Current().HasKey("welcomestatus"));
    EXPECT_EQ(first.GetInt("welcomestatus"), 1);
    // Both stores are locals, so the current pointer is cleared before they go out of scope.
    PreferenceStore::SetCurrent(nullptr);
}
