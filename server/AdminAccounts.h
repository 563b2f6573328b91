#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class DbConnection;
class PasswordHasher;

// Accounts of the web console, apart from the app's accounts: created by the add-admin command, with
// argon2id passwords and sessions whose tokens are stored hashed and end after kIdleSeconds unused.
class AdminAccounts {
  public:
    static constexpr std::int64_t kIdleSeconds = 12 * 3600;

    // Creates the admin, or sets the password of an existing one (ending its sessions); false with the
    // reason in error.
    static bool Put(DbConnection& db, const PasswordHasher& hasher, const std::string& email,
                    const std::string& password, std::int64_t now, std::string& error);
    // The admin's id when the password is right; an unknown address costs the same time.
    static std::optional<std::int64_t> Verify(DbConnection& db, const PasswordHasher& hasher,
                                              const std::string& email, const std::string& password);
    static std::optional<std::string> StartSession(DbConnection& db, std::int64_t adminId, std::int64_t now);
    // The admin of a live session token (which is renewed), or nothing.
    static std::optional<std::int64_t> Session(DbConnection& db, std::string_view token, std::int64_t now);
    static void EndSession(DbConnection& db, std::string_view token);
};
