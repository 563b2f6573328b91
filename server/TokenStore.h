#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class DbConnection;

// Sign-in tokens: 256 random bits sent as 64 hex digits. Only a hash of each token is stored, so a
// copy of the database does not sign anybody in.
class TokenStore {
  public:
    static std::optional<std::string> Issue(DbConnection& db, std::int64_t accountId, std::int64_t now);
    // The account the token belongs to, or nothing for a malformed, unknown or revoked token.
    static std::optional<std::int64_t> Check(DbConnection& db, std::string_view token);
    static bool Revoke(DbConnection& db, std::string_view token);
};
