/*
 * Keeps sign-in tokens in the token table, which is the only state here; the caller passes the
 * connection and the clock in seconds. Issue stores the hash of a new token and returns the token
 * itself. Check hashes what a client sends, finds the row, then drops, renews or leaves it by its
 * age. Revoke and RevokeOthers end sessions by deleting rows, so the next Check finds nothing.
 */
#include "server/TokenStore.h"

#include "server/DbConnection.h"
#include "server/SecretToken.h"

#include <sodium.h>

namespace {
// Renewing on every request would write the database for each read; a minute is precise enough.
constexpr std::int64_t kRenewAfterSeconds = 60;
} // namespace

std::optional<std::string> TokenStore::Issue(DbConnection& db, std::int64_t accountId, std::int64_t now) {
    const std::string token = SecretToken::New();
    const SecretToken::Hash hash = SecretToken::HashOf(token);
    if (!db.Prepare("INSERT INTO token (hash, account_id, created_at, last_used_at) VALUES (?, ?, ?, ?)")
             .BindBlob(1, hash.data(), static_cast<int>(hash.size()))
             .Bind(2, accountId)
             .Bind(3, now)
             .Bind(4, now)
             .Run())
        return std::nullopt;
    // The caller gets the one readable copy; the row holds just the hash, so a lost token cannot
    // be looked up again.
    return token;
}

std::optional<std::int64_t> TokenStore::Check(DbConnection& db, std::string_view token, std::int64_t now,
                                              std::int64_t idleSeconds) {
    if (!SecretToken::WellFormed(token))
        return std::nullopt;
    const SecretToken::Hash hash = SecretToken::HashOf(token);
    std::int64_t accountId = 0;
    std::int64_t lastUsed = 0;
    {
        auto query = db.Prepare("SELECT hash, account_id, last_used_at FROM token WHERE hash = ?");
        query.BindBlob(1, hash.data(), static_cast<int>(hash.size()));
        if (!query.Next())
            return std::nullopt;
        const std::string stored = query.Blob(0);
        if (stored.size() != hash.size() || sodium_memcmp(stored.data(), hash.data(), hash.size()) != 0)
            return std::nullopt;
        accountId = query.Int(1);
        lastUsed = query.Int(2);
    }
    // With idleSeconds 3600 and lastUsed 1000, a use at 1059 writes nothing, one at 1060 renews,
    // and one at 4600 deletes the row. A skipped renewal can thus end a token up to 59 seconds
    // early.
    if (now - lastUsed >= idleSeconds) {
        db.Prepare("DELETE FROM token WHERE hash = ?")
            .BindBlob(1, hash.data(), static_cast<int>(hash.size()))
            .Run();
        return std::nullopt;
    }
    if (now - lastUsed >= kRenewAfterSeconds)
        db.Prepare("UPDATE token SET last_used_at = ? WHERE hash = ?")
            .Bind(1, now)
            .BindBlob(2, hash.data(), static_cast<int>(hash.size()))
            .Run();
    return accountId;
}

bool TokenStore::Revoke(DbConnection& db, std::string_view token) {
    if (!SecretToken::WellFormed(token))
        return false;
    const SecretToken::Hash hash = SecretToken::HashOf(token);
    auto query = db.Prepare("DELETE FROM token WHERE hash = ?");
    // A DELETE that matches no row still succeeds, so the change count tells whether the token
    // existed.
    return query.BindBlob(1, hash.data(), static_cast<int>(hash.size())).Run() && db.Changes() > 0;
}

bool TokenStore::RevokeOthers(DbConnection& db, std::int64_t accountId, std::string_view keepToken) {
    const SecretToken::Hash hash = SecretToken::HashOf(keepToken);
    // True means the statement ran, even if there was no other session to end.
    return db.Prepare("DELETE FROM token WHERE account_id = ? AND hash != ?")
        .Bind(1, accountId)
        .BindBlob(2, hash.data(), static_cast<int>(hash.size()))
        .Run();
}
