#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class DbConnection;
class PasswordHasher;

// Fills an empty database from the demo files (settings, boards, modules, accounts .json).
class DemoData {
  public:
    struct Account {
        std::string email;
        std::string password;
        std::string type;
    };

    // The demo accounts with their passwords (shown at start in demo mode), or nothing with error.
    static std::optional<std::vector<Account>> Load(DbConnection& db, const std::filesystem::path& demoDir,
                                                    const PasswordHasher& hasher, std::int64_t now,
                                                    std::string& error);
    // Whether a database file was made by Load, so that demo mode may replace it.
    static bool IsDemoDatabase(DbConnection& db);
};
