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
    // The account the token belongs to, or nothing for a malformed, unknown, revoked or expired token
    // (unused for idleSeconds). A use renews the token.
    static std::optional<std::int64_t> Check(DbConnection& db, std::string_view token, std::int64_t now,
                                             std::int64_t idleSeconds);
    static bool Revoke(DbConnection& db, std::string_view token);
    // Ends every session of the account except the one of keepToken (after a password change).
    static bool RevokeOthers(DbConnection& db, std::int64_t accountId, std::string_view keepToken);
};
