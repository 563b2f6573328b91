#include "server/TokenStore.h"

#include "server/DbConnection.h"

#include <sodium.h>

#include <array>

namespace {
constexpr std::size_t kTokenBytes = 32;
// Renewing on every request would write the database for each read; a minute is precise enough.
constexpr std::int64_t kRenewAfterSeconds = 60;
using TokenHash = std::array<unsigned char, crypto_generichash_BYTES>;

TokenHash HashOf(std::string_view token) {
    TokenHash hash{};
    crypto_generichash(hash.data(), hash.size(), reinterpret_cast<const unsigned char*>(token.data()),
                       token.size(), nullptr, 0);
    return hash;
}

bool WellFormed(std::string_view token) {
    if (token.size() != kTokenBytes * 2)
        return false;
    for (char c : token)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}
} // namespace

std::optional<std::string> TokenStore::Issue(DbConnection& db, std::int64_t accountId, std::int64_t now) {
    std::array<unsigned char, kTokenBytes> random{};
    randombytes_buf(random.data(), random.size());
    std::string token(kTokenBytes * 2 + 1, '\0');
    sodium_bin2hex(token.data(), token.size(), random.data(), random.size());
    token.pop_back();
    sodium_memzero(random.data(), random.size());
    const TokenHash hash = HashOf(token);
    if (!db.Prepare("INSERT INTO token (hash, account_id, created_at, last_used_at) VALUES (?, ?, ?, ?)")
             .BindBlob(1, hash.data(), static_cast<int>(hash.size()))
             .Bind(2, accountId)
             .Bind(3, now)
             .Bind(4, now)
             .Run())
        return std::nullopt;
    return token;
}

std::optional<std::int64_t> TokenStore::Check(DbConnection& db, std::string_view token, std::int64_t now,
                                              std::int64_t idleSeconds) {
    if (!WellFormed(token))
        return std::nullopt;
    const TokenHash hash = HashOf(token);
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
    if (!WellFormed(token))
        return false;
    const TokenHash hash = HashOf(token);
    auto query = db.Prepare("DELETE FROM token WHERE hash = ?");
    return query.BindBlob(1, hash.data(), static_cast<int>(hash.size())).Run() && db.Changes() > 0;
}

bool TokenStore::RevokeOthers(DbConnection& db, std::int64_t accountId, std::string_view keepToken) {
    const TokenHash hash = HashOf(keepToken);
    return db.Prepare("DELETE FROM token WHERE account_id = ? AND hash != ?")
        .Bind(1, accountId)
        .BindBlob(2, hash.data(), static_cast<int>(hash.size()))
        .Run();
}
