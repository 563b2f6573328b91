#pragma once

#include "platform/store/PreferenceStore.h"

#include <array>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

// The preference store in one SQLite file (WAL mode). Each set is its own committed
// transaction; with synchronous=NORMAL a value survives a killed process, and a power
// cut can lose only the last writes, never the file. Each operation has one prepared
// statement, and the file is locked for the whole run (one process owns the
// preferences), so that a get is cheap enough to run every frame.
//
// Secret values are sealed with libsodium secretbox (a fresh nonce each write) under the
// key held in "prefs.key", a file readable by its owner only.
class SqlitePreferenceStore : public PreferenceStore {
  public:
    using SecretKey = std::array<unsigned char, 32>;

    // Opens the database at path; on failure returns null and puts SQLite's reason and
    // whether the file itself is at fault (rather than a lock held by another process)
    // into the out parameters. Used by PreferenceStore::Open.
    static std::unique_ptr<SqlitePreferenceStore> TryOpen(const std::string& path, const SecretKey& secretKey,
                                                          std::string& error, bool& fileAtFault);
    ~SqlitePreferenceStore() override;
    SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
    SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

    bool HasKey(const std::string& key) override;
    int GetInt(const std::string& key, int fallback = 0) override;
    void SetInt(const std::string& key, int value) override;
    std::string GetString(const std::string& key, const std::string& fallback = "") override;
    void SetString(const std::string& key, const std::string& value) override;
    std::vector<std::pair<std::string, std::string>> Dump(bool maskSecrets) override;

  private:
    SqlitePreferenceStore(sqlite3* db, const SecretKey& secretKey);
    void Write(const std::string& key, sqlite3_stmt* bound);
    std::optional<std::string> Unseal(const std::string& key, const void* sealed, int size);

    sqlite3* db_;
    SecretKey secretKey_;
    sqlite3_stmt* has_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* set_ = nullptr;
    sqlite3_stmt* all_ = nullptr;
};
